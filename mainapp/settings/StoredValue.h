#pragma once
// Reading stored settings within the range of the control that edits them.
// A missing key gives the default silently; a value that is not of the key's
// kind (a number, a flag) or lies outside the range gives the default and
// one warning naming the key, so a hand-edited or damaged settings file
// cannot feed the program values its controls never produce. Callers keep
// the value they get, so the cleaned value is the one written back.
// Header only: the options library below the drawing layer uses it too.

#include <QDebug>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <cmath>

namespace vx {
namespace detail {
inline void warnStoredValue(const QString &key, const QVariant &value, const QString &expected,
                            const QString &defaultText)
{
    qWarning().noquote() << QString("Stored setting %1=%2 is not %3; using %4")
                                .arg(key, value.toString(), expected, defaultText);
}
} // namespace detail

inline int storedInt(const QSettings &settings, const QString &key, int defaultValue, int minimum, int maximum)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (ok && number >= minimum && number <= maximum)
        return static_cast<int>(number);
    detail::warnStoredValue(key, value, QString("a whole number within %1..%2").arg(minimum).arg(maximum),
                            QString::number(defaultValue));
    return defaultValue;
}

inline double storedDouble(const QSettings &settings, const QString &key, double defaultValue, double minimum,
                           double maximum)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok && std::isfinite(number) && number >= minimum && number <= maximum)
        return number;
    detail::warnStoredValue(key, value, QString("a number within %1..%2").arg(minimum).arg(maximum),
                            QString::number(defaultValue));
    return defaultValue;
}

// QSettings writes flags as "true"/"false"; "1"/"0" are read as well. Any
// other text would read as true through QVariant::toBool.
inline bool storedBool(const QSettings &settings, const QString &key, bool defaultValue)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return defaultValue;
    if (value.type() == QVariant::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    detail::warnStoredValue(key, value, "true or false", defaultValue ? "true" : "false");
    return defaultValue;
}

// A resource limit (megapixels, megabytes) kept as a setting the user may
// edit by hand: a whole number from 1 up to a ceiling the program is known
// to survive. A value above the ceiling is cleaned to the ceiling with one
// warning and written back, so later reads are quiet; anything else that is
// not such a number gives the default with one warning.
inline int storedLimit(QSettings &settings, const QString &key, int defaultValue, int ceiling)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const double number = value.toDouble(&ok); // also "1e12" and numbers beyond int
    if (ok && number > ceiling) {
        qWarning().noquote() << QString("Stored setting %1=%2 is above its ceiling of %3; using %3")
                                    .arg(key, value.toString())
                                    .arg(ceiling);
        settings.setValue(key, ceiling);
        return ceiling;
    }
    if (ok && number >= 1 && number == std::floor(number))
        return static_cast<int>(number);
    detail::warnStoredValue(key, value, QString("a whole number within 1..%1").arg(ceiling),
                            QString::number(defaultValue));
    return defaultValue;
}

} // namespace vx

#pragma once
// A number in a message as the user's language writes it: "2,5" in German,
// "2.5" in English. Without group separators, so that a figure reads the
// same in every message and log line.

#include <QLocale>
#include <QString>

namespace vx {

inline QString localNumber(double value, char format = 'g', int precision = 6)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, format, precision);
}

} // namespace vx

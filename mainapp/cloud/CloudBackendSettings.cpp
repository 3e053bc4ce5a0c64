/*
 * Loads the cloud backend's connection settings; each value comes from the stored program settings
 * unless its environment variable is set. It also decides which scheme and host an endpoint may
 * use: HTTPS anywhere, plain HTTP only on loopback.
 */
#include "cloud/CloudBackendSettings.h"

#include <QRegularExpression>
#include <QSettings>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"

namespace {

QString overridden(const char *envName, const QString &value)
{
    // A variable that is set but empty still wins and yields an empty value.
    return qEnvironmentVariableIsSet(envName) ? qEnvironmentVariable(envName) : value;
}

int checkedTimeout(const QString &text, int fallback)
{
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok);
    // Text that is not a number, below 1 or above the maximum gives the fallback: "0" falls back,
    // while " 30 " gives 30.
    return ok && seconds >= 1 && seconds <= CloudBackendSettings::kMaxTimeoutSeconds ? seconds : fallback;
}

bool isLoopbackHost(const QString &host)
{
    if (host == QLatin1String("localhost") || host == QLatin1String("::1") || host == QLatin1String("[::1]"))
        return true;
    static const QRegularExpression ipv4(QStringLiteral("^127\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch match = ipv4.match(host);
    if (!match.hasMatch())
        return false;
    for (int i = 1; i <= 3; ++i) {
        if (match.captured(i).toInt() > 255)
            return false;
    }
    return true;
}

} // namespace

CloudBackendSettings CloudBackendSettings::load()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    CloudBackendSettings values;
    values.url = overridden(kUrlEnv, settings.value(kUrlKey).toString()).trimmed();
    values.applicationId = overridden(kApplicationIdEnv, settings.value(kApplicationIdKey).toString());
    values.clientKey = overridden(kClientKeyEnv, settings.value(kClientKeyKey).toString());
    const int stored = checkedTimeout(settings.value(kTimeoutKey).toString(), kDefaultTimeoutSeconds);
    // An invalid environment timeout falls back to the stored value, not to the default.
    values.timeoutSeconds = qEnvironmentVariableIsSet(kTimeoutEnv)
                                ? checkedTimeout(qEnvironmentVariable(kTimeoutEnv), stored)
                                : stored;
    return values;
}

bool CloudBackendSettings::isAllowedEndpoint(const QString &scheme, const QString &host)
{
    const QString s = scheme.toLower();
    const QString h = host.toLower();
    // An empty host is refused under either scheme.
    if (h.isEmpty())
        return false;
    if (s == QLatin1String("https"))
        return true;
    return s == QLatin1String("http") && isLoopbackHost(h);
}

#pragma once
// Where the cloud backend is and how the program identifies itself to it:
// address, application id, client key and request time-out. The values are
// deployment settings (nothing is compiled in); environment variables
// override them so tests can point the client at a server of their own.
// Knows nothing of HTTP; it only reads and checks the values.

#include <QString>

class CloudBackendSettings {
public:
    // Settings keys (organisation BRELTAQ, application "Velorix").
    static constexpr const char *kUrlKey = "cloudBackendUrl";
    static constexpr const char *kApplicationIdKey = "cloudApplicationId";
    static constexpr const char *kClientKeyKey = "cloudClientKey";
    static constexpr const char *kTimeoutKey = "cloudTimeoutSeconds";

    // Environment variables that take precedence over the settings.
    static constexpr const char *kUrlEnv = "VX_BACKEND_URL";
    static constexpr const char *kApplicationIdEnv = "VX_BACKEND_APP_ID";
    static constexpr const char *kClientKeyEnv = "VX_BACKEND_CLIENT_KEY";
    static constexpr const char *kTimeoutEnv = "VX_BACKEND_TIMEOUT_SECONDS";

    // Short: the modules wait on the GUI thread for the answer.
    static constexpr int kDefaultTimeoutSeconds = 10;
    static constexpr int kMaxTimeoutSeconds = 300;

    // Reads the settings, then the environment overrides.
    static CloudBackendSettings load();

    // The session token and the password travel in these requests, so only
    // https is used, except http to this machine's own loopback addresses.
    static bool isAllowedEndpoint(const QString &scheme, const QString &host);

    QString url;
    QString applicationId;
    QString clientKey;
    int timeoutSeconds = kDefaultTimeoutSeconds; // 1 .. kMaxTimeoutSeconds
};

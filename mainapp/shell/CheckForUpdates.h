#pragma once
// Asks the installation's maintenance tool whether an update is available
// and offers to start the update, which ends the program. The tool is the
// file "MaintenanceTool-Velorix" in the program's own folder, never one
// found through the current directory; it is started with a program path
// and an argument list. Silent mode (start-up) speaks only when an update
// is available; interactive mode (the menu) also reports "no update" and
// failures. Blocks the caller for at most the time limit.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class CheckForUpdates : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kToolName = "MaintenanceTool-Velorix";
    static constexpr int kDefaultTimeoutMs = 30000;

    explicit CheckForUpdates(QObject *parent = nullptr);

    void check(bool interactive);

    // The folder that holds the tool; empty means the program's own folder.
    void setApplicationDirPath(const QString &path);
    QString toolPath() const;
    void setTimeoutMs(int timeoutMs);
    // Called with 0 once the updater has started; ::exit by default.
    void setTerminate(std::function<void(int)> terminate);
    // Starts the updater on its own (program, arguments, working folder);
    // QProcess::startDetached by default. True when it started.
    using DetachedStart = std::function<bool(const QString &, const QStringList &, const QString &)>;
    void setDetachedStart(DetachedStart start);

private:
    QString applicationDirPath() const;
    // Runs the tool's check; false when it could not give an answer.
    bool runCheck(QByteArray *output) const;
    void offerUpdate();

    QString m_applicationDirPath;
    int m_timeoutMs = kDefaultTimeoutMs;
    std::function<void(int)> m_terminate;
    DetachedStart m_startDetached;
};

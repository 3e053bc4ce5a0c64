#pragma once
// Writes that fail the way a user's disk makes them fail, for the tables of
// every writer:
// - "no space": a file-size limit on this process (RLIMIT_FSIZE, with
//   SIGXFSZ ignored) makes every write past it fail with EFBIG, as a full
//   disk fails with ENOSPC; held only around the write under test;
// - "no permission": a folder that refuses new files even to root (/sys);
// - "folder gone": a folder that does not exist (any more).
// An earlier file is put at the target first where the place allows one,
// so the table can check that it survives. For a settings folder, whose
// files must stay readable: a folder that takes no new file, and a
// read-only mount.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace writefaults {

// Bytes a file may grow to while the limit holds: less than any file the
// program writes.
constexpr rlim_t kLimitBytes = 64;

inline const QByteArray kEarlier = "the earlier file, which must survive";

// The file-size limit and SIGXFSZ ignored, for this object's life.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes = kLimitBytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    bool isActive() const { return m_active; }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};

// A folder that takes no new file while its files stay readable and
// writable, for this object's life: its write permission is taken away,
// and root, who passes permissions, gives that up on this thread meanwhile.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString &folder) : m_folder(folder), m_permissions(QFile::permissions(folder))
    {
        QFile::setPermissions(folder, m_permissions & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                         QFileDevice::WriteGroup | QFileDevice::WriteOther));
        m_overrideDropped = ::geteuid() == 0 && setPermissionOverride(false);
        QFile probe(QDir(folder).filePath("probe"));
        m_active = !probe.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (!m_active)
            probe.remove();
    }
    ~UnwritableFolder()
    {
        if (m_overrideDropped)
            setPermissionOverride(true);
        QFile::setPermissions(m_folder, m_permissions);
    }
    bool isActive() const { return m_active; }
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

private:
    // CAP_DAC_OVERRIDE in this thread's effective set; it stays permitted.
    static bool setPermissionOverride(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        const quint32 bit = 1u << CAP_DAC_OVERRIDE;
        data[0].effective = on ? data[0].effective | (data[0].permitted & bit) : data[0].effective & ~bit;
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    QString m_folder;
    QFileDevice::Permissions m_permissions;
    bool m_overrideDropped = false;
    bool m_active = false;
};

// The folder mounted over itself read-only for this object's life (which
// takes the right to mount); problem() says why not when it is not.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString &folder) : m_path(QFile::encodeName(folder))
    {
        if (::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) != 0) {
            m_problem = QString("no mount: %1").arg(qt_error_string(errno));
            return;
        }
        m_mounted = true;
        if (::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            m_problem = QString("no read-only mount: %1").arg(qt_error_string(errno));
    }
    ~ReadOnlyMount()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    QString problem() const { return m_problem; }
    ReadOnlyMount(const ReadOnlyMount &) = delete;
    ReadOnlyMount &operator=(const ReadOnlyMount &) = delete;

private:
    QByteArray m_path;
    bool m_mounted = false;
    QString m_problem;
};

inline QStringList kinds() { return {"no space", "no permission", "folder gone"}; }

// Adds one row per kind to a _data table with the column "fault".
inline void addRows()
{
    QTest::addColumn<QString>("fault");
    for (const QString &kind : kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where a writer under `fault` writes `name`; the earlier file is there
// when the place can hold one. Empty when this machine cannot make the
// fault (a /sys that takes files).
inline QString target(const QString &fault, const QString &folder, const QString &name)
{
    if (fault == "no space") {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(kEarlier) != kEarlier.size())
            return QString();
        return path;
    }
    if (fault == "no permission") {
        const QString path = "/sys/" + name;
        QFile probe(path);
        if (probe.open(QIODevice::WriteOnly)) { // not refused here: no such fault to make
            probe.remove();
            return QString();
        }
        return path;
    }
    return QDir(folder).filePath("gone/" + name);
}

// The reason the writer must name for the fault.
inline QString reason(const QString &fault)
{
    if (fault == "no space")
        return "File too large"; // EFBIG, what the limit turns a full disk into
    if (fault == "no permission")
        return "Permission denied";
    return "No such file or directory";
}

// Only the earlier file (or nothing) at the target, and no temporary file
// left beside it.
inline bool leftAsItWas(const QString &fault, const QString &path, QString *what)
{
    const QFileInfo info(path);
    if (fault == "no space") {
        if (readAll(path) != kEarlier) {
            *what = "the earlier file was changed: " + QString::fromLocal8Bit(readAll(path).left(80));
            return false;
        }
        const QStringList beside = info.dir().entryList({info.fileName() + "*"}, QDir::Files | QDir::Hidden);
        if (beside != QStringList(info.fileName())) {
            *what = "left beside it: " + beside.join(", ");
            return false;
        }
        return true;
    }
    if (info.exists()) {
        *what = "something was written at " + path;
        return false;
    }
    return true;
}

} // namespace writefaults

#pragma once
// Writes that fail the way a user's disk makes them fail, for the tables of
// every writer:
// - "no space": a file-size limit on this process (RLIMIT_FSIZE, with
//   SIGXFSZ ignored) makes every write past it fail with EFBIG, as a full
//   disk fails with ENOSPC; held only around the write under test;
// - "no permission": a folder that refuses new files even to root (/sys);
// - "folder gone": a folder that does not exist (any more).
// An earlier file is put at the target first where the place allows one,
// so the table can check that it survives.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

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

#pragma once
// The outcome of one export: the files written, the files that could not be
// written (with the reason) and the elements left out because they cannot
// be written. Each left-out element is logged as it is added, and the
// export counts as a success only when nothing failed and nothing was left
// out, so no dropped element hides behind a reported success. Knows
// elements only to name them; shows nothing itself (the caller does).

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class VxGraphicsElement;

class ExportReport {
    Q_DECLARE_TR_FUNCTIONS(ExportReport)
public:
    void addWrittenFile(const QString &path);
    void addFailedFile(const QString &path, const QString &reason);
    // Logs a warning line naming the element and the reason.
    void addSkippedElement(const VxGraphicsElement &element, const QString &reason);
    // Drawn shapes left out that belong to no known element (an SVG scene).
    void addSkippedShapes(int count, const QString &reason);

    bool isSuccess() const { return m_failures.isEmpty() && m_skipped.isEmpty(); }
    QStringList getWrittenFiles() const { return m_written; }
    QStringList getFailedFiles() const { return m_failedFiles; }
    // One line per left-out element: its kind, name, identifier and reason.
    QStringList getSkippedElements() const { return m_skipped; }

    // A translated text for a message box; empty on success.
    QString getMessage() const;

    // "polygon \"Name\" {identifier}", for messages and log lines.
    static QString describe(const VxGraphicsElement &element);

private:
    QStringList m_written;
    QStringList m_failedFiles;
    QStringList m_failures;
    QStringList m_skipped;
};

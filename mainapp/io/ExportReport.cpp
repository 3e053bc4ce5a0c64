/*
 * Collects one export's outcome in four string lists: written paths, failed paths, translated
 * failure sentences and one line per left-out element or group of shapes. Each failure or skip is
 * logged as it is added; getMessage() joins failures and a capped skip list.
 */
#include "io/ExportReport.h"

#include <QDebug>

#include "drawing/VxGraphicsElement.h"

namespace {
// A message box shows the first few left-out elements; the log has them all.
constexpr int kListedElements = 10;
} // namespace

void ExportReport::addWrittenFile(const QString &path) { m_written << path; }

void ExportReport::addFailedFile(const QString &path, const QString &reason)
{
    qWarning().noquote() << "Export: could not write" << path << "-" << reason;
    m_failedFiles << path;
    // The path is kept bare for callers and inside a sentence in m_failures, which alone feeds
    // getMessage() and isSuccess().
    m_failures << tr("The file \"%1\" could not be written: %2").arg(path, reason);
}

void ExportReport::addSkippedElement(const VxGraphicsElement &element, const QString &reason)
{
    const QString line = describe(element) + ": " + reason;
    qWarning().noquote() << "Export: left out" << line;
    m_skipped << line;
}

void ExportReport::addSkippedShapes(int count, const QString &reason)
{
    // Any number of shapes makes a single line, which the message counts as one element.
    const QString line = tr("%n shape(s) of the drawing", nullptr, count) + ": " + reason;
    qWarning().noquote() << "Export: left out" << line;
    m_skipped << line;
}

QString ExportReport::describe(const VxGraphicsElement &element)
{
    QString kind;
    switch (element.getElementType()) {
    case VxGraphicsElement::PointType: kind = tr("point"); break;
    case VxGraphicsElement::LineType: kind = tr("line"); break;
    case VxGraphicsElement::PolygonType: kind = tr("polygon"); break;
    case VxGraphicsElement::SplineType: kind = tr("spline"); break;
    case VxGraphicsElement::MaskPointType: kind = tr("mask point"); break;
    case VxGraphicsElement::MaskPolygonType: kind = tr("mask polygon"); break;
    case VxGraphicsElement::CircleType: kind = tr("circle"); break;
    case VxGraphicsElement::ArcType: kind = tr("arc"); break;
    default: kind = tr("element"); break;
    }
    QString text = kind;
    if (!element.getName().isEmpty())
        text += " \"" + element.getName() + "\"";
    // The identifier always ends the text; an empty name adds nothing.
    return text + " " + element.getId().toString();
}

QString ExportReport::getMessage() const
{
    QStringList lines = m_failures;
    if (!m_skipped.isEmpty()) {
        lines << tr("%n element(s) could not be written and were left out:", nullptr, m_skipped.size());
        // Twelve skipped lines give a header counting 12, the first ten indented, then an
        // ellipsis, all below the failure sentences.
        for (int i = 0; i < m_skipped.size() && i < kListedElements; ++i)
            lines << "  " + m_skipped[i];
        if (m_skipped.size() > kListedElements)
            lines << "  ...";
    }
    return lines.join('\n');
}

// Fuzz target of the SVG loading. Every input is read both ways through the
// import itself, written to a file: with CSS styling off and on. A file
// without a style sheet loads the same both ways, element by element; what
// loads lies within what a drawing holds, and a load that fails leaves
// nothing behind. The XML reading alone: what it writes back reads as the
// same elements, nested no deeper than the limit. The walk alone on the
// bytes as they are: a document nested deeper than the limit is refused.
// Whatever each made is freed again; messages go nowhere.
#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "FuzzSupport.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementOwner.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "io/ExportGeometry.h"
#include "io/OpInpToVecImage.h"
#include "io/SvgLoadingContext.h"
#include "io/SvgPendingStore.h"
#include "io/SvgStyleSheets.h"
#include "io/SvgXmlDocument.h"

namespace {
constexpr int kMaxDepth = 1000;

struct NoOwner : VxGraphicsElementOwner {
    void createMemento() override {}
};

bool storeIsEmpty()
{
    const SvgPendingStore &store = SvgPendingStore::instance();
    return store.loadedPoints.isEmpty() && store.loadedLines.isEmpty() && store.loadedPolygons.isEmpty() &&
           store.loadedSplines.isEmpty() && store.loadedElements.isEmpty();
}

// Finite and within the range every export writes.
bool pointsFitDrawing()
{
    for (const VxGraphicsElementPoint *point : SvgPendingStore::instance().loadedPoints) {
        const QPointF p = point->getPosition();
        if (!ExportGeometry::fits(p.x()) || !ExportGeometry::fits(p.y()))
            return false;
    }
    return true;
}

// What the store holds: each element's kind, open flag, paint and points.
QStringList describeStore()
{
    const SvgPendingStore &store = SvgPendingStore::instance();
    QStringList out;
    for (const VxGraphicsElementPoint *p : store.loadedPoints)
        out << QStringLiteral("p %1 %2").arg(p->getPosition().x(), 0, 'g', 17).arg(p->getPosition().y(), 0, 'g', 17);
    auto paint = [](const VxGraphicsElement *e) {
        return e->getColor().name() + QLatin1Char(' ') + QString::number(e->getLineThickness(), 'g', 17);
    };
    for (const VxGraphicsElementLine *e : store.loadedLines)
        out << QStringLiteral("l ") + paint(e);
    for (const VxGraphicsElementPolygon *e : store.loadedPolygons)
        out << QStringLiteral("g %1 %2 ").arg(e->isOpen()).arg(e->getPointIds().size()) + paint(e);
    for (const VxGraphicsElementSpline *e : store.loadedSplines)
        out << QStringLiteral("s %1 ").arg(e->getPointIds().size()) + paint(e);
    return out;
}

bool hasStyleSheet(const svgload::XmlDocument &document)
{
    for (const svgload::XmlElement &e : document.elements)
        if (e.localName == QLatin1String("style"))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);

    // The walk alone, on the bytes as they are.
    const int depth = svgload::nestingDepth(text, size, kMaxDepth);
    std::vector<char> buffer(text, text + size);
    buffer.push_back('\0');
    try {
        const bool found =
            svgload::traverseDocument(buffer.data(), size, SvgPendingStore::instance(), kMaxDepth);
        VX_FUZZ_CHECK(depth <= kMaxDepth, "a document nested deeper than the limit is refused");
        VX_FUZZ_CHECK(found || storeIsEmpty(), "a document without an svg element loads nothing");
        VX_FUZZ_CHECK(pointsFitDrawing(), "every point read lies within what a drawing holds");
    } catch (const std::exception &) {
        // Reported to the user by the import; nothing to check here.
    }
    SvgPendingStore::instance().startAfresh();

    // The XML reading, both ways, and what it writes read again.
    bool styled = true;
    svgload::XmlLimits limits;
    limits.maxDepth = kMaxDepth;
    limits.maxCharacters = 4 * qint64(size) + 4096;
    limits.maxEntityCharacters = qint64(size) + 4096;
    for (bool sheets : {false, true}) {
        try {
            svgload::XmlDocument document = svgload::readXml(text, size, limits);
            styled = hasStyleSheet(document);
            if (sheets)
                svgload::applyStyleSheets(document);
            svgload::dropImportantMarks(document);
            const QByteArray written = svgload::writeXml(document);
            VX_FUZZ_CHECK(svgload::nestingDepth(written.constData(), std::size_t(written.size()), kMaxDepth) <= kMaxDepth,
                          "what the reading writes nests no deeper than the limit");
            svgload::XmlLimits again = limits;
            again.maxCharacters = qint64(written.size()) + 4096;
            // The sheets' winners are written as attributes of their own.
            again.maxAttributes = limits.maxAttributes + 8;
            const svgload::XmlDocument reread = svgload::readXml(written.constData(), std::size_t(written.size()), again);
            VX_FUZZ_CHECK(reread.elements.size() == document.elements.size(),
                          "what the reading writes reads back as the same elements");
        } catch (const std::exception &) {
            // Refused with a reason; nothing to check here.
        }
    }

    // The whole import through a file, both ways.
    const QString path = vxfuzz::folder()->filePath("input.svg");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(text, qint64(size));
    }
    QStringList loaded[2];
    bool worked[2] = {false, false};
    for (bool normalise : {false, true}) {
        NoOwner owner;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        worked[normalise] = importer.loadSvg(path, normalise);
        if (worked[normalise]) {
            VX_FUZZ_CHECK(pointsFitDrawing(), "every point loaded lies within what a drawing holds");
            loaded[normalise] = describeStore();
        } else {
            VX_FUZZ_CHECK(storeIsEmpty(), "a load that fails frees what it made");
        }
        SvgPendingStore::instance().startAfresh();
    }
    if (!styled) {
        VX_FUZZ_CHECK(worked[0] == worked[1], "without a style sheet, a file loads both ways or neither");
        VX_FUZZ_CHECK(loaded[0] == loaded[1], "without a style sheet, both ways load the same elements");
    }
    return 0;
}

// Fuzz target of the DXF, SVG and G-code writers: the bytes become a drawing
// (each record a kind byte and raw doubles, so non-finite and huge
// coordinates occur), which is exported in every format; each file is then
// read back by the checks below, the SVG also by the program's own import,
// and each export's report must say what it did. A file that breaks them
// aborts the run.
#include <QFile>
#include <QGraphicsScene>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "io/ExportGeometry.h"
#include "io/ExportReport.h"
#include "io/OpVecToOutPullExport.h"
#include "io/SvgLoadingContext.h"
#include "io/SvgPendingStore.h"

namespace {

ModelScaleFactor *g_scale = nullptr;
OpVecToOutPullExport *g_export = nullptr;

struct Reader {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    double number()
    {
        double v = 0.0;
        if (size - at >= sizeof v) {
            std::memcpy(&v, data + at, sizeof v);
            at += sizeof v;
        } else {
            at = size;
        }
        return v;
    }
};

void fail(const char *what, const QByteArray &line)
{
    std::fprintf(stderr, "writer check failed: %s: %s\n", what, line.left(200).constData());
    std::abort();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The largest coordinate the exports write, as a number of its own: bounded
// by the product's constant, a raised constant would raise the check too.
constexpr double kCoordinateLimit = 1e9;
static_assert(ExportGeometry::kCoordinateLimit <= kCoordinateLimit, "the exports write beyond the checked range");

bool inRange(double value) { return std::isfinite(value) && std::fabs(value) <= kCoordinateLimit; }

// Group codes and values in pairs of lines; every coordinate and radius a
// finite number within the exports' range.
void checkDxf(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        bool ok = false;
        const int code = lines[i].trimmed().toInt(&ok);
        if (!ok)
            fail("DXF group code", lines[i]);
        if (code >= 10 && code <= 59) {
            const double value = lines[i + 1].trimmed().toDouble(&ok);
            if (!ok || !inRange(value))
                fail("DXF number", lines[i + 1]);
        }
    }
}

// Every word a letter and a plain number within the exports' range, never
// inf or nan, on lines LinuxCNC reads (at most 255 characters).
void checkGCode(const QByteArray &text)
{
    static const QRegularExpression word("^[A-Z]-?[0-9]+(\\.[0-9]+)?$");
    for (const QByteArray &raw : text.split('\n')) {
        if (raw.size() > 255)
            fail("G-code line too long", raw);
        const QByteArray line = raw.left(raw.indexOf(';')).trimmed();
        for (const QByteArray &w : line.split(' '))
            if (!w.isEmpty() && (!word.match(QString::fromLatin1(w)).hasMatch() || !inRange(w.mid(1).toDouble())))
                fail("G-code word", raw);
    }
}

// Well-formed, no number that is not finite, and a size that readers take.
void checkSvg(const QByteArray &text)
{
    if (text.isEmpty())
        return;
    QXmlStreamReader xml(text);
    bool sized = false;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("svg") && !sized) {
            for (const char *name : {"width", "height"}) {
                QString value = xml.attributes().value(QLatin1String(name)).toString();
                value.chop(2); // "mm"
                bool ok = false;
                const double size = value.toDouble(&ok);
                if (!ok || !std::isfinite(size) || size <= 0.0)
                    fail("SVG size", text.left(400));
            }
            sized = true;
        }
    }
    if (xml.hasError())
        fail("SVG is not well-formed XML", xml.errorString().toUtf8());
    for (const char *bad : {"nan", "inf\"", "inf "}) {
        const int at = text.indexOf(bad);
        if (at >= 0)
            fail("SVG number", text.mid(std::max(0, at - 120), 240));
    }
    // The program opens its own export: the import finds the drawing and
    // leaves no shape out.
    QByteArray buffer = text;
    QStringList refused;
    bool read = false;
    try {
        read = svgload::traverseDocument(buffer.data(), size_t(buffer.size()), SvgPendingStore::instance(), 1000,
                                         &refused);
    } catch (const std::exception &e) {
        fail("SVG is refused by the import", e.what());
    }
    SvgPendingStore::instance().startAfresh();
    if (!read || !refused.isEmpty())
        fail("SVG import leaves shapes out", refused.join('\n').toUtf8());
}

// An export succeeds exactly when its report has nothing failed or left
// out, and its file exists exactly when the report says it was written.
void checkReport(bool succeeded, const QString &path)
{
    const ExportReport report = g_export->getLastExportReport();
    VX_FUZZ_CHECK(succeeded == report.isSuccess(), "an export reports what its result says");
    VX_FUZZ_CHECK(report.getWrittenFiles().contains(path) == QFile::exists(path),
                  "a file exists exactly when the export says it wrote it");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    g_scale = new ModelScaleFactor("FuzzWriters");
    g_export = new OpVecToOutPullExport("PullExport_Fuzz", nullptr, g_scale);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader in{data, size};
    g_scale->setExportUnit(in.byte() % 5);
    g_scale->setScaleFactor(in.number());
    VxGraphicsElementSet set;
    const auto add = [&set](VxGraphicsElement *e) {
        set.insert(e->getId(), e);
        return e;
    };
    const auto point = [&]() {
        const double x = in.number();
        const double y = in.number();
        return static_cast<VxGraphicsElementPoint *>(add(new VxGraphicsElementPoint(QPointF(x, y))));
    };
    for (int records = 0; in.more() && records < 64; ++records) {
        const uint8_t kind = in.byte();
        const QColor colour = QColor::fromRgb(in.byte(), in.byte(), in.byte());
        switch (kind % 6) {
        case 0:
            point();
            break;
        case 1:
            add(new VxGraphicsElementLine(point(), point(), true, colour, 1.0, "line", QString()));
            break;
        case 2:
        case 3: {
            QList<VxGraphicsElementPoint *> points;
            const int count = in.byte() % 12;
            for (int k = 0; k < count; ++k)
                points << point();
            if (kind % 6 == 2)
                add(new VxGraphicsElementPolygon(points, true, colour, 1.0, kind & 0x80, "polygon", QString()));
            else
                add(new VxGraphicsElementSpline(points, true, colour, 1.0, kind & 0x80, "spline", QString()));
            break;
        }
        case 4:
            add(new VxGraphicsElementCircle(point(), in.number(), true, colour, 1.0, "circle", QString()));
            break;
        case 5: {
            VxGraphicsElementPoint *c = point();
            VxGraphicsElementPoint *s = point();
            add(new VxGraphicsElementArc(c, s, point(), in.number(), kind & 0x80, true, colour, 1.0, "arc", QString()));
            break;
        }
        }
    }

    const QString dxf = vxfuzz::folder()->filePath("out.dxf");
    const QString gcode = vxfuzz::folder()->filePath("out.gcode");
    const QString svg = vxfuzz::folder()->filePath("out.svg");
    g_export->setInput(set);
    checkReport(g_export->exportDxf(dxf), dxf);
    if (QFile::exists(dxf))
        checkDxf(readAll(dxf));
    checkReport(g_export->exportGCode(gcode), gcode);
    if (QFile::exists(gcode))
        checkGCode(readAll(gcode));
    {
        // As the program saves: the export layer drawn, then rendered.
        QGraphicsScene scene;
        g_export->addToScene(&scene, 0);
        checkReport(g_export->exportSvg(svg, &scene), svg);
        if (QFile::exists(svg))
            checkSvg(readAll(svg));
    }
    g_export->setInput(VxGraphicsElementSet());
    for (const QString &path : {dxf, gcode, svg})
        QFile::remove(path);
    vx::deleteElementSet(set);
    return 0;
}

#pragma once
// Shared by the export tests: a drawing with fixed identifiers (so writers
// that walk elements by identifier give the same bytes every run), golden
// file comparison, and the independent readers: for DXF python3-ezdxf (run as
// a child process through read_dxf.py beside this file) and GDAL's ogrinfo,
// for G-code LinuxCNC's rs274, for SVG librsvg's rsvg-convert.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include "BuildPaths.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxGraphicsElementMaskPolygon.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "drawing/VxGraphicsElementSpline.h"

namespace iotest {

// Owns the elements of one test. Every element gets the next identifier of
// a fixed sequence, so identifier order is creation order.
class Drawing {
public:
    VxGraphicsElementSet set;

    Drawing() = default;
    Drawing(const Drawing &) = delete;
    ~Drawing() { vx::deleteElementSet(set); }

    VxGraphicsElementPoint *point(double x, double y)
    {
        auto *p = new VxGraphicsElementPoint(QPointF(x, y));
        p->setId(nextId()); // before any shape references it
        set.insert(p->getId(), p);
        return p;
    }
    QList<VxGraphicsElementPoint *> points(const QVector<QPointF> &positions)
    {
        QList<VxGraphicsElementPoint *> list;
        for (const QPointF &p : positions)
            list << point(p.x(), p.y());
        return list;
    }
    VxGraphicsElementPolygon *polygon(const QVector<QPointF> &positions, bool open = false,
                                      QColor color = Qt::red, const QString &name = QString(),
                                      const QString &metaData = QString())
    {
        return shape(new VxGraphicsElementPolygon(points(positions), true, color, 1.0, open, name, metaData));
    }
    VxGraphicsElementSpline *spline(const QVector<QPointF> &positions, bool open, QColor color = Qt::blue)
    {
        return shape(new VxGraphicsElementSpline(points(positions), true, color, 1.0, open, QString(), QString()));
    }
    VxGraphicsElementLine *line(QPointF a, QPointF b, QColor color = Qt::red, double thickness = 1.0)
    {
        auto *p1 = point(a.x(), a.y());
        auto *p2 = point(b.x(), b.y());
        return shape(new VxGraphicsElementLine(p1, p2, true, color, thickness, QString(), QString()));
    }
    VxGraphicsElementCircle *circle(QPointF centre, double radius, QColor color = Qt::green)
    {
        auto *c = point(centre.x(), centre.y());
        return shape(new VxGraphicsElementCircle(c, radius, true, color, 1.0, QString(), QString()));
    }
    VxGraphicsElementArc *arc(QPointF centre, QPointF start, QPointF end, double radius, bool clockwise,
                              QColor color = Qt::magenta)
    {
        auto *c = point(centre.x(), centre.y());
        auto *s = point(start.x(), start.y());
        auto *e = point(end.x(), end.y());
        return shape(new VxGraphicsElementArc(c, s, e, radius, clockwise, true, color, 1.0, QString(), QString()));
    }
    VxGraphicsElementMaskPolygon *maskPolygon(const QVector<QPointF> &positions)
    {
        QList<VxGraphicsElementMaskPoint *> corners;
        for (const QPointF &p : positions) {
            auto *m = new VxGraphicsElementMaskPoint(p, nullptr);
            m->setId(nextId());
            set.insert(m->getId(), m);
            corners << m;
        }
        return shape(new VxGraphicsElementMaskPolygon(corners, true, Qt::black, 1.0));
    }

    // Gives a shape the next identifier and re-keys its points' entries.
    template <typename T> T *shape(T *e)
    {
        const QUuid old = e->getId();
        e->setId(nextId());
        for (VxGraphicsElement *ref : e->getReferencedElements()) {
            if (!ref)
                continue;
            ref->getReferencedElements().remove(old);
            ref->getReferencedElements().insert(e->getId(), e);
        }
        set.insert(e->getId(), e);
        return e;
    }

private:
    QUuid nextId() { return QUuid(++m_counter, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }
    uint m_counter = 0;
};

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The values of one DXF group code among group/value pairs, in file order.
inline QStringList valuesOf(const QList<QPair<QString, QString>> &pairs, const QString &code)
{
    QStringList values;
    for (const auto &pair : pairs)
        if (pair.first == code)
            values << pair.second;
    return values;
}

inline QString goldenPath(const QString &name) { return vxpaths::testDataDir() + "/io/" + name; }

// Byte-for-byte comparison with tests/data/io/<name>. With VX_UPDATE_GOLDEN
// set in the environment the golden file is rewritten instead.
inline bool matchesGolden(const QString &actualPath, const QString &name)
{
    const QByteArray actual = readAll(actualPath);
    if (qEnvironmentVariableIsSet("VX_UPDATE_GOLDEN")) {
        QFile out(goldenPath(name));
        return out.open(QIODevice::WriteOnly) && out.write(actual) == actual.size();
    }
    const QByteArray expected = readAll(goldenPath(name));
    if (actual == expected)
        return true;
    int at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    qWarning().noquote() << "differs from golden" << name << "at byte" << at << "\nexpected:"
                         << expected.mid(qMax(0, at - 40), 80) << "\nactual:  " << actual.mid(qMax(0, at - 40), 80);
    return false;
}

// How long a reader may take. A loaded machine (the whole suite runs in
// parallel) can starve a child process for many seconds; only a hang
// should fail a test.
constexpr int kReaderTimeoutMs = 5 * 60 * 1000;

// Debian's interpreter carries python3-ezdxf; a python3 earlier in PATH
// (pyenv and the like) may not.
inline QString pythonWithEzdxf()
{
    static const QString found = [] {
        QStringList candidates{"/usr/bin/python3", QStandardPaths::findExecutable("python3")};
        for (const QString &python : candidates) {
            if (python.isEmpty() || !QFileInfo::exists(python))
                continue;
            QProcess probe;
            probe.start(python, {"-c", "import ezdxf"});
            if (probe.waitForFinished(kReaderTimeoutMs) && probe.exitStatus() == QProcess::NormalExit &&
                probe.exitCode() == 0)
                return python;
        }
        return QString();
    }();
    return found;
}

// What ezdxf reads from a DXF file: {"errors", "fixes", "insunits",
// "entities": [...]} (see read_dxf.py). An empty object when reading failed.
inline QJsonObject readDxfWithEzdxf(const QString &path, QString *failure)
{
    const QString python = pythonWithEzdxf();
    if (python.isEmpty()) {
        *failure = "no python3 with ezdxf (Debian package python3-ezdxf)";
        return QJsonObject();
    }
    QProcess reader;
    reader.start(python, {vxpaths::testDataDir() + "/../io/read_dxf.py", path});
    if (!reader.waitForFinished(kReaderTimeoutMs) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        *failure = "ezdxf could not read " + path + ": " + reader.errorString() + " " +
                   QString::fromUtf8(reader.readAllStandardError());
        return QJsonObject();
    }
    const QJsonDocument doc = QJsonDocument::fromJson(reader.readAllStandardOutput());
    if (!doc.isObject())
        *failure = "read_dxf.py printed no JSON object";
    return doc.object();
}

// One feature as GDAL's DXF driver reads it.
struct GdalFeature {
    QString subClasses; // "AcDbEntity:AcDbCircle", ...
    QString geometry;   // well-known text
};

// What GDAL (ogrinfo, Debian package gdal-bin) reads from a DXF file, in
// file order; empty with failure set when it could not read it.
inline QList<GdalFeature> readDxfWithGdal(const QString &path, QString *failure)
{
    QProcess ogrinfo;
    ogrinfo.start("ogrinfo", {"-al", "-q", path});
    if (!ogrinfo.waitForFinished(kReaderTimeoutMs) || ogrinfo.exitStatus() != QProcess::NormalExit || ogrinfo.exitCode() != 0) {
        *failure = "ogrinfo (gdal-bin) could not read " + path + ": " + ogrinfo.errorString() +
                   QString::fromUtf8(ogrinfo.readAllStandardError());
        return {};
    }
    QList<GdalFeature> features;
    static const QRegularExpression geometryLine("^  [A-Z]+( Z| M| ZM)? ?\\(|^  [A-Z]+ EMPTY");
    for (const QString &line : QString::fromUtf8(ogrinfo.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("OGRFeature("))
            features.append(GdalFeature());
        else if (!features.isEmpty() && line.startsWith("  SubClasses (String) = "))
            features.last().subClasses = line.mid(line.indexOf('=') + 2);
        else if (!features.isEmpty() && geometryLine.match(line).hasMatch())
            features.last().geometry = line.trimmed();
    }
    return features;
}

// The vertices of a LINESTRING's well-known text (x and y; z dropped).
inline QVector<QPointF> lineStringVertices(const QString &wkt)
{
    QVector<QPointF> vertices;
    const int open = wkt.indexOf('(');
    const int close = wkt.lastIndexOf(')');
    if (open < 0 || close < open)
        return vertices;
    for (const QString &vertex : wkt.mid(open + 1, close - open - 1).split(',')) {
        const QStringList numbers = vertex.trimmed().split(' ', Qt::SkipEmptyParts);
        if (numbers.size() >= 2)
            vertices << QPointF(numbers[0].toDouble(), numbers[1].toDouble());
    }
    return vertices;
}

// The feed moves (X, Y in millimetres) that LinuxCNC's G-code interpreter
// (rs274, Debian package linuxcnc-uspace) makes of a file; empty with
// failure set when it rejects the file.
inline QVector<QPointF> feedMovesOfRs274(const QString &path, QString *failure)
{
    QProcess rs274;
    rs274.start("rs274", {"-g", path});
    rs274.closeWriteChannel();
    const bool finished = rs274.waitForFinished(kReaderTimeoutMs);
    const QString output = QString::fromUtf8(rs274.readAllStandardOutput() + rs274.readAllStandardError());
    if (!finished || rs274.exitStatus() != QProcess::NormalExit || rs274.exitCode() != 0) {
        *failure = "rs274 rejected " + path + ": " + rs274.errorString() + "\n" + output.right(2000);
        return {};
    }
    if (!output.contains("USE_LENGTH_UNITS(CANON_UNITS_MM)"))
        *failure = "rs274 did not read the file in millimetres";
    QVector<QPointF> moves;
    static const QRegularExpression feed("STRAIGHT_FEED\\(([-0-9.]+), ([-0-9.]+),");
    auto it = feed.globalMatch(output);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        moves << QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return moves;
}

// Whether librsvg (rsvg-convert, Debian package librsvg2-bin) renders an SVG
// file, into a small picture whatever size the file declares (it refuses
// to draw more than 32767 pixels a side); failure tells why not.
inline bool rendersWithRsvg(const QString &path, QString *failure)
{
    QProcess rsvg;
    rsvg.start("rsvg-convert", {"-w", "64", "-h", "64", "-f", "png", "-o", path + ".png", path});
    if (!rsvg.waitForFinished(kReaderTimeoutMs) || rsvg.exitStatus() != QProcess::NormalExit || rsvg.exitCode() != 0) {
        *failure = "rsvg-convert could not render " + path + ": " + rsvg.errorString() + " " +
                   QString::fromUtf8(rsvg.readAllStandardError());
        return false;
    }
    QFile::remove(path + ".png");
    return true;
}

} // namespace iotest

// Reads path with ezdxf into the QJsonObject variable; fails the test when
// it cannot be read or the audit finds errors or anything to fix.
#define IOTEST_READ_DXF(variable, path)                                                                             \
    QJsonObject variable;                                                                                          \
    {                                                                                                              \
        QString failure;                                                                                           \
        variable = iotest::readDxfWithEzdxf(path, &failure);                                                       \
        if (!failure.isEmpty())                                                                                    \
            QFAIL(qPrintable(failure));                                                                            \
        QCOMPARE(variable.value("errors").toInt(-1), 0);                                                           \
        QCOMPARE(variable.value("fixes").toInt(-1), 0);                                                            \
    }

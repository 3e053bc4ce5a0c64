// Cost of writing a DXF file of 10,000 closed polygons of 100 vertices each
// through the export operator, against the G-code file of the same drawing,
// the file writer alone, a plain
// buffered write of the same number of bytes (with and without flushing to
// the disk, which the export's safe save does).
// BM_DxfAgainstPeers pairs the DXF export with its peers in one run, the
// three taking turns at going first: a writer that formats the same numbers
// with fprintf ("%d", "%.12g") into the same file (goal: at most 3 times its
// time), and ezdxf (goal: ours at least 20 times faster), each saving as
// safely as the export (flushed to the disk, then renamed over the target);
// ezdxf runs bench/ezdxf_write_lwpolylines.py, timed in Python.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <memory>
#include <random>

#include "BuildPaths.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "io/DxfWriter.h"
#include "io/OpVecToOutPullExport.h"

#include "BenchCompare.h"

namespace {

constexpr int kPolygons = 10000;
constexpr int kVertices = 100;

// The drawing, the export holding it and a folder for the files.
struct Fixture {
    VxGraphicsElementSet set;
    std::unique_ptr<ModelScaleFactor> scale;
    std::unique_ptr<OpVecToOutPullExport> op;
    QTemporaryDir dir;
    QString dxfPath;

    Fixture()
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> coordinate(0.0, 5000.0);
        set.reserve(kPolygons * (kVertices + 1));
        for (int i = 0; i < kPolygons; ++i) {
            QList<VxGraphicsElementPoint *> points;
            for (int j = 0; j < kVertices; ++j) {
                auto *p = new VxGraphicsElementPoint(QPointF(coordinate(random), coordinate(random)));
                set.insert(p->getId(), p);
                points << p;
            }
            auto *polygon = new VxGraphicsElementPolygon(points, true, Qt::red, 1.0, false, QString(), QString());
            set.insert(polygon->getId(), polygon);
        }
        scale = std::make_unique<ModelScaleFactor>("BenchExport");
        scale->setScaleFactor(0.05);
        scale->setExportUnit(1); // millimetres, s = 0.5
        op = std::make_unique<OpVecToOutPullExport>("PullExport_Bench", nullptr, scale.get());
        op->setInput(set);
        dxfPath = dir.filePath("drawing.dxf");
        op->exportDxf(dxfPath);
    }
    ~Fixture()
    {
        op.reset();
        scale.reset();
        vx::deleteElementSet(set);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// One export of the fixture's drawing per iteration, with the file's size.
template <typename Export> void timeExport(benchmark::State &state, const char *fileName, Export exportTo)
{
    Fixture &f = fixture();
    const QString path = f.dir.filePath(fileName);
    for (auto _ : state)
        benchmark::DoNotOptimize(exportTo(*f.op, path));
    const qint64 bytes = QFileInfo(path).size();
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_ExportDxf10kPolygons(benchmark::State &state)
{
    timeExport(state, "export.dxf", [](OpVecToOutPullExport &op, const QString &path) { return op.exportDxf(path); });
}
BENCHMARK(BM_ExportDxf10kPolygons)->Unit(benchmark::kMillisecond)->Iterations(5);

// The G-code file of the same drawing through the export operator.
void BM_ExportGCode10kPolygons(benchmark::State &state)
{
    timeExport(state, "export.gcode",
               [](OpVecToOutPullExport &op, const QString &path) { return op.exportGCode(path); });
}
BENCHMARK(BM_ExportGCode10kPolygons)->Unit(benchmark::kMillisecond)->Iterations(5);

// The file writer alone, from coordinates already in the export unit: what
// the element walk (point lookups, colour matching) adds is the difference.
void BM_DxfWriterOnly10kPolygons(benchmark::State &state)
{
    Fixture &f = fixture();
    std::vector<std::vector<double>> xs, ys;
    for (VxGraphicsElement *e : f.op->getOutput()) {
        auto *polygon = static_cast<VxGraphicsElementPolygon *>(e);
        std::vector<double> x, y;
        for (const QUuid &id : polygon->getPointIds()) {
            const QPointF p = static_cast<VxGraphicsElementPoint *>(polygon->getReferencedElements().value(id))
                                  ->getPosition();
            x.push_back(p.x() * 0.5);
            y.push_back(-(p.y() * 0.5));
        }
        xs.push_back(std::move(x));
        ys.push_back(std::move(y));
    }
    const QString path = f.dir.filePath("writer.dxf");
    for (auto _ : state) {
        DxfWriter writer;
        writer.open(path, 1);
        for (std::size_t i = 0; i < xs.size(); ++i)
            writer.writeLwPolyline(xs[i], ys[i], 0, 1, true);
        benchmark::DoNotOptimize(writer.finish());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_DxfWriterOnly10kPolygons)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same bytes through stdio's buffer in 64 KiB writes; when synced, flushed
// to the disk and renamed over the target, as the export's safe save does.
void writePlain(const QByteArray &bytes, const QByteArray &path, bool synced)
{
    constexpr int kChunk = 64 * 1024;
    const QByteArray written = synced ? path + ".part" : path;
    std::FILE *out = std::fopen(written.constData(), "wb");
    if (!out)
        return;
    for (int at = 0; at < bytes.size(); at += kChunk)
        std::fwrite(bytes.constData() + at, 1, std::size_t(qMin(kChunk, bytes.size() - at)), out);
    if (synced) {
        std::fflush(out);
        fdatasync(fileno(out));
    }
    std::fclose(out);
    if (synced)
        std::rename(written.constData(), path.constData());
}

QByteArray exportedBytes(const Fixture &f)
{
    QFile source(f.dxfPath);
    source.open(QIODevice::ReadOnly);
    return source.readAll();
}

// The floor: the same bytes through stdio's buffer.
void BM_PlainBufferedWriteSameBytes(benchmark::State &state)
{
    Fixture &f = fixture();
    const QByteArray bytes = exportedBytes(f);
    const QByteArray path = QFile::encodeName(f.dir.filePath("plain.dxf"));
    for (auto _ : state)
        writePlain(bytes, path, false);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_PlainBufferedWriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same, flushed to the disk as the export's safe save does (fdatasync
// before the rename), to show what that part costs.
void BM_PlainBufferedWriteSameBytesSynced(benchmark::State &state)
{
    Fixture &f = fixture();
    const QByteArray bytes = exportedBytes(f);
    const QByteArray path = QFile::encodeName(f.dir.filePath("plain_synced.dxf"));
    for (auto _ : state)
        writePlain(bytes, path, true);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_PlainBufferedWriteSameBytesSynced)->Unit(benchmark::kMillisecond)->Iterations(5);

// The groups of a DXF text as a plain writer holds them: numbers as numbers
// (formatted again when written), other values as text.
struct DxfGroups {
    enum Kind : char { Text, Integer, Real };
    struct Group {
        int code;
        Kind kind;
        int integer;
        double real;
        const char *text;
    };
    QByteArray storage; // the text values, each ended by a null
    std::vector<Group> groups;
    bool finalNewline = true; // whether the text ends with a line break

    // Numbers only where "%d" or "%.12g" gives back the same text.
    explicit DxfGroups(const QByteArray &dxf) : storage(dxf), finalNewline(dxf.endsWith('\n'))
    {
        storage.replace('\n', '\0');
        const char *p = storage.constData();
        const char *const end = p + storage.size();
        char check[64];
        while (p < end) {
            const char *codeText = p;
            p += std::strlen(p) + 1;
            if (p >= end)
                break;
            const char *value = p;
            p += std::strlen(p) + 1;
            Group g{std::atoi(codeText), Text, 0, 0.0, value};
            const bool real = (g.code >= 10 && g.code <= 59) || (g.code >= 1010 && g.code <= 1059);
            const bool integer = (g.code >= 60 && g.code <= 99) || (g.code >= 170 && g.code <= 179) ||
                                 (g.code >= 270 && g.code <= 289) || (g.code >= 370 && g.code <= 389);
            if (real) {
                g.real = std::strtod(value, nullptr);
                std::snprintf(check, sizeof check, "%.12g", g.real);
                if (std::strcmp(check, value) == 0)
                    g.kind = Real;
            } else if (integer) {
                g.integer = std::atoi(value);
                std::snprintf(check, sizeof check, "%d", g.integer);
                if (std::strcmp(check, value) == 0)
                    g.kind = Integer;
            }
            groups.push_back(g);
        }
    }

    // The whole file through stdio's fprintf, flushed to the disk and
    // renamed over the target, as the export's safe save does.
    void write(const QByteArray &path) const
    {
        const QByteArray written = path + ".part";
        std::FILE *out = std::fopen(written.constData(), "wb");
        if (!out)
            return;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const Group &g = groups[i];
            const char *end = i + 1 < groups.size() || finalNewline ? "\n" : "";
            switch (g.kind) {
            case Integer: std::fprintf(out, "%d\n%d%s", g.code, g.integer, end); break;
            case Real: std::fprintf(out, "%d\n%.12g%s", g.code, g.real, end); break;
            case Text: std::fprintf(out, "%d\n%s%s", g.code, g.text, end); break;
            }
        }
        std::fflush(out);
        fdatasync(fileno(out));
        std::fclose(out);
        std::rename(written.constData(), path.constData());
    }
};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// python3-ezdxf kept running beside the benchmark, the polylines read once:
// each write() asks it for one safe save and returns the seconds it took
// (timed in Python; negative when ezdxf is not there or failed).
class EzdxfWriter {
public:
    EzdxfWriter(const QString &source, const QString &folder)
    {
        const QString script = vxpaths::benchDir() + "/ezdxf_write_lwpolylines.py";
        m_python.start(QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                       {script, source, folder});
        m_ready = m_python.waitForStarted(-1) && readLine() == "ready";
    }
    ~EzdxfWriter()
    {
        m_python.closeWriteChannel();
        m_python.waitForFinished(-1);
    }
    bool ready() const { return m_ready; }
    double write(qint64 *bytes)
    {
        if (!m_ready || m_python.write("write\n") != 6)
            return -1.0;
        const QList<QByteArray> fields = readLine().split(' ');
        if (fields.size() != 2)
            return -1.0;
        *bytes = fields.value(1).toLongLong();
        return fields.value(0).toDouble();
    }

private:
    QByteArray readLine()
    {
        while (!m_python.canReadLine())
            if (!m_python.waitForReadyRead(-1))
                return QByteArray();
        return m_python.readLine().trimmed();
    }
    QProcess m_python;
    bool m_ready = false;
};

// The export against the fprintf writer of the same groups and against
// ezdxf writing the same polylines, all three saving as safely, taking turns
// at going first (ratio: fprintf, goal at most 3; ezdxf_over_ours: goal at
// least 20). Without ezdxf the plain pair still stands.
void BM_DxfAgainstPeers(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString path = f.dir.filePath("paired.dxf");
    const QByteArray bytes = exportedBytes(f);
    const DxfGroups groups(bytes);
    const QString peerPath = f.dir.filePath("paired_fprintf.dxf");
    const QByteArray peerName = QFile::encodeName(peerPath);
    QTemporaryDir ezdxfFolder;
    EzdxfWriter ezdxf(f.dxfPath, ezdxfFolder.path());
    double oursSeconds = 0.0;
    double fprintfSeconds = 0.0;
    double ezdxfSeconds = 0.0;
    qint64 ezdxfBytes = 0;
    bool ezdxfRan = ezdxf.ready();
    int first = 0;
    for (auto _ : state) {
        double ours = 0.0;
        for (int turn = 0; turn < 3; ++turn) {
            switch ((first + turn) % 3) {
            case 0:
                ours = vxbench::secondsOf([&] { f.op->exportDxf(path); });
                oursSeconds += ours;
                break;
            case 1: fprintfSeconds += vxbench::secondsOf([&] { groups.write(peerName); }); break;
            default:
                if (ezdxfRan) {
                    const double seconds = ezdxf.write(&ezdxfBytes);
                    ezdxfRan = seconds >= 0.0;
                    ezdxfSeconds += seconds;
                }
            }
        }
        first = (first + 1) % 3;
        state.SetIterationTime(ours);
    }
    if (fileBytes(path) != bytes || fileBytes(peerPath) != bytes) {
        state.SkipWithError("the export and the fprintf writer differ");
        return;
    }
    std::size_t numbers = 0;
    for (const DxfGroups::Group &g : groups.groups)
        numbers += g.kind != DxfGroups::Text;
    const double n = static_cast<double>(state.iterations());
    state.counters["numbers"] = double(numbers);
    state.counters["MB"] = double(bytes.size()) / 1e6;
    state.counters["op_ms"] = oursSeconds / n * 1e3;
    state.counters["bare_ms"] = fprintfSeconds / n * 1e3;
    state.counters["ratio"] = oursSeconds / fprintfSeconds;
    if (!ezdxfRan)
        return;
    state.counters["ezdxf_ms"] = ezdxfSeconds / n * 1e3;
    state.counters["ezdxf_MB"] = double(ezdxfBytes) / 1e6;
    state.counters["ezdxf_over_ours"] = ezdxfSeconds / oursSeconds;
}
BENCHMARK(BM_DxfAgainstPeers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// SVG import of a large drawing: small closed paths in groups with their
// own fill (as icon sets and traced drawings hold them), with CSS styling
// off and on. Reports the time and the peak memory the import adds
// (resident size sampled while it runs), not only the time.
// BM_ImportLargeSvg: the importer alone, 1.5 million paths.
// BM_LoadSvgInProgram: what the user waits for, in the program's wiring
// (pipeline model and controller with the real docks, the Drawing layer in
// the program's view shown at the main window's size): the editor's "Load
// elements from SVG file" with 150,000 paths whose style sheet sets their
// paint by class, from the file's choice until the view has painted the
// drawing and nothing more is pending; unticked and ticked in turn in the
// same run, each in a fresh wiring.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <malloc.h>
#include <thread>
#include <unistd.h>

#include <QElapsedTimer>

#include "BenchMain.h"
#include "BenchProgramWiring.h"
#include "drawing/QtUserDialogs.h"
#include "drawing/UserDialogs.h"
#include "drawing/VxGraphicsElement.h"
#include "drawing/VxGraphicsElementOwner.h"
#include "io/OpInpToVecImage.h"
#include "io/SvgPendingStore.h"

namespace {

constexpr int kPathsPerGroup = 100;

// VX_SVGIMPORT_PATHS makes the file smaller, for a memory profile.
int pathCount()
{
    const int paths = qEnvironmentVariableIntValue("VX_SVGIMPORT_PATHS");
    return paths > 0 ? paths : 1500000;
}

struct NoOwner : VxGraphicsElementOwner {
    void createMemento() override {}
};

// The file is made once per run; about 51 MB at the full size.
const QString &largeFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    path = dir.filePath("large.svg");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return path;
    const int paths = pathCount();
    QByteArray out;
    out.reserve(int(std::min<qint64>(qint64(paths) * 45 + 4096, 64 << 20)));
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\" viewBox=\"0 0 4000 4000\">\n";
    for (int i = 0; i < paths; ++i) {
        if (i % kPathsPerGroup == 0)
            out += "<g fill=\"#" + QByteArray::number(0x100000 + (i * 37) % 0xefffff, 16) + "\">\n";
        const int x = i % 4000;
        const int y = (i / 4000) % 4000;
        out += "<path d=\"M" + QByteArray::number(x) + ' ' + QByteArray::number(y) + "h1v1z\"/>\n";
        if (i % kPathsPerGroup == kPathsPerGroup - 1)
            out += "</g>\n";
    }
    out += "</svg>\n";
    f.write(out);
    return path;
}

long residentKb()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Samples the resident size every 5 ms while alive; peak() is the highest seen.
class PeakSampler {
public:
    PeakSampler() : m_thread([this] {
        while (!m_stop.load()) {
            const long now = residentKb();
            if (now > m_peak.load())
                m_peak.store(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }) {}
    ~PeakSampler() { stop(); }
    long stop()
    {
        if (m_thread.joinable()) {
            m_stop.store(true);
            m_thread.join();
        }
        return std::max(m_peak.load(), residentKb());
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_peak{0};
    std::thread m_thread;
};

// Message boxes answered at once, their text kept: a refused file is
// timed until the refusal, not until someone closes the box.
class AnsweringDialogs : public QtUserDialogs {
public:
    QMessageBox::StandardButton critical(QWidget *, const QString &, const QString &text, QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton) override
    {
        told = text;
        return QMessageBox::Ok;
    }
    QMessageBox::StandardButton warning(QWidget *, const QString &, const QString &text, QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton) override
    {
        told = text;
        return QMessageBox::Ok;
    }
    QString told;
};

void importSvg(benchmark::State &state, const QString &path, bool mayBeRefused = false, QString *told = nullptr)
{
    AnsweringDialogs dialogs;
    UserDialogs *const previous = UserDialogs::install(&dialogs);
    const bool normalise = state.range(0) != 0;
    bool refused = false;
    NoOwner owner;
    long peakKb = 0;
    int elements = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const long before = residentKb();
        PeakSampler sampler;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        if (!importer.loadSvg(path, normalise)) {
            if (!mayBeRefused) {
                state.SkipWithError("load failed");
                break;
            }
            refused = true;
        }
        const QHash<QUuid, VxGraphicsElement *> loaded = importer.takeLoadedElements();
        importer.clearLoadedElements();
        peakKb = std::max(peakKb, sampler.stop() - before);
        elements = loaded.size();
        state.PauseTiming();
        // Shapes before their points.
        QList<VxGraphicsElement *> points;
        for (VxGraphicsElement *e : loaded) {
            if (e->getElementType() == VxGraphicsElement::PointType)
                points << e;
            else
                delete e;
        }
        qDeleteAll(points);
        state.ResumeTiming();
    }
    UserDialogs::install(previous);
    if (told)
        *told = dialogs.told.simplified();
    state.counters["elements"] = elements;
    state.counters["peak_MB"] = peakKb / 1024.0;
    state.counters["file_MB"] = QFileInfo(path).size() / (1024.0 * 1024.0);
    if (mayBeRefused)
        state.counters["refused"] = refused ? 1 : 0;
    state.SetLabel(normalise ? "CSS styling on" : "CSS styling off");
}

void BM_ImportLargeSvg(benchmark::State &state) { importSvg(state, largeFile()); }
BENCHMARK(BM_ImportLargeSvg)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// 150,000 paths in groups of 100; a style sheet gives each path its fill by
// its class, and every tenth group a stroke; the groups' own fill is what
// the file shows without it. About 8 MB.
const QString &styledFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    path = dir.filePath("styled.svg");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return path;
    constexpr int kPaths = 150000;
    constexpr int kClasses = 16;
    QByteArray out;
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\" viewBox=\"0 0 4000 4000\">\n<style>\n";
    for (int c = 0; c < kClasses; ++c)
        out += ".c" + QByteArray::number(c) + " { fill: #" + QByteArray::number(0x100000 + c * 0x0f0f0f, 16) + " }\n";
    out += "g.outlined > path { stroke: #202020; stroke-width: 0.25 }\n</style>\n";
    for (int i = 0; i < kPaths; ++i) {
        if (i % kPathsPerGroup == 0)
            out += QByteArray("<g fill=\"#") + QByteArray::number(0x100000 + (i * 37) % 0xefffff, 16) + "\"" +
                   (i / kPathsPerGroup % 10 == 0 ? " class=\"outlined\"" : "") + ">\n";
        const int x = i % 4000;
        const int y = (i / 4000) % 4000;
        out += "<path class=\"c" + QByteArray::number(i % kClasses) + "\" d=\"M" + QByteArray::number(x) + ' ' +
               QByteArray::number(y) + "h1v1z\"/>\n";
        if (i % kPathsPerGroup == kPathsPerGroup - 1)
            out += "</g>\n";
    }
    out += "</svg>\n";
    f.write(out);
    return path;
}

// The file chooser answers with the file; every other dialog as Qt's would.
class ChoosingDialogs : public QtUserDialogs {
public:
    explicit ChoosingDialogs(const QString &path) : m_path(path) {}
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &, QString *) override
    {
        return m_path;
    }

private:
    QString m_path;
};

struct ProgramLoad {
    double seconds = 0.0;
    double actionSeconds = 0.0; // until the action returned, the scene built
    double peakMB = 0.0;
    int elements = 0;
    bool painted = false;
};

// One load through the editor's action into an empty drawing of a fresh
// wiring, until its view has painted and is idle.
ProgramLoad loadInProgram(bool normalise)
{
    ChoosingDialogs dialogs(styledFile());
    UserDialogs *const previous = UserDialogs::install(&dialogs);
    ProgramLoad load;
    {
        vxbench::ProgramWiring program{VxGraphicsElementSet()};
        program.drawing->setClearExistingGraphicsElements(true);
        program.drawing->setEnableCSSStylingForLoadingSVG(normalise);
        vxbench::waitUntilIdle();
        malloc_trim(0);
        const long before = residentKb();
        PeakSampler sampler;
        QElapsedTimer timer;
        timer.start();
        program.drawing->loadSvgElements();
        load.actionSeconds = timer.nsecsElapsed() / 1e9;
        load.painted = program.paints->waitForIdle();
        load.seconds = timer.nsecsElapsed() / 1e9;
        load.peakMB = (sampler.stop() - before) / 1024.0;
        load.elements = program.drawing->getDisplayElements().size();
    }
    UserDialogs::install(previous);
    vxbench::waitUntilIdle();
    return load;
}

void BM_LoadSvgInProgram(benchmark::State &state)
{
    styledFile();
    double unticked = 0.0, ticked = 0.0, untickedMB = 0.0, tickedMB = 0.0, untickedAction = 0.0, tickedAction = 0.0;
    int elements[2] = {0, 0};
    bool painted = true;
    int round = 0;
    for (auto _ : state) {
        // Each goes first in turn.
        ProgramLoad loads[2];
        for (int k = 0; k < 2; ++k) {
            const bool normalise = (k + round) % 2 == 1;
            loads[normalise] = loadInProgram(normalise);
        }
        ++round;
        painted = painted && loads[0].painted && loads[1].painted;
        unticked += loads[0].seconds;
        ticked += loads[1].seconds;
        untickedAction += loads[0].actionSeconds;
        tickedAction += loads[1].actionSeconds;
        untickedMB = std::max(untickedMB, loads[0].peakMB);
        tickedMB = std::max(tickedMB, loads[1].peakMB);
        elements[0] = loads[0].elements;
        elements[1] = loads[1].elements;
        state.SetIterationTime(loads[1].seconds);
    }
    if (!painted)
        state.SkipWithError("the view did not paint");
    if (elements[0] != elements[1])
        state.SkipWithError("the two ways loaded different drawings");
    const double n = static_cast<double>(state.iterations());
    state.counters["unticked_ms"] = unticked / n * 1000.0;
    state.counters["ticked_ms"] = ticked / n * 1000.0;
    state.counters["time_ratio"] = ticked / unticked;
    state.counters["unticked_action_ms"] = untickedAction / n * 1000.0;
    state.counters["ticked_action_ms"] = tickedAction / n * 1000.0;
    state.counters["unticked_peak_MB"] = untickedMB;
    state.counters["ticked_peak_MB"] = tickedMB;
    state.counters["memory_ratio"] = tickedMB / untickedMB;
    state.counters["elements"] = elements[1];
    state.SetLabel("ticked; unticked in the same run");
}
BENCHMARK(BM_LoadSvgInProgram)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Files built to make the reader build much from little, each made once:
// an entity of 4,000 characters in 60,000 attributes of one element
// (604 KB, 240 million characters expanded); the same entity 150,000 times
// in one text run (600 KB); 80,000 attributes on one element; 256
// attributes, the most an element may have, on each of 5,000 elements
// (11 MB, read); a sheet of 2,000 class rules over 150,000 paths, each
// path with one of the classes (5.6 MB, read); 100,000 class rules over
// 2,000 paths; one path with 60,000 classes; 2,000 descendant rules
// (.gK path) and 2,000 attribute rules ([data-k="K"]) over 150,000 paths
// in groups; an entity of 4,000 characters 100,000 times in an attribute
// list's default (300 KB).
enum HostileFile {
    EntityInOneElement,
    EntityInText,
    AttributesOnOneElement,
    AttributesAtTheLimit,
    ClassRules,
    ManyRules,
    ClassesOnOneElement,
    DescendantRules,
    AttributeRules,
    EntityInDefault
};

QString writeOnce(const QString &name, const std::function<QByteArray()> &content)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!QFile::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(content());
    }
    return path;
}

QByteArray attributesElement(int count, const QByteArray &value)
{
    QByteArray out = "<g";
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"" + value + "\"";
    return out + "/>\n";
}

const QByteArray kHostileRoot = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4000 4000\">\n";

QString hostileFile(HostileFile kind)
{
    switch (kind) {
    case EntityInOneElement:
        return writeOnce("entities.svg", [] {
            return "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY e \"" + QByteArray(4000, 'x') + "\">\n]>\n" +
                   kHostileRoot + attributesElement(60000, "&e;") + "</svg>\n";
        });
    case EntityInText:
        return writeOnce("entitytext.svg", [] {
            return "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY e \"" + QByteArray(4000, 'x') + "\">\n]>\n" +
                   kHostileRoot + "<desc>" + QByteArray("&e;").repeated(150000) + "</desc>\n</svg>\n";
        });
    case AttributesOnOneElement:
        return writeOnce("attributes.svg", [] { return kHostileRoot + attributesElement(80000, "1") + "</svg>\n"; });
    case AttributesAtTheLimit:
        return writeOnce("attributes256.svg", [] {
            QByteArray out = kHostileRoot;
            const QByteArray line = attributesElement(256, "1");
            for (int i = 0; i < 5000; ++i)
                out += line;
            return out + "<path d=\"M0 0h1v1z\"/>\n</svg>\n";
        });
    case ClassRules:
    case ManyRules:
        return writeOnce(kind == ClassRules ? "classes.svg" : "rules.svg", [kind] {
            const int kRules = kind == ClassRules ? 2000 : 100000;
            const int kPaths = kind == ClassRules ? 150000 : 2000;
            QByteArray out = kHostileRoot + "<style>\n";
            for (int c = 0; c < kRules; ++c)
                out += ".c" + QByteArray::number(c) + " { fill: #" + QByteArray::number(0x100000 + c * 0x7f1, 16) + " }\n";
            out += "</style>\n";
            for (int i = 0; i < kPaths; ++i)
                out += "<path class=\"c" + QByteArray::number(i % kRules) + "\" d=\"M" + QByteArray::number(i % 4000) + ' ' +
                       QByteArray::number(i / 4000) + "h1v1z\"/>\n";
            return out + "</svg>\n";
        });
    case ClassesOnOneElement:
        return writeOnce("classlist.svg", [] {
            QByteArray classes;
            for (int c = 0; c < 60000; ++c)
                classes += " c" + QByteArray::number(c);
            return kHostileRoot + "<style>.c59999 { fill: #123456 }</style>\n<path class=\"" + classes +
                   "\" d=\"M0 0h1v1z\"/>\n</svg>\n";
        });
    case DescendantRules:
    case AttributeRules:
        return writeOnce(kind == DescendantRules ? "descendants.svg" : "attributerules.svg", [kind] {
            const int kRules = 2000, kPaths = 150000, kPerGroup = kPaths / kRules;
            QByteArray out = kHostileRoot + "<style>\n";
            for (int c = 0; c < kRules; ++c)
                out += (kind == DescendantRules ? ".g" + QByteArray::number(c) + " path"
                                                : "[data-k=\"" + QByteArray::number(c) + "\"]") +
                       " { fill: #" + QByteArray::number(0x100000 + c * 0x7f1, 16) + " }\n";
            out += "</style>\n";
            for (int i = 0; i < kPaths; ++i) {
                const QByteArray group = QByteArray::number(i / kPerGroup);
                if (i % kPerGroup == 0)
                    out += "<g class=\"g" + group + "\">\n";
                out += "<path" + (kind == AttributeRules ? " data-k=\"" + group + "\"" : QByteArray()) + " d=\"M" +
                       QByteArray::number(i % 4000) + ' ' + QByteArray::number(i / 4000) + "h1v1z\"/>\n";
                if (i % kPerGroup == kPerGroup - 1)
                    out += "</g>\n";
            }
            return out + "</svg>\n";
        });
    case EntityInDefault:
        return writeOnce("default.svg", [] {
            return "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY e \"" + QByteArray(4000, 'x') +
                   "\">\n<!ATTLIST g d CDATA \"" + QByteArray("&e;").repeated(100000) + "\">\n]>\n" + kHostileRoot +
                   "<g/>\n</svg>\n";
        });
    }
    return QString();
}

// Arguments: CSS styling off/on, the file.
void BM_ImportHostileSvg(benchmark::State &state)
{
    const auto kind = HostileFile(state.range(1));
    static const char *const kNames[] = {"entity in 60,000 attributes of one element", "entity 150,000 times in a text",
                                         "80,000 attributes on one element", "256 attributes on 5,000 elements",
                                         "2,000 class rules, 150,000 paths", "100,000 class rules, 2,000 paths",
                                         "60,000 classes on one path", "2,000 descendant rules, 150,000 paths",
                                         "2,000 attribute rules, 150,000 paths", "entity 100,000 times in a default"};
    QString told;
    importSvg(state, hostileFile(kind), true, &told);
    state.SetLabel(QString("%1; CSS styling %2; %3")
                       .arg(kNames[kind], state.range(0) ? "on" : "off", told.isEmpty() ? QString("read") : told.left(90))
                       .toStdString());
}
BENCHMARK(BM_ImportHostileSvg)
    ->ArgsProduct({{0, 1},
                   {EntityInOneElement, EntityInText, AttributesOnOneElement, AttributesAtTheLimit, ClassRules, ManyRules,
                    ClassesOnOneElement, DescendantRules, AttributeRules, EntityInDefault}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The importer alone on the same file, for the share of the import in the wait.
void BM_ImportStyledSvg(benchmark::State &state) { importSvg(state, styledFile()); }
BENCHMARK(BM_ImportStyledSvg)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }

// SVG import of a large drawing: 1.5 million small closed paths in groups
// with their own fill (as icon sets and traced drawings hold them), read as
// it is and through Qt's renderer. Reports the time and the peak memory the
// import adds (resident size sampled while it runs), not only the time.
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <thread>
#include <unistd.h>

#include "BenchMain.h"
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

void BM_ImportLargeSvg(benchmark::State &state)
{
    const bool normalise = state.range(0) != 0;
    const QString &path = largeFile();
    NoOwner owner;
    long peakKb = 0;
    int elements = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const long before = residentKb();
        PeakSampler sampler;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        if (!importer.loadSvg(path, normalise)) {
            state.SkipWithError("load failed");
            break;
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
    state.counters["elements"] = elements;
    state.counters["peak_MB"] = peakKb / 1024.0;
    state.SetLabel(normalise ? "through Qt's renderer" : "as it is");
}
BENCHMARK(BM_ImportLargeSvg)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }

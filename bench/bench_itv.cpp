// The tracer itv on 4-megapixel pictures: a two-colour drawing in black-
// and-white and colour mode, and a photo in colour mode. Each whole trace
// (layers, potrace or pixel outlines, splice, SVG text) is set against
// potrace alone with its own curve optimisation on the same layer masks.
// Then whole processes, reading the picture included: the itv program
// against the potrace program on the same black-and-white bitmaps (a
// 4-pixel one, where start-up is all, and the drawing), both reading the
// same PBM file; itv also on the PNG the vectorizer hands it, against the
// potrace program fed the same PNG decoded by libpng into a bitmap through a
// pipe (goal: at most 1.3 times potrace).
#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <potracelib.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchCompare.h"
#include "BuildPaths.h"
#include "ColorLayers.h"
#include "Itv.h"
#include "LayerTracer.h"

extern char **environ;

namespace {

constexpr int kSide = 2000; // 4 megapixels

// Black parts on white: plates with holes, rings, thick polylines.
const cv::Mat &drawing()
{
    static const cv::Mat picture = [] {
        cv::Mat m(kSide, kSide, CV_8UC3, cv::Scalar(255, 255, 255));
        cv::RNG rng(4242);
        for (int i = 0; i < 120; ++i) {
            const cv::Point c(rng.uniform(100, kSide - 100), rng.uniform(100, kSide - 100));
            const int r = rng.uniform(20, 90);
            switch (i % 3) {
            case 0:
                cv::rectangle(m, cv::Rect(c.x - r, c.y - r / 2, 2 * r, r), cv::Scalar(0, 0, 0), cv::FILLED);
                cv::circle(m, c, r / 4, cv::Scalar(255, 255, 255), cv::FILLED);
                break;
            case 1:
                cv::circle(m, c, r, cv::Scalar(0, 0, 0), cv::FILLED);
                cv::circle(m, c, r / 2, cv::Scalar(255, 255, 255), cv::FILLED);
                break;
            default: {
                std::vector<cv::Point> line;
                for (int k = 0; k < 5; ++k)
                    line.emplace_back(c.x + rng.uniform(-r, r), c.y + rng.uniform(-r, r));
                cv::polylines(m, line, false, cv::Scalar(0, 0, 0), 6);
            }
            }
        }
        return m;
    }();
    return picture;
}

// A smooth gradient with coloured parts, sensor noise and lens softness.
const cv::Mat &photo()
{
    static const cv::Mat picture = [] {
        cv::Mat m(kSide, kSide, CV_8UC3);
        for (int y = 0; y < kSide; ++y) {
            auto *row = m.ptr<cv::Vec3b>(y);
            for (int x = 0; x < kSide; ++x)
                row[x] = cv::Vec3b(uchar(90 + 60 * x / kSide), uchar(110 + 50 * y / kSide),
                                   uchar(140 + 40 * (x + y) / (2 * kSide)));
        }
        cv::RNG rng(20240101);
        for (int i = 0; i < 80; ++i) {
            const cv::Scalar colour(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255));
            const cv::Point c(rng.uniform(0, kSide), rng.uniform(0, kSide));
            cv::circle(m, c, rng.uniform(20, 150), colour, cv::FILLED);
        }
        cv::Mat noise(m.size(), CV_8UC3);
        rng.fill(noise, cv::RNG::NORMAL, 0, 6);
        m += noise;
        cv::GaussianBlur(m, m, cv::Size(3, 3), 0.8);
        return m;
    }();
    return picture;
}

itv::Picture toPicture(const cv::Mat &bgr)
{
    itv::Picture picture(bgr.cols, bgr.rows, 3);
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(picture.row(y), bgr.ptr(y), picture.stride());
    return picture;
}

itv::ItvOptions options(bool colour)
{
    itv::ItvOptions o; // the vectorizer's defaults: stacked, spline, speckle 4
    o.colorMode = colour;
    return o;
}

void traceWhole(benchmark::State &state, const cv::Mat &bgr, bool colour)
{
    const itv::ItvOptions o = options(colour);
    const itv::Picture picture = toPicture(bgr);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string svg = itv::traceToSvg(picture, o);
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["svg_kB"] = double(bytes) / 1024.0;
}

void potraceAlone(benchmark::State &state, const cv::Mat &bgr, bool colour)
{
    const itv::ItvOptions o = options(colour);
    const itv::ColorLayers layers(toPicture(bgr), o);
    std::vector<itv::Mask> masks;
    for (std::size_t i = 0; i < layers.size(); ++i)
        masks.push_back(layers.mask(i));
    std::unique_ptr<potrace_param_t, void (*)(potrace_param_t *)> parameters(itv::makePotraceParameters(o),
                                                                            potrace_param_free);
    parameters->opticurve = 1; // potrace's own joining in place of the splice
    for (auto _ : state)
        for (const itv::Mask &mask : masks)
            benchmark::DoNotOptimize(itv::potraceMask(mask, *parameters));
    state.counters["layers"] = double(masks.size());
}

void BM_DrawingBlackWhite_Itv(benchmark::State &state) { traceWhole(state, drawing(), false); }
void BM_DrawingBlackWhite_PotraceAlone(benchmark::State &state) { potraceAlone(state, drawing(), false); }
void BM_DrawingColour_Itv(benchmark::State &state) { traceWhole(state, drawing(), true); }
void BM_DrawingColour_PotraceAlone(benchmark::State &state) { potraceAlone(state, drawing(), true); }
void BM_PhotoColour_Itv(benchmark::State &state) { traceWhole(state, photo(), true); }
void BM_PhotoColour_PotraceAlone(benchmark::State &state) { potraceAlone(state, photo(), true); }

// Whole processes. The files live in one temporary folder for the run.
struct ProcessFiles {
    QTemporaryDir dir;
    std::string itv = vxpaths::itvProgram().toStdString();
    std::string potrace = QStandardPaths::findExecutable("potrace").toStdString();
    std::string path(const char *name) const { return dir.filePath(name).toStdString(); }

    ProcessFiles()
    {
        writeBitmap(drawing(), "drawing");
        cv::Mat tiny(4, 4, CV_8UC3, cv::Scalar(255, 255, 255));
        tiny.rowRange(0, 2).setTo(cv::Scalar(0, 0, 0));
        writeBitmap(tiny, "tiny");
    }
    // The same black-and-white bitmap as PBM (1 is black) and as the PNG
    // the vectorizer writes (8-bit BGR).
    void writeBitmap(const cv::Mat &bgr, const char *name) const
    {
        cv::Mat grey;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        QByteArray pbm = "P4\n" + QByteArray::number(grey.cols) + " " + QByteArray::number(grey.rows) + "\n";
        cv::Mat bw(grey.size(), CV_8UC3);
        for (int y = 0; y < grey.rows; ++y) {
            QByteArray row((grey.cols + 7) / 8, '\0');
            for (int x = 0; x < grey.cols; ++x) {
                const bool black = grey.at<uchar>(y, x) < 128;
                if (black)
                    row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
                bw.at<cv::Vec3b>(y, x) = black ? cv::Vec3b(0, 0, 0) : cv::Vec3b(255, 255, 255);
            }
            pbm += row;
        }
        QFile file(dir.filePath(QString(name) + ".pbm"));
        if (file.open(QIODevice::WriteOnly))
            file.write(pbm);
        cv::imwrite(path((std::string(name) + ".png").c_str()), bw);
    }
};

const ProcessFiles &files()
{
    static const ProcessFiles f;
    return f;
}

// A run counts only when the program ended with status 0 and wrote its
// output: a peer that fails at once would otherwise look fast.
// The first failure seen; empty while none.
struct RunCheck {
    std::string failure;
    void fail(const std::string &what)
    {
        if (failure.empty())
            failure = what;
    }
};

bool exitedCleanly(pid_t pid)
{
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QByteArray readFile(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A whole SVG document (the tiny bitmap's speck may leave it without paths).
bool wroteSvg(const std::string &path)
{
    const QByteArray svg = readFile(path).trimmed();
    return svg.contains("<svg") && svg.endsWith("</svg>");
}

// Runs the program, its standard output into `outputFile`; true when it
// exited with status 0.
bool runProcess(const std::vector<std::string> &args, const std::string &outputFile)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started && exitedCleanly(pid);
}

// decoder | potrace: the decoder's output piped into potrace's input; true
// when both exited with status 0.
bool runPipeline(const std::vector<std::string> &decoderArgs, const std::vector<std::string> &potraceArgs)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const auto spawn = [](const std::vector<std::string> &args, int stdinFd, int stdoutFd, int closeFd) {
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (stdinFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
        if (stdoutFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
        posix_spawn_file_actions_addclose(&actions, closeFd);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    };
    const pid_t decoder = spawn(decoderArgs, -1, pipeEnds[1], pipeEnds[0]);
    const pid_t potrace = spawn(potraceArgs, pipeEnds[0], -1, pipeEnds[1]);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    const bool decoded = exitedCleanly(decoder);
    const bool traced = exitedCleanly(potrace);
    return decoded && traced;
}

// The vectorizer's defaults in black and white against potrace with the
// same speckle area (-t 15) and corner threshold (-a 0.44), SVG out. With a
// PNG for itv, potrace reads the same PNG through the decoder. Each run's
// output file is removed first, so only what that run wrote is checked.
void processes(benchmark::State &state, const char *bitmap, const char *itvInput)
{
    const ProcessFiles &f = files();
    if (f.potrace.empty()) {
        state.SkipWithError("potrace is not installed");
        return;
    }
    const std::string itvSvg = f.path("itv.svg");
    const std::string potraceSvg = f.path("potrace.svg");
    const std::string itvSays = f.path("itv-says.txt");
    const std::vector<std::string> itv{f.itv, "--input", f.path(itvInput), "--colormode", "bw", "--hierarchical", "stacked",
                                       "--filter_speckle", "4", "--color_precision", "6", "--gradient_step", "16",
                                       "--mode", "spline", "--corner_threshold", "60", "--segment_length", "3.5",
                                       "--splice_threshold", "45", "--output", itvSvg};
    const bool png = QByteArray(itvInput).endsWith(".png");
    const std::vector<std::string> potrace{f.potrace, "-s", "-t", "15", "-a", "0.44", png ? "-" : f.path(bitmap),
                                           "-o", potraceSvg};
    RunCheck itvCheck;
    RunCheck peerCheck;
    const auto runItv = [&] {
        std::remove(itvSvg.c_str());
        if (!runProcess(itv, itvSays))
            itvCheck.fail("itv did not exit with status 0");
    };
    const auto checkItv = [&] {
        if (readFile(itvSays) != "Conversion successful.\n")
            itvCheck.fail("itv did not report success");
        else if (!wroteSvg(itvSvg))
            itvCheck.fail("itv wrote no SVG");
    };
    const auto checkPeer = [&] {
        if (!wroteSvg(potraceSvg))
            peerCheck.fail("potrace wrote no SVG");
    };
    // A PNG reaches potrace through a decoder in a pipe, as potrace reads no PNG.
    const std::vector<std::string> decoder{vxpaths::pngToPbmProgram().toStdString(), f.path(itvInput)};
    const auto runPeer = [&] {
        std::remove(potraceSvg.c_str());
        if (!(png ? runPipeline(decoder, potrace) : runProcess(potrace, "/dev/null")))
            peerCheck.fail(png ? "the decoder or potrace did not exit with status 0" : "potrace did not exit with status 0");
    };
    vxbench::compare(state, runItv, runPeer);
    // The last run of each, outside the timing.
    checkItv();
    checkPeer();
    if (!itvCheck.failure.empty())
        state.SkipWithError(itvCheck.failure.c_str());
    else if (!peerCheck.failure.empty())
        state.SkipWithError(peerCheck.failure.c_str());
}

void BM_Process_Tiny_ItvVsPotrace(benchmark::State &state) { processes(state, "tiny.pbm", "tiny.pbm"); }
void BM_Process_Drawing_ItvVsPotrace(benchmark::State &state) { processes(state, "drawing.pbm", "drawing.pbm"); }
void BM_Process_Drawing_ItvPngVsPotrace(benchmark::State &state) { processes(state, nullptr, "drawing.png"); }

} // namespace

BENCHMARK(BM_Process_Tiny_ItvVsPotrace)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Process_Drawing_ItvVsPotrace)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Process_Drawing_ItvPngVsPotrace)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DrawingBlackWhite_Itv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingBlackWhite_PotraceAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingColour_Itv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingColour_PotraceAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoColour_Itv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PhotoColour_PotraceAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();

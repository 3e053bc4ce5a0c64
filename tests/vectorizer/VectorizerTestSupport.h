#pragma once
// Shared by the vectorizer tests: pictures drawn with OpenCV, the real
// tracer of this build run as a program, SVG read back with Qt's renderer
// and XML reader, and a fake tracer script that logs every call (working
// folder and arguments) and answers as the test asks.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtTest/QTest>
#include <optional>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "BuildPaths.h"
#include "ScriptedUserDialogs.h"
#include "modules/vectorizer/ModelImageVectorizer.h"

namespace vxtest {

// The build's installation folder, holding helpers/itv.
inline QString binDir() { return vxpaths::binDir(); }
inline QString itvProgram() { return vxpaths::itvProgram(); }

struct ProcessResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ProcessResult runProgram(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, args, QIODevice::ReadOnly);
    ProcessResult result;
    result.finished = process.waitForStarted(10000) && process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The vectorizer's full argument list, with some values replaced.
inline QStringList itvArguments(const QString &input, const QString &output,
                                const QList<QPair<QString, QString>> &replaced = {})
{
    QStringList args{"--input", input,  "--colormode", "color", "--hierarchical", "stacked",
                     "--filter_speckle", "4", "--color_precision", "6", "--gradient_step", "16",
                     "--mode", "spline", "--corner_threshold", "60", "--segment_length", "3.5",
                     "--splice_threshold", "45", "--output", output};
    for (const auto &option : replaced) {
        const int at = args.indexOf(option.first);
        if (at >= 0)
            args[at + 1] = option.second;
        else
            args << option.first << option.second;
    }
    return args;
}

inline bool writePicture(const QString &path, const cv::Mat &picture)
{
    return cv::imwrite(QFile::encodeName(path).toStdString(), picture);
}

// The SVG drawn on white at its own default size.
inline QImage renderSvg(const QString &path)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QImage();
    QImage image(renderer.defaultSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(renderer.defaultSize())));
    return image;
}

inline cv::Mat1b darkPixels(const QImage &image)
{
    cv::Mat1b dark(image.height(), image.width());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark(y, x) = qGray(image.pixel(x, y)) < 128 ? 255 : 0;
    return dark;
}

// Pixels whose darkness differs from expected, outside a band of tolerance
// px on each side of expected's edges.
inline int mismatches(const cv::Mat1b &dark, const cv::Mat1b &expected, int tolerance)
{
    cv::Mat1b inner = expected.clone(), outer = expected.clone();
    if (tolerance > 0) {
        const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * tolerance + 1, 2 * tolerance + 1));
        cv::erode(expected, inner, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(255));
        cv::dilate(expected, outer, kernel);
    }
    int count = 0;
    for (int y = 0; y < expected.rows; ++y)
        for (int x = 0; x < expected.cols; ++x)
            count += (inner(y, x) && !dark(y, x)) || (!outer(y, x) && dark(y, x));
    return count;
}

// What an SVG says of itself: root size and view box, and each path.
struct SvgSummary {
    bool valid = false;
    QString width, height, viewBox;
    QStringList fills;
    QStringList pathData;
};

inline SvgSummary readSvg(const QString &path)
{
    SvgSummary summary;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return summary;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            summary.width = attributes.value("width").toString();
            summary.height = attributes.value("height").toString();
            summary.viewBox = attributes.value("viewBox").toString();
        } else if (xml.name() == QLatin1String("path")) {
            summary.fills << attributes.value("fill").toString();
            summary.pathData << attributes.value("d").toString();
        }
    }
    summary.valid = !xml.hasError();
    return summary;
}

// One run of the model, letting the event loop turn until it has ended;
// nullopt when it did not start or did not end in time.
inline std::optional<bool> runModel(ModelImageVectorizer &model, int timeoutMs = 60000)
{
    std::optional<bool> result;
    if (!model.vectorize([&result](bool success) { result = success; }))
        return std::nullopt;
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, timeoutMs))
        return std::nullopt;
    return result;
}

// A tracer stand-in at <appDir>/helpers/itv. It logs each call and its
// process id and writes a 10x10 SVG to the path after --output, then
// answers as setAnswer says: "ok", "nonewline", "crlf", "extraline",
// "silent", "fail", "nosvg", "hang", or "wait" (succeeds once release() is
// called).
class FakeTracer {
public:
    struct Call {
        QString workingFolder;
        QStringList arguments;
    };

    explicit FakeTracer(const QString &appDir) : m_helpers(appDir + "/helpers")
    {
        QDir().mkpath(m_helpers);
        QFile script(m_helpers + "/itv");
        if (script.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            script.write(R"SH(#!/bin/sh
here=$(dirname "$0")
{ echo '--- call'; pwd; for a in "$@"; do printf '%s\n' "$a"; done; } >> "$here/calls.log"
echo $$ > "$here/pid"
out=
while [ $# -gt 0 ]; do
  if [ "$1" = --output ]; then out=$2; fi
  shift
done
answer=$(cat "$here/answer" 2>/dev/null)
if [ "$answer" != nosvg ] && [ -n "$out" ]; then
  printf '%s\n' '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10"><rect x="2" y="2" width="6" height="6" fill="#000000"/></svg>' > "$out"
fi
case "$answer" in
  nonewline) printf 'Conversion successful.' ;;
  crlf) printf 'Conversion successful.\r\n' ;;
  extraline) printf 'x\nConversion successful.\n' ;;
  silent) ;;
  fail) echo 'broken' >&2; exit 3 ;;
  hang) exec sleep 30 ;;
  wait) while [ ! -e "$here/release" ]; do sleep 0.02; done; printf 'Conversion successful.\n' ;;
  *) printf 'Conversion successful.\n' ;;
esac
)SH");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        }
    }

    QString program() const { return m_helpers + "/itv"; }

    // Process id of the last call (the "hang" answer keeps it for sleep).
    qint64 lastPid() const
    {
        QFile file(m_helpers + "/pid");
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }

    void release() const
    {
        QFile file(m_helpers + "/release");
        file.open(QIODevice::WriteOnly);
    }

    void setAnswer(const QString &answer) const
    {
        QFile file(m_helpers + "/answer");
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(answer.toUtf8());
    }

    QList<Call> calls() const
    {
        QList<Call> calls;
        QFile file(m_helpers + "/calls.log");
        if (!file.open(QIODevice::ReadOnly))
            return calls;
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i] != "--- call")
                continue;
            Call call;
            call.workingFolder = lines.value(++i);
            while (i + 1 < lines.size() && lines[i + 1] != "--- call" && !(i + 2 == lines.size() && lines[i + 1].isEmpty()))
                call.arguments << lines[++i];
            calls << call;
        }
        return calls;
    }

private:
    QString m_helpers;
};

// Scripted dialogs that also note the folder or file each file dialog
// proposes.
class RecordingDialogs : public ScriptedUserDialogs {
public:
    QStringList proposals;

    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                            QString *chosenFilter) override
    {
        proposals << dir;
        return ScriptedUserDialogs::getOpenFileName(parent, caption, dir, filter, chosenFilter);
    }
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                            QString *chosenFilter) override
    {
        proposals << dir;
        return ScriptedUserDialogs::getSaveFileName(parent, caption, dir, filter, chosenFilter);
    }
    QStringList kinds() const
    {
        QStringList list;
        for (const Call &call : calls)
            list << call.kind;
        return list;
    }
};

} // namespace vxtest

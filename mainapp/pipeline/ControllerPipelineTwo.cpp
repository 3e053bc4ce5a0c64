#include "pipeline/ControllerPipelineTwo.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "drawing/SaveTarget.h"
#include "io/ExportReport.h"
#include "io/OpVecToOutPullExport.h"
#include "pipeline/ModelPipelineTwo.h"
#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasInvertColors.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"
#include "pipeline/Operator.h"

namespace {
constexpr double kBlurDeviation = 2.0;
constexpr int kOuterContoursOnly = 0; // RETR_EXTERNAL
constexpr double kEpsilon = 6.0;
constexpr int kZeroOffsetY = 400;

// Written beside the target under a name of its own first; removed unless
// it was renamed over the target. The exporters create it, so it gets the
// permissions a new file gets.
struct PendingFile {
    QString target;
    QString temporary;
    bool renamed = false;
    explicit PendingFile(const QString &path) : target(path), temporary(vx::unusedNameBeside(path)) {}
    ~PendingFile()
    {
        if (!renamed)
            QFile::remove(temporary);
    }
};
} // namespace

ControllerPipelineTwo::ControllerPipelineTwo(ModelPipelineTwo *model) : QObject(nullptr), m_model(model) {}

ControllerPipelineTwo::~ControllerPipelineTwo() { delete m_model; }

bool ControllerPipelineTwo::executePipeline(cv::Mat image, QString folder, QString name, QString *failure)
{
    const auto fail = [failure](const QString &why) {
        qInfo().noquote() << "ControllerPipelineTwo:executePipeline() :" << why;
        if (failure)
            *failure = why;
        return false;
    };
    // Both files come from one picture: each is written under a temporary
    // name beside its target, and both are renamed over the targets only
    // when both are whole, so a failure leaves an earlier pair as it was.
    PendingFile dxf(folder + name + ".dxf");
    PendingFile gcode(folder + name + ".gcode");
    for (PendingFile *file : {&dxf, &gcode}) {
        const QString refusal = vx::saveTargetRefusal(file->target);
        if (!refusal.isEmpty())
            return fail(vx::writeFailureText(file->target, refusal));
    }
    // What the export reports names the temporary file; the user knows the
    // target.
    const auto exportFailure = [](const PendingFile &file, const ExportReport &report) {
        QString message = report.getMessage();
        message.replace(file.temporary, file.target);
        return message;
    };

    // A step that failed has published an empty picture, which the steps
    // after it would take for an empty board: the run stops there.
    const auto stepFailed = [](const Operator *step) { return !step->getFailure().isEmpty(); };
    try {
        // Fixed values first and the picture last, so each stage computes once.
        OpRasToRasBlur *blur = m_model->blur;
        blur->setActive(true);
        blur->setKernelDeviation(kBlurDeviation);
        blur->setInput(image);
        if (stepFailed(blur))
            return fail(blur->getFailureText());
        const cv::Mat blurred = blur->getOutputImage();

        OpRasToRasBinary *binary = m_model->binary;
        binary->setActive(true);
        binary->setInput(blurred);
        if (!stepFailed(binary))
            binary->calculateThresholdAutomatically();
        if (stepFailed(binary))
            return fail(binary->getFailureText());
        const cv::Mat blackWhite = binary->getOutputImage();

        OpRasToRasInvertColors *invert = m_model->invertColors;
        invert->setActive(true);
        invert->setInput(blackWhite);
        if (stepFailed(invert))
            return fail(invert->getFailureText());
        const cv::Mat inverted = invert->getOutputImage();

        // Forced on like the filters: a finder stored as off would write
        // empty files that look like a result.
        OpRasToVecFindAndApproxContours *contours = m_model->findContours;
        contours->setActive(true);
        contours->setRetrievalMode(kOuterContoursOnly);
        contours->setEpsilon(kEpsilon);
        contours->setInput(inverted);
        if (stepFailed(contours))
            return fail(contours->getFailureText());
        VxGraphicsElementSet detected = contours->getOutput();
        detected.detach();

        OpVecToOutPullExport *exporter = m_model->exportOperator;
        exporter->setInput(detected);
        exporter->setZeroOffsetY(kZeroOffsetY);
        // One file whatever the per-contour setting says.
        if (!exporter->exportDxf(dxf.temporary))
            return fail(exportFailure(dxf, exporter->getLastExportReport()));
        if (!exporter->exportGCode(gcode.temporary))
            return fail(exportFailure(gcode, exporter->getLastExportReport()));
    } catch (...) {
        qInfo().noquote() << "ControllerPipelineTwo:executePipeline() : Exception Found";
        if (failure)
            *failure = tr("The stitched picture could not be turned into a drawing.");
        return false;
    }
    for (PendingFile *file : {&dxf, &gcode}) {
        QString reason;
        if (!vx::replaceFile(file->temporary, file->target, &reason))
            return fail(vx::writeFailureText(file->target, reason));
        file->renamed = true;
    }
    return true;
}

#include "pipeline/ControllerPipelineTwo.h"

#include <QDebug>
#include <QFile>
#include <exception>

#include "io/OpVecToOutPullExport.h"
#include "pipeline/ModelPipelineTwo.h"
#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasInvertColors.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"

namespace {
constexpr double kBlurDeviation = 2.0;
constexpr int kOuterContoursOnly = 0; // RETR_EXTERNAL
constexpr double kEpsilon = 6.0;
constexpr int kZeroOffsetY = 400;

// An old file must not pass for the new one.
bool removeOld(const QString &path)
{
    return !QFile::exists(path) || QFile::remove(path);
}
} // namespace

ControllerPipelineTwo::ControllerPipelineTwo(ModelPipelineTwo *model) : QObject(nullptr), m_model(model) {}

ControllerPipelineTwo::~ControllerPipelineTwo() { delete m_model; }

bool ControllerPipelineTwo::executePipeline(cv::Mat image, QString folder, QString name)
{
    const QString dxfPath = folder + name + ".dxf";
    const QString gcodePath = folder + name + ".gcode";
    if (!removeOld(dxfPath) || !removeOld(gcodePath)) {
        qInfo().noquote() << "ControllerPipelineTwo:executePipeline() : cannot remove an earlier output in" << folder;
        return false;
    }

    try {
        // Fixed values first and the picture last, so each stage computes once.
        OpRasToRasBlur *blur = m_model->blur;
        blur->setActive(true);
        blur->setKernelDeviation(kBlurDeviation);
        blur->setInput(image);
        const cv::Mat blurred = blur->getOutputImage();

        OpRasToRasBinary *binary = m_model->binary;
        binary->setActive(true);
        binary->setInput(blurred);
        binary->calculateThresholdAutomatically();
        const cv::Mat blackWhite = binary->getOutputImage();

        OpRasToRasInvertColors *invert = m_model->invertColors;
        invert->setActive(true);
        invert->setInput(blackWhite);
        const cv::Mat inverted = invert->getOutputImage();

        // The contour finder turns a picture it cannot take into no contours
        // and only logs it; here that would pass for an empty board.
        if (!inverted.empty() && (inverted.depth() != CV_8U || (inverted.channels() != 3 && inverted.channels() != 4)))
            CV_Error(cv::Error::BadDepth, "contours need an 8-bit picture with three or four channels");

        // Forced on like the filters: a finder stored as off would write
        // empty files that look like a result.
        OpRasToVecFindAndApproxContours *contours = m_model->findContours;
        contours->setActive(true);
        contours->setRetrievalMode(kOuterContoursOnly);
        contours->setEpsilon(kEpsilon);
        contours->setInput(inverted);
        VxGraphicsElementSet detected = contours->getOutput();
        detected.detach();

        OpVecToOutPullExport *exporter = m_model->exportOperator;
        exporter->setInput(detected);
        exporter->setZeroOffsetY(kZeroOffsetY);
        // One file whatever the per-contour setting says.
        if (!exporter->exportDxf(dxfPath)) {
            qInfo().noquote() << "ControllerPipelineTwo:executePipeline() :"
                              << exporter->getLastExportReport().getMessage();
            return false;
        }
        if (!exporter->exportGCode(gcodePath)) {
            qInfo().noquote() << "ControllerPipelineTwo:executePipeline() :"
                              << exporter->getLastExportReport().getMessage();
            return false;
        }
    } catch (...) {
        qInfo().noquote() << "ControllerPipelineTwo:executePipeline() : Exception Found";
        return false;
    }
    return true;
}

#include "pipeline/ControllerPipeline.h"

// Saving the result: DXF, SVG or G-code through the export operator, or the
// raster layer as a picture, chosen by the file name's suffix.

#include <QDebug>
#include <QFileInfo>
#include <exception>
#include <opencv2/imgcodecs.hpp>
#include <vector>

#include "drawing/FailureText.h"
#include "drawing/SaveTarget.h"
#include "drawing/UserDialogs.h"
#include "io/OpVecToOutPullExport.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpInpToRasImage.h"

QString ControllerPipeline::defaultSaveFileName() const
{
    const QFileInfo image(m_model->getOpInpToRasImage()->getImagePath());
    const QString baseName = image.baseName();
    const QString lastFolder = m_model->getOpVecToOutPullExport()->getLastOutputFileSavePath();
    if (!lastFolder.isEmpty())
        return lastFolder + "/" + baseName;
    // QFileInfo of an empty path reports "." as its folder.
    return (image.filePath().isEmpty() ? QString() : image.path()) + "/" + baseName;
}

bool ControllerPipeline::writeRasterImage(const QString &path, QString *failure) const
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const std::string extension = "." + suffix.toStdString();
    // Encoded in memory and committed whole: a failed save leaves an earlier
    // file of that name as it was.
    std::vector<uchar> encoded;
    try {
        if (suffix.isEmpty() || !cv::haveImageWriter(extension)) {
            *failure = tr("The file type \"%1\" is not known. Please choose a name ending in .dxf, .svg, .gcode, "
                          ".jpg, .jpeg, .png or .bmp.")
                           .arg(suffix.isEmpty() ? QString() : "." + suffix);
            return false;
        }
        if (!cv::imencode(extension, m_rasterImage, encoded)) {
            *failure = tr("The image could not be encoded as \"%1\".").arg("." + suffix);
            return false;
        }
    } catch (const std::exception &e) {
        // The encoder's buffer is as large as the file: memory may run out.
        *failure = vx::isOutOfMemory(e) ? tr("The image could not be encoded as \"%1\": %2")
                                              .arg("." + suffix, vx::failureReason(e))
                                        : tr("The image could not be encoded as \"%1\".").arg("." + suffix);
        qWarning() << "ControllerPipeline: encoding" << path << "failed:" << e.what();
        return false;
    }
    return vx::writeFileWhole(path, reinterpret_cast<const char *>(encoded.data()), qint64(encoded.size()), failure);
}

void ControllerPipeline::showSaveFailure(const QString &path, const QString &reason) const
{
    qWarning().noquote() << "ControllerPipeline: could not save" << path << "-" << reason;
    QString text = tr("The file \"%1\" could not be saved.").arg(path);
    if (!reason.isEmpty())
        text += "\n" + reason;
    UserDialogs::instance()->warning(nullptr, tr("Warning"), text);
}

void ControllerPipeline::showExportFailure(const QString &path, const ExportReport &report) const
{
    // Written without what the format cannot hold: the file is there, so
    // "could not be saved" would send the user looking for a fault.
    if (report.getFailedFiles().isEmpty() && !report.getWrittenFiles().isEmpty()) {
        UserDialogs::instance()->warning(
            nullptr, tr("Warning"),
            tr("The file \"%1\" was saved, but not completely.").arg(path) + "\n" + report.getMessage());
        return;
    }
    showSaveFailure(path, report.getMessage());
}

void ControllerPipeline::saveImageAndGetPath()
{
    OpInpToRasImage *input = m_model->getOpInpToRasImage();
    OpVecToOutPullExport *exporter = m_model->getOpVecToOutPullExport();
    // The drawing, the export and the layers after a failed step are not
    // made from the picture: none of them is written as if it were.
    const QString failure = getChainFailure();
    if (!failure.isEmpty()) {
        UserDialogs::instance()->warning(nullptr, tr("Warning"),
                                         failure + "\n" + tr("The file was not saved."));
        return;
    }
    if (input->getOutputImage().empty() && exporter->getOutput().isEmpty()) {
        UserDialogs::instance()->warning(nullptr, tr("Warning"), tr("There is nothing to be saved!"));
        return;
    }

    QString selectedFilter = exporter->getLastOutputFileSavedSuffixType();
    if (selectedFilter.isEmpty())
        selectedFilter = "*.dxf";
    QString path = UserDialogs::instance()->getSaveFileName(nullptr, tr("Save File"), defaultSaveFileName(),
                                                            "*.dxf;;*.svg;;*.jpg;;*.jpeg;;*.png;;*.bmp",
                                                            &selectedFilter);
    if (path.isEmpty())
        return;
    // Dialogs here do not add the chosen filter's suffix to a bare name.
    if (QFileInfo(path).suffix().isEmpty() && selectedFilter.startsWith("*.") && selectedFilter.size() > 2)
        path += selectedFilter.mid(1);

    const QFileInfo chosen(path);
    const QString suffix = chosen.suffix().toLower();
    exporter->setLastOutputFileSavedSuffixType("*." + chosen.suffix());
    exporter->setLastOutputFileSavePath(chosen.path());

    try {
        if (suffix == "dxf") {
            const bool written = exporter->isSaveContoursIndividuallyForDxfExport() ? exporter->exportDxfPerContour(path)
                                                                                    : exporter->exportDxf(path);
            if (!written)
                showExportFailure(path, exporter->getLastExportReport());
        } else if (suffix == "svg") {
            // The scene must hold exactly the export layer while it is rendered.
            m_model->setVectorInViewIndex(3);
            m_model->setImageInViewIndex(0);
            if (!exporter->exportSvg(path, m_model->getScene()))
                showExportFailure(path, exporter->getLastExportReport());
        } else if (suffix == "gcode") {
            if (!exporter->exportGCode(path))
                showExportFailure(path, exporter->getLastExportReport());
        } else if (m_rasterImage.empty()) {
            UserDialogs::instance()->warning(
                nullptr, tr("Warning"),
                tr("There is no raster graphic (image) visible in the export operator. Please set a raster graphic "
                   "from the image layer visible for the export operator."));
        } else {
            QString failure;
            if (!writeRasterImage(path, &failure))
                showSaveFailure(path, failure);
        }
    } catch (const std::exception &e) {
        qWarning() << "ControllerPipeline: saving" << path << "failed:" << e.what();
        showSaveFailure(path, QString::fromLocal8Bit(e.what()));
    }
}

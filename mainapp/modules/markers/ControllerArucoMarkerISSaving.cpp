/*
 * Saves the stitched board as a picture file and turns it into G-code, each after cleaning up the
 * same picture. saveStitchedImage asks for a path, stores it in the model and hands over to
 * writeStitchedImage. writeStitchedImage reads that path back, builds a map of placed frames and a
 * background mask, runs the clean-up steps the model's switches ask for, and writes the file
 * whole. generateGCode runs a fixed clean-up (white background, markers and template details
 * removed) and passes the result to a one-use drawing pipeline. A failing step goes through
 * cleanUpStepFailed, which logs it and shows a warning, and the caller gets false.
 */
#include "modules/markers/ControllerArucoMarkerIS.h"

// Saving the cleaned stitched picture and generating G-code from it.

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <opencv2/imgcodecs.hpp>

#include "drawing/FailureText.h"
#include "drawing/SaveTarget.h"
#include "drawing/UserDialogs.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ControllerArucoMarkerISShared.h"
#include "modules/markers/ModelArucoMarkerIS.h"
#include "pipeline/ControllerPipelineTwo.h"
#include "pipeline/ModelPipelineTwo.h"

using markerscontroller::asBgr;
using markerscontroller::kBlack;
using markerscontroller::kWhite;

namespace markerscontroller {

} // namespace markerscontroller

// Logs the step and its reason, then shows one warning made of them with notDone on its own line.
// It always returns false, so callers can write return stepFailed(...) and pass the failure
// straight up.
bool ControllerArucoMarkerIS::cleanUpStepFailed(const QString &title, const QString &step, const QString &why,
                                                const QString &notDone)
{
    qWarning().noquote() << title << "-" << step << "failed:" << why;
    warn(title, tr("%1 failed: %2").arg(step, why) + '\n' + notDone);
    return false;
}

// Returns false when no stitched picture exists or the dialog is cancelled, and otherwise whatever
// writeStitchedImage returns. The dialog opens in the folder of the last saved path; if there is
// none, it uses the user's pictures folder, then the home folder.
bool ControllerArucoMarkerIS::saveStitchedImage()
{
    if (business->getStitchedImage().empty()) {
        warn(tr("No Stitched Image"), tr("Please create a stitched image before saving!"));
        return false;
    }
    // Nothing saved yet: not the folder of an empty path (the root).
    const QString saved = model->getStitchedImageSaveNameNPath();
    QString folder = saved.isEmpty() ? QString() : QFileInfo(saved).absolutePath();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QString chosenFilter;
    // The suggested name is folder and outputImageBaseName joined as they stand, with no separator
    // added here.
    QString path = UserDialogs::instance()->getSaveFileName(dialogParent(), tr("Save Stitched Image"),
                                                            folder + outputImageBaseName,
                                                            tr("*.jpg;;*.jpeg;;*.png;;*.bmp"), &chosenFilter);
    if (path.isEmpty())
        return false;
    // A name typed without an image suffix takes the chosen filter's.
    static const QStringList formats{"jpg", "jpeg", "png", "bmp"};
    // Pulls the suffix out of the chosen filter text: for "*.png" the first capture is "png".
    static const QRegularExpression filterSuffix(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = filterSuffix.match(chosenFilter);
    // Examples: "board" typed with the "*.png" filter becomes "board.png". "board.PNG" keeps its
    // name, because the suffix check ignores case. "board.tif" with "*.jpg" becomes
    // "board.tif.jpg".
    if (!formats.contains(QFileInfo(path).suffix().toLower()) && match.hasMatch() &&
        formats.contains(match.captured(1).toLower()))
        path += '.' + match.captured(1).toLower();
    // The path is stored before the write, so the model keeps it even when the write fails.
    // writeStitchedImage reads it back from the model rather than taking an argument.
    model->setStitchedImageSaveNameNPath(path);
    return writeStitchedImage();
}

// Returns false with a message on a template mismatch, a failed clean-up step or a failed write.
// It returns false silently on an empty picture.
bool ControllerArucoMarkerIS::writeStitchedImage()
{
    const QString path = model->getStitchedImageSaveNameNPath();
    const QFileInfo info(path);
    // ext picks the file format and base is the path without its suffix. "/a/b.JPG" gives ext
    // "jpg" and base "/a/b", so the file written is "/a/b.jpg". "/a/b" gives "/a/b.png".
    QString ext = info.suffix().toLower();
    QString base = path;
    if (ext.isEmpty())
        ext = "png"; // a name without a suffix is written as PNG
    else
        base.chop(info.suffix().size() + 1);

    // The save is refused when the model's chosen template differs from the one the business layer
    // holds. This message goes through the model's dialog-box text rather than warn.
    if (model->getSelectedTemplateIndex() != business->getSelectedTemplateIndex()) {
        model->setDialogBoxMessage(tr("Wrong template selected, Please select the correct template and try again"));
        return false;
    }
    const cv::Mat stitched = business->getStitchedImage();
    if (stitched.empty())
        return false;
    const QString title = tr("Save Stitched Image");
    const QString notSaved = tr("The stitched image was not saved.");
    // A step that fails (memory running out on a large board, above all)
    // stops the save: a picture without the clean-up asked for is not
    // written in its place.
    QString why;
    // Captures why by reference: each step writes its reason into why before stepFailed reads it.
    const auto stepFailed = [&](const QString &step) { return cleanUpStepFailed(title, step, why, notSaved); };
    const auto cleanAndWrite = [&]() -> bool {
        cv::Mat image = stitched;
        const bool white = model->getChangeSavedImageBGColor();
        cv::Mat map;
        cv::Mat mask;
        try {
            // Both calls can throw, for example when memory runs out. The catch turns that into a
            // failure of this step. The mask built here is passed to every later removal step.
            map = placedFramesMap(stitched);
            mask = createBackgroundMask(stitched, map, white);
        } catch (const std::exception &e) {
            why = BusinessArucoMarkerIS::failureReason(e);
            return stepFailed(tr("Finding the unscanned areas"));
        }
        // Removed markers and details are painted in the background colour chosen for the save.
        const cv::Scalar colour = white ? kWhite : kBlack;
        // The unscanned areas are repainted only when white is chosen; with black, no repaint
        // happens here.
        if (white && !changeBackgroundColor(image, map, kWhite, &why))
            return stepFailed(tr("Setting the unscanned areas to white"));
        if (model->getIsRemoveArucoMarkers() && !maskArucoMarkers(image, colour, mask, &why))
            return stepFailed(tr("Removing the position markers"));
        if (model->getIsRemoveTemplateDetails() && !removeTemplateDetails(image, colour, mask, &why))
            return stepFailed(tr("Removing the template details"));
        // Healing runs after the removals, with the same mask and background choice.
        if (model->getIsHealAndRemoveTemplateDetails() && !healRemovedDetails(image, mask, white, &why))
            return stepFailed(tr("Healing the unscanned and removed areas"));
        // Whole or not at all; what went wrong is shown, not only logged.
        const QString target = base + "." + ext;
        QString reason;
        bool outOfMemory = false;
        // writePictureWhole reports through reason and outOfMemory. Running out of memory is shown
        // like a failed step, with the not-saved note. Any other failure is shown through
        // writeFailureText, which names the target file.
        if (vx::writePictureWhole(target, image, &reason, ext, &outOfMemory))
            return true;
        if (outOfMemory) {
            why = reason;
            return stepFailed(title);
        }
        warn(title, vx::writeFailureText(target, reason));
        return false;
    };
    // The stitched board stays in the window whatever fails here.
    try {
        return cleanAndWrite();
    } catch (...) {
        // Anything thrown outside the inner catch, of any type, is turned into a reason and
        // reported like a failed step, so no exception leaves the save.
        why = vx::failureReason(std::current_exception());
        return stepFailed(title);
    }
}

// Unlike the save, this clean-up ignores the model's switches: the background is always white,
// markers and template details are always removed, and there is no healing. For "/out/board.gcode"
// the pipeline gets the folder "/out/" and the base name "board".
bool ControllerArucoMarkerIS::generateGCode()
{
    const cv::Mat stitched = business->getStitchedImage();
    if (stitched.empty()) {
        warn(tr("No Stitched Image"), tr("Please create a stitched image before generating!"));
        return false;
    }
    const QString path =
        UserDialogs::instance()->getSaveFileName(dialogParent(), tr("Save Gcode File"), QString(), tr("*.gcode"));
    if (path.isEmpty())
        return false;
    try {
        // Markers and details left in would become contours of the drawing.
        QString why;
        const auto stepFailed = [this, &why](const QString &step) {
            return cleanUpStepFailed(tr("Save Gcode File"), step, why, tr("The G-code was not generated."));
        };
        cv::Mat map;
        cv::Mat mask;
        try {
            map = placedFramesMap(stitched);
            // The mask is built for a white background, to match the white repaint below.
            mask = createBackgroundMask(stitched, map, true);
        } catch (const std::exception &e) {
            why = BusinessArucoMarkerIS::failureReason(e);
            return stepFailed(tr("Finding the unscanned areas"));
        }
        cv::Mat image = stitched;
        if (!changeBackgroundColor(image, map, kWhite, &why))
            return stepFailed(tr("Setting the unscanned areas to white"));
        if (!maskArucoMarkers(image, kWhite, mask, &why))
            return stepFailed(tr("Removing the position markers"));
        if (!removeTemplateDetails(image, kWhite, mask, &why))
            return stepFailed(tr("Removing the template details"));
        const QFileInfo info(path);
        // The chain is used once and deleted: it stores no settings and
        // leaves the scale factor to us.
        ControllerPipelineTwo chain(new ModelPipelineTwo(modelScaleFactor));
        QString failure;
        // asBgr gives the pipeline a three-channel picture. On failure, failure carries the
        // pipeline's reason into the warning.
        if (chain.executePipeline(asBgr(image), info.absolutePath() + "/", info.completeBaseName(), &failure))
            return true;
        warn(tr("Save Gcode File"), failure + '\n' + tr("The G-code was not generated."));
        return false;
    } catch (const std::exception &e) {
        qWarning() << "Cannot generate G-code:" << e.what();
        warn(tr("Save Gcode File"), tr("The G-code could not be generated: %1").arg(BusinessArucoMarkerIS::failureReason(e)));
        return false;
    }
}


#include "modules/markers/ControllerArucoMarkerIS.h"

// Clean-up of the stitched board: the background where no frame was placed,
// the marker squares, the template's printed details, and healing what was
// removed. Each works on a copy and replaces the picture only on success.

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ControllerArucoMarkerISShared.h"
#include "modules/markers/ModelArucoMarkerIS.h"

using markerscontroller::kBlack;
using markerscontroller::kWhite;

namespace {

// Runs one clean-up step; false, with the reason in *why, when it throws
// (memory running out on a large picture, above all).
template <typename Step> bool guarded(Step step, QString *why)
{
    try {
        return step();
    } catch (const std::exception &error) {
        if (why)
            *why = BusinessArucoMarkerIS::failureReason(error);
        return false;
    } catch (...) {
        if (why)
            *why = ControllerArucoMarkerIS::tr("an unknown error occurred.");
        return false;
    }
}

bool noPicture(QString *why)
{
    if (why)
        *why = ControllerArucoMarkerIS::tr("there is no picture.");
    return false;
}

} // namespace

cv::Mat ControllerArucoMarkerIS::placedFramesMap(const cv::Mat &stitched) const
{
    // The colour map is normalised to 8 bits: a pixel covered once where the
    // centre was covered many times may read 0 there. Only the run's own
    // weights say exactly where no frame was placed.
    const cv::Mat covered = business->getCoveredArea();
    if (!covered.empty() && covered.size() == stitched.size())
        return covered;
    return model->getWeightsBNWColorMapImage();
}

cv::Mat ControllerArucoMarkerIS::createBackgroundMask(const cv::Mat &image, const cv::Mat &map, bool white)
{
    cv::Mat w(image.size(), CV_8UC3, kWhite);
    cv::Mat b(image.size(), CV_8UC3, kBlack);
    if (white) {
        b.copyTo(w, map);
        return w;
    }
    w.copyTo(b, map);
    return b;
}

bool ControllerArucoMarkerIS::changeBackgroundColor(cv::Mat &image, const cv::Mat &map, const cv::Scalar &colour,
                                                    QString *why)
{
    return guarded(
        [&] {
            cv::Mat out(image.size(), CV_8UC3, colour);
            image.copyTo(out, map);
            image = out;
            return true;
        },
        why);
}

bool ControllerArucoMarkerIS::maskArucoMarkers(cv::Mat &image, const cv::Scalar &colour, cv::Mat &mask,
                                               QString *why) const
{
    const QVector<ModelArucoMarkerTemplate> templates = model->getTemplateList();
    const int index = model->getSelectedTemplateIndex();
    if (templates.isEmpty() || index < 0 || index >= templates.size())
        return maskArucoMarkers(image, ModelArucoMarkerTemplate(), colour, mask, why);
    // The squares follow the picture being cleaned, whatever size is set now.
    return maskArucoMarkers(image, rescaleTemplate(templates.at(index), image.cols, image.rows), colour, mask, why);
}

bool ControllerArucoMarkerIS::maskArucoMarkers(cv::Mat &image, const ModelArucoMarkerTemplate &board,
                                               const cv::Scalar &colour, cv::Mat &mask, QString *why)
{
    if (image.empty())
        return noPicture(why);
    return guarded(
        [&] {
            const int s = board.getMarkerSizeInPx() + 20;
            cv::Mat out = image.clone();
            const cv::Rect bounds(0, 0, out.cols, out.rows);
            const bool paintMask = !mask.empty() && mask.size() == out.size();
            for (const cv::Point_<float> &p : board.getArucoMarkerPositionList()) {
                const cv::Rect square(static_cast<int>(p.x) - 10, static_cast<int>(p.y) - 10, s, s);
                const cv::Rect inside = square & bounds;
                if (inside.empty())
                    continue;
                out(inside).setTo(colour);
                if (paintMask)
                    mask(inside).setTo(colour);
            }
            image = out;
            return true;
        },
        why);
}

bool ControllerArucoMarkerIS::removeTemplateDetails(cv::Mat &image, const cv::Scalar &colour, cv::Mat &mask,
                                                    QString *why)
{
    if (image.empty())
        return noPicture(why);
    return guarded(
        [&] {
            const int w = image.cols * 20 / 100;
            const int h = image.rows * 2 / 100;
            cv::Mat out = image.clone();
            if (w > 0 && h > 0) {
                const bool paintMask = !mask.empty() && mask.size() == out.size();
                for (const cv::Point corner : {cv::Point(0, 0), cv::Point(out.cols - w, 0),
                                               cv::Point(0, out.rows - h), cv::Point(out.cols - w, out.rows - h)}) {
                    const cv::Rect strip(corner, cv::Size(w, h));
                    out(strip).setTo(colour);
                    if (paintMask)
                        mask(strip).setTo(colour);
                }
            }
            image = out;
            return true;
        },
        why);
}

bool ControllerArucoMarkerIS::healRemovedDetails(cv::Mat &image, cv::Mat mask, bool whiteBackground, QString *why)
{
    return guarded(
        [&] {
            if (!whiteBackground)
                cv::bitwise_not(mask, mask);
            cv::Mat gray;
            if (mask.channels() == 1)
                gray = mask;
            else
                cv::cvtColor(mask, gray, cv::COLOR_BGR2GRAY);
            cv::Mat out;
            cv::inpaint(image.clone(), gray, out, 3.0, cv::INPAINT_TELEA);
            image = out;
            return true;
        },
        why);
}

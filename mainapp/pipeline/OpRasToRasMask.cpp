/*
 * Implements the mask stage. Each input goes out unchanged on the preview, then is cut to the
 * polygon of four draggable corners and published on the output. rebuildMask creates the corner
 * points and their polygon whenever the input's size differs from the last input, so a new size
 * resets the mask to the whole picture. The element set replaced by a rebuild is kept until the
 * following rebuild, because scene items may still refer to it. addToScene draws the chosen
 * picture and a frame of the picture's size, and, while the stage is active, the mask's
 * interactive items.
 */
#include "pipeline/OpRasToRasMask.h"

#include <QCoreApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QSettings>
#include <opencv2/imgproc.hpp>

#include "settings/AppSettings.h"
#include "drawing/MatImage.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"
#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxGraphicsElementMaskPolygon.h"

namespace {
constexpr const char *kActiveKey = "rectMaskActive";

// Two empty pictures are alike; an empty one differs from any other.
bool sameSize(const cv::Mat &a, const cv::Mat &b)
{
    // Example: an empty input after a 640x480 one counts as a new size, so the mask is rebuilt
    // with all four corners at (0,0).
    if (a.empty() || b.empty())
        return a.empty() == b.empty();
    // MatSize equality compares the number of dimensions and every extent.
    return a.size == b.size;
}
} // namespace

OpRasToRasMask::OpRasToRasMask(const QString &name) : OpRasToRas(name)
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    // Defaults to on when the key is missing, read the same way as in loadSettings.
    m_active->resetValue(vx::storedBool(settings, kActiveKey, true));
}

OpRasToRasMask::~OpRasToRasMask()
{
    // A drag or a queued recompute that still holds the mask finds it gone.
    endLifetime();
    if (persistsSettings())
        saveSettings();
    // Both sets are owned here: the current mask and the one the last rebuild replaced.
    vx::deleteElementSet(m_maskElements);
    vx::deleteElementSet(m_droppedMaskElements);
}

void OpRasToRasMask::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    m_active->resetValue(vx::storedBool(settings, kActiveKey, true));
}

void OpRasToRasMask::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(kActiveKey, isActive());
}

void OpRasToRasMask::setShowInputImage(bool showInputImage) { m_showInputImage = showInputImage; }

VxGraphicsElementSet OpRasToRasMask::getMaskElements() const { return m_maskElements; }

void OpRasToRasMask::refresh() { reprocess(); }

void OpRasToRasMask::rebuildMask(int width, int height)
{
    // Frees the mask replaced two rebuilds ago. The current mask becomes the replaced one, so its
    // scene items stay valid until the next redraw.
    vx::deleteElementSet(m_droppedMaskElements);
    m_droppedMaskElements = m_maskElements;
    m_maskElements.clear();
    m_maskPoints.clear();

    // Corners lie on the outer edges, one past the last pixel: for 640x480 they are (0,0),
    // (640,0), (640,480), (0,480), the exact list applyMask treats as the whole picture.
    const QPointF corners[] = {QPointF(0, 0), QPointF(width, 0), QPointF(width, height), QPointF(0, height)};
    for (const QPointF &corner : corners) {
        auto *point = new VxGraphicsElementMaskPoint(corner, this);
        m_maskPoints.append(point);
        m_maskElements.insert(point->getId(), point);
    }
    // A closed, opaque blue, 1 px polygon built over the same four point objects that are stored
    // in m_maskPoints.
    auto *polygon = new VxGraphicsElementMaskPolygon(m_maskPoints, true, QColor(0, 0, 255, 255), 1.0);
    m_maskElements.insert(polygon->getId(), polygon);
}

std::vector<cv::Point> OpRasToRasMask::cornerPixels() const
{
    std::vector<cv::Point> corners;
    corners.reserve(static_cast<std::size_t>(m_maskPoints.size()));
    for (const VxGraphicsElementMaskPoint *point : m_maskPoints) {
        const QPointF p = point->getPosition();
        // Truncation towards zero: 12.9 becomes 12 and -0.7 becomes 0.
        corners.emplace_back(static_cast<int>(p.x()), static_cast<int>(p.y()));
    }
    return corners;
}

cv::Mat OpRasToRasMask::applyMask(const cv::Mat &image, const std::vector<cv::Point> &corners)
{
    // Corners on the picture's own corners keep every pixel: the picture
    // itself goes on, not a copy of it.
    const std::vector<cv::Point> whole{{0, 0}, {image.cols, 0}, {image.cols, image.rows}, {0, image.rows}};
    if (corners == whole)
        return image;
    cv::Mat mask(image.size(), CV_8UC1, cv::Scalar(0));
    const std::vector<std::vector<cv::Point>> contours{corners};
    // The polygon is filled with its outline included. Mask pixels at 255 mark what copyTo keeps,
    // and everything else keeps result's initial value.
    cv::drawContours(mask, contours, 0, cv::Scalar(255), cv::FILLED, cv::LINE_8);
    cv::Mat result(image.size(), CV_8UC3, cv::Scalar(255, 255, 255));
    // Another image type makes copyTo start over from a zeroed picture of that type.
    image.copyTo(result, mask);
    return result;
}

void OpRasToRasMask::setInput(const cv::Mat &input)
{
    // Only a change of size resets the corners; a new picture of the same size keeps the user's
    // mask.
    if (!sameSize(input, m_lastInput))
        rebuildMask(input.cols, input.rows);
    // Stored before the preview goes out: its subscriber draws the mask over this picture.
    m_lastInput = input;
    const quint64 run = currentRun();
    m_previewImage->onNext(input);
    if (run != currentRun())
        return; // a subscriber started a newer run, which has published already
    const std::vector<cv::Point> corners = cornerPixels();
    processInput(
        input, [&corners](const cv::Mat &in) { return applyMask(in, corners); }, PublishTo::OutputOnly);
}

void OpRasToRasMask::addToScene(QGraphicsScene *scene, int z)
{
    if (!scene)
        return;
    m_lastItem = vx::addImageToScene(scene, displayImage(m_showInputImage), z);
    // An empty input gets no frame.
    if (m_lastInput.rows > 0 && m_lastInput.cols > 0) {
        auto *outline = new QGraphicsRectItem(0, 0, m_lastInput.cols, m_lastInput.rows);
        // One z step above the picture, so the picture does not cover the frame.
        outline->setZValue(z + 1);
        scene->addItem(outline);
    }
    if (!isActive())
        return;
    // Iterates over a copy, so the loop keeps its elements even if m_maskElements is replaced
    // while items are added.
    const VxGraphicsElementSet elements = m_maskElements;
    for (VxGraphicsElement *element : elements)
        if (element && element->isVisible())
            element->addInteractiveItemsToScene(scene, z);
}

QString OpRasToRasMask::getStepTitle() const { return QCoreApplication::translate("Operator", "The mask step"); }

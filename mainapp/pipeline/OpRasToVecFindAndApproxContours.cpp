/*
 * Implements contour detection. The input is turned grey, and OpenCV finds its contours and
 * simplifies them. Each resulting polygon of three or more vertices becomes one point element per
 * vertex plus one closed polygon element over those points. Every parameter lives in a
 * BehaviorSubject that is loaded from and saved to fixed settings keys, and most setters publish
 * the value and rerun process. process records the failure text, hands the new set to the base
 * class for ownership, publishes it as output and, unless sending is manual, forwards it to the
 * drawing editor. Changes to the detect-point options only republish the current set.
 */
#include "pipeline/OpRasToVecFindAndApproxContours.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>
#include <opencv2/imgproc.hpp>

#include "drawing/FailureText.h"
#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "options/ControllerOptions.h"

namespace {
constexpr const char *kActiveKey = "FindAndApproxContoursActive";
constexpr const char *kRetrievalModeKey = "FindAndApproxContoursRetrievalModeV2_0_3";
constexpr const char *kApproximationMethodKey = "FindAndApproxContoursApproximationMethod";
constexpr const char *kEpsilonKey = "FindAndApproxContoursEpsilon";
constexpr const char *kClosedKey = "FindAndApproxContoursClosed";
constexpr const char *kLineThicknessKey = "FindAndApproxContours_LineThicknessForAllContours";
constexpr const char *kRedKey = "FindAndApproxContoursColorForAllContoursRed";
constexpr const char *kGreenKey = "FindAndApproxContoursColorForAllContoursGreen";
constexpr const char *kBlueKey = "FindAndApproxContoursColorForAllContoursBlue";
constexpr const char *kSendManuallyKey = "OutputBehaviorSendManually";

constexpr int kDefaultRetrievalMode = 1;       // RETR_LIST: all contours
constexpr int kDefaultApproximationMethod = 3; // CHAIN_APPROX_TC89_KCOS
// The dock's ranges: two retrieval modes, four methods, epsilon 0..99 px,
// thickness 0..10.
constexpr int kMaxRetrievalMode = 1;
constexpr int kMaxApproximationMethod = 3;
constexpr double kMaxEpsilon = 99.0;
constexpr double kMaxLineThickness = 10.0;

// The approximated polygons, one after the other: polygon i ends before
// vertices[ends[i]]. One buffer instead of one vector per polygon.
struct Polygons {
    // The vertices of every polygon, stored back to back.
    std::vector<cv::Point> vertices;
    // The exclusive end index of each polygon in vertices; polygon i starts at the previous end,
    // or at 0. Example: a triangle followed by a quadrilateral gives 7 vertices and ends {3, 7}.
    std::vector<std::size_t> ends;
};

// The OpenCV part of the detection: the polygons with at least three
// vertices. Throws cv::Exception for an image that is not 8-bit with three
// or four channels, or for an index OpenCV does not know.
Polygons findPolygons(const cv::Mat &image, int retrievalMode, int approximationMethod, double epsilon, bool closed)
{
    // The edge stage delivers three equal channels, so the weights do not matter.
    cv::Mat grey;
    cv::cvtColor(image, grey, cv::COLOR_RGB2GRAY);
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    // findContours treats every non-zero grey pixel as foreground. The stored method index 0..3 is
    // shifted by one onto OpenCV's modes 1..4, from CHAIN_APPROX_NONE to CHAIN_APPROX_TC89_KCOS.
    // The retrieval index is passed unchanged, so 0 means RETR_EXTERNAL and 1 means RETR_LIST. The
    // hierarchy is not read afterwards.
    cv::findContours(grey, contours, hierarchy, retrievalMode, approximationMethod + 1, cv::Point(0, 0));

    Polygons polygons;
    // Reserves one end per contour at most; skipped contours leave part of the room unused.
    polygons.ends.reserve(contours.size());
    // Reused for every contour, because approxPolyDP overwrites its contents each time.
    std::vector<cv::Point> approximation;
    for (const std::vector<cv::Point> &contour : contours) {
        // epsilon is the largest distance, in pixels, that the simplified outline may stray from
        // the contour.
        cv::approxPolyDP(contour, approximation, epsilon, closed);
        if (approximation.size() < 3) // specks and hair lines make no polygon
            continue;
        polygons.vertices.insert(polygons.vertices.end(), approximation.begin(), approximation.end());
        // The end is taken after appending, so ends[i] equals the buffer size once polygon i is
        // complete.
        polygons.ends.push_back(polygons.vertices.size());
    }
    return polygons;
}
} // namespace

OpRasToVecFindAndApproxContours::OpRasToVecFindAndApproxContours(const QString &name)
    : OpRasToVec(name),
      m_retrievalMode(std::make_unique<rx::BehaviorSubject<int>>(kDefaultRetrievalMode)),
      m_approximationMethod(std::make_unique<rx::BehaviorSubject<int>>(kDefaultApproximationMethod)),
      m_epsilon(std::make_unique<rx::BehaviorSubject<double>>(3.0)),
      m_closed(std::make_unique<rx::BehaviorSubject<bool>>(true)),
      m_lineThickness(std::make_unique<rx::BehaviorSubject<double>>(1.0)),
      m_lineColor(std::make_unique<rx::BehaviorSubject<QColor>>(QColor(255, 0, 0, 255))),
      m_sendManually(std::make_unique<rx::BehaviorSubject<bool>>(false))
{
    // Runs after every subject above exists, replacing the initial values with the stored ones.
    loadSettings();
    // The detected points are drawn with the options' size and behaviour:
    // republishing the same set makes its subscribers draw it anew.
    ControllerOptions *options = ControllerOptions::instance();
    m_optionsSubscriptions << options->getObservableDetectPointCircleSize().subscribe(
        [this](const int &) { setOutput(getOutput()); });
    m_optionsSubscriptions << options->getObservableDetectPointIgnoreTransformation().subscribe(
        [this](const bool &) { setOutput(getOutput()); });
}

OpRasToVecFindAndApproxContours::~OpRasToVecFindAndApproxContours()
{
    // Saved before unsubscribing. persistsSettings is off for throw-away chains, which must not
    // overwrite the shared keys.
    if (persistsSettings())
        saveSettings();
    // After unsubscribing, option changes no longer call setOutput on this object.
    for (const rx::Subscription &subscription : qAsConst(m_optionsSubscriptions))
        subscription.unsubscribe();
}

void OpRasToVecFindAndApproxContours::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    m_active->resetValue(vx::storedBool(settings, kActiveKey, true));
    // Each call names the key and its default and, for numbers, the bounds taken from the dock's
    // ranges above.
    m_retrievalMode->resetValue(
        vx::storedInt(settings, kRetrievalModeKey, kDefaultRetrievalMode, 0, kMaxRetrievalMode));
    m_approximationMethod->resetValue(
        vx::storedInt(settings, kApproximationMethodKey, kDefaultApproximationMethod, 0, kMaxApproximationMethod));
    m_epsilon->resetValue(vx::storedDouble(settings, kEpsilonKey, 3, 0.0, kMaxEpsilon));
    m_closed->resetValue(vx::storedBool(settings, kClosedKey, true));
    m_lineThickness->resetValue(vx::storedDouble(settings, kLineThicknessKey, 1, 0.0, kMaxLineThickness));
    const int blue = vx::storedInt(settings, kBlueKey, 0, 0, 255);
    const int green = vx::storedInt(settings, kGreenKey, 0, 0, 255);
    const int red = vx::storedInt(settings, kRedKey, 255, 0, 255);
    // Alpha is always 255; only red, green and blue are stored.
    m_lineColor->resetValue(QColor(red, green, blue, 255));
    m_sendManually->resetValue(vx::storedBool(settings, kSendManuallyKey, false));
}

void OpRasToVecFindAndApproxContours::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(kActiveKey, isActive());
    settings.setValue(kRetrievalModeKey, getRetrievalMode());
    settings.setValue(kApproximationMethodKey, getApproximationMethod());
    settings.setValue(kEpsilonKey, getEpsilon());
    settings.setValue(kClosedKey, isClosed());
    settings.setValue(kLineThicknessKey, getLineThickness());
    // The colour is saved as three 0..255 components, without alpha.
    const QColor color = getLineColor();
    settings.setValue(kRedKey, color.red());
    settings.setValue(kGreenKey, color.green());
    settings.setValue(kBlueKey, color.blue());
    settings.setValue(kSendManuallyKey, isSendManually());
}

int OpRasToVecFindAndApproxContours::getRetrievalMode() const { return m_retrievalMode->getValue(); }
int OpRasToVecFindAndApproxContours::getApproximationMethod() const { return m_approximationMethod->getValue(); }
double OpRasToVecFindAndApproxContours::getEpsilon() const { return m_epsilon->getValue(); }
bool OpRasToVecFindAndApproxContours::isClosed() const { return m_closed->getValue(); }
double OpRasToVecFindAndApproxContours::getLineThickness() const { return m_lineThickness->getValue(); }
QColor OpRasToVecFindAndApproxContours::getLineColor() const { return m_lineColor->getValue(); }
bool OpRasToVecFindAndApproxContours::isSendManually() const { return m_sendManually->getValue(); }

rx::Observable<int> OpRasToVecFindAndApproxContours::getObservableRetrievalMode() const
{
    return m_retrievalMode->observable();
}
rx::Observable<int> OpRasToVecFindAndApproxContours::getObservableApproximationMethod() const
{
    return m_approximationMethod->observable();
}
rx::Observable<double> OpRasToVecFindAndApproxContours::getObservableEpsilon() const { return m_epsilon->observable(); }
rx::Observable<double> OpRasToVecFindAndApproxContours::getObservableLineThickness() const
{
    return m_lineThickness->observable();
}
rx::Observable<QColor> OpRasToVecFindAndApproxContours::getObservableLineColor() const
{
    return m_lineColor->observable();
}
rx::Observable<bool> OpRasToVecFindAndApproxContours::getObservableSendManually() const
{
    return m_sendManually->observable();
}

void OpRasToVecFindAndApproxContours::setActive(bool active)
{
    // For an equal value nothing is published and nothing is detected again.
    if (active == isActive())
        return;
    m_active->onNext(active);
    process();
}

void OpRasToVecFindAndApproxContours::setRetrievalMode(int mode)
{
    if (mode == getRetrievalMode())
        return;
    m_retrievalMode->onNext(mode);
    process();
}

void OpRasToVecFindAndApproxContours::setApproximationMethod(int method)
{
    if (method == getApproximationMethod())
        return;
    m_approximationMethod->onNext(method);
    process();
}

void OpRasToVecFindAndApproxContours::setEpsilon(double epsilon)
{
    // No equality check: setting the same epsilon still publishes and detects again.
    m_epsilon->onNext(epsilon);
    process();
}

void OpRasToVecFindAndApproxContours::setLineThickness(double thickness)
{
    m_lineThickness->onNext(thickness);
    process();
}

void OpRasToVecFindAndApproxContours::setLineColor(QColor color)
{
    m_lineColor->onNext(color);
    process();
}

// Neither detects nor sends. A set detected while manual sending was on stays unsent until
// sendToDrawing is called.
void OpRasToVecFindAndApproxContours::setSendManually(bool sendManually) { m_sendManually->onNext(sendManually); }

void OpRasToVecFindAndApproxContours::setInput(const cv::Mat &image)
{
    // An empty image makes process publish an empty set with no failure.
    m_inputImage = image;
    process();
}

void OpRasToVecFindAndApproxContours::sendToDrawing()
{
    // The empty set of a failed detection would replace the drawing.
    if (getFailure().isEmpty())
        setSentOutput(getOutput());
}

VxGraphicsElementSet OpRasToVecFindAndApproxContours::detect() const
{
    // Called before the try block below: if OpenCV throws here, no element exists yet that would
    // need freeing.
    const Polygons polygons =
        findPolygons(m_inputImage, getRetrievalMode(), getApproximationMethod(), getEpsilon(), isClosed());
    const QColor color = getLineColor();
    const double thickness = getLineThickness();

    VxGraphicsElementSet set;
    // One entry per vertex plus one per polygon. For ends {3, 7} that is 7 points and 2 polygons,
    // so 9 entries.
    set.reserve(static_cast<int>(polygons.vertices.size() + polygons.ends.size()));
    try {
        QList<VxGraphicsElementPoint *> points;
        std::size_t begin = 0;
        for (const std::size_t end : polygons.ends) {
            // Emptied without giving its buffer back: one buffer for all polygons.
            points.erase(points.begin(), points.end());
            // end - begin is this polygon's vertex count, for example 4 for the second polygon of
            // ends {3, 7}.
            points.reserve(static_cast<int>(end - begin));
            for (; begin < end; ++begin) {
                const cv::Point &vertex = polygons.vertices[begin];
                auto *point = new VxGraphicsElementPoint(QPointF(vertex.x, vertex.y));
                set.insert(point->getId(), point);
                points.append(point);
            }
            // Always closed: the closed flag only steers the approximation.
            auto *shape = new VxGraphicsElementPolygon(points, true, color, thickness, false, QString(), QString());
            set.insert(shape->getId(), shape);
        }
    } catch (...) {
        vx::deleteElementSet(set);
        throw;
    }
    return set;
}

void OpRasToVecFindAndApproxContours::process()
{
    VxGraphicsElementSet set;
    QString failure;
    // When the stage is inactive or has no input, the set stays empty and the failure is cleared.
    if (isActive() && !m_inputImage.empty()) {
        // An image OpenCV cannot take (one channel, 16 bits) or memory
        // running out: the detection failed, which no set may pass for.
        try {
            set = detect();
        } catch (const std::exception &e) {
            // The log gets the full error text; the user sees the shorter reason through
            // setFailure.
            logFailure(e);
            failure = vx::failureReason(e);
        }
    }
    // The failure is set before the output goes out, so the output's subscribers and sendToDrawing
    // below see the failure that belongs to this set.
    setFailure(failure);
    // Adopted before publishing, so that if a subscriber starts a newer run during the
    // publication, this set can be given up too. An empty set is not adopted.
    adoptElementSet(set);
    setOutput(set);
    // While manual sending is on, the sent elements keep their previous set until sendToDrawing is
    // called.
    if (!isSendManually())
        sendToDrawing();
}

void OpRasToVecFindAndApproxContours::addToScene(QGraphicsScene *scene, int z)
{
    const VxGraphicsElementSet set = getOutput();
    // Null entries are skipped.
    for (VxGraphicsElement *element : set)
        if (element)
            element->addStaticItemsToScene(scene, z);
}

QString OpRasToVecFindAndApproxContours::getStepTitle() const { return QCoreApplication::translate("Operator", "The contour step"); }

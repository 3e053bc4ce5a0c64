#include "drawing/ViewRulerView.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QLocale>
#include <QPen>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "drawing/ModelScaleFactor.h"
#include "drawing/ViewGraphicsViewVX.h"

namespace {

QPen rulerPen(const QColor &color, int width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

bool finitePositive(double v) { return std::isfinite(v) && v > 0.0; }

// No sane view ever needs this many ticks; past it the range is beyond the
// resolution of a double and the ruler gives up instead of stalling.
constexpr double kMaxTicksPerSide = 100000.0;

// Multiples k·step for k in [first, last], counted by an integer index so
// that a k beyond the precision of a double still ends the walk.
void insertMultiples(std::set<double> &values, double first, double last, double step, double sign)
{
    if (!(last >= first) || last - first > kMaxTicksPerSide)
        return;
    const long n = static_cast<long>(last - first) + 1;
    for (long i = 0; i < n; ++i)
        values.insert(sign * (first + static_cast<double>(i)) * step);
}

} // namespace

ViewRulerView::ViewRulerView(ModelScaleFactor *scaleFactor, ViewGraphicsViewVX *view, int side, QWidget *parent)
    : QGraphicsView(parent), m_scene(nullptr), m_side(side), m_graphicsView(view), m_scaleFactor(scaleFactor)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    m_thickness = rulerThickness(screen ? screen->geometry().height() : 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (isVertical())
        setFixedWidth(m_thickness);
    else
        setFixedHeight(m_thickness);

    // Left and top rulers grow away from the view, into negative coordinates.
    if (m_side == 1 || m_side == 2) {
        m_majorTickLength = -m_majorTickLength;
        m_minorTickLength = -m_minorTickLength;
        m_horizontalLabelOffset = -height();
        m_verticalLabelOffset = -width();
    }

    m_scene = new QGraphicsScene();
    setScene(m_scene);

    if (!view)
        return;
    m_subscriptions.push_back(view->getObservableVisibleSceneRect().subscribe([this](const QRectF &rect) {
        m_visibleRect = rect;
        updateRuler();
    }));
    m_subscriptions.push_back(
        view->getObservableMouseMovePosition().subscribe([this](const QPointF &pos) { drawCursorMarker(pos); }));
    m_subscriptions.push_back(view->getObservableScaleFactor().subscribe([this](const double &value) {
        m_scaleFactorValue = value;
        updateRuler();
    }));
    m_subscriptions.push_back(view->getObservableExportUnit().subscribe([this](const int &) {
        if (m_scaleFactor)
            m_unitFactor = m_scaleFactor->getExportUnitFactor();
        updateRuler();
    }));
}

ViewRulerView::~ViewRulerView()
{
    for (const auto &subscription : m_subscriptions)
        subscription.unsubscribe();
    m_subscriptions.clear();
    setScene(nullptr);
    delete m_scene;
}

int ViewRulerView::rulerThickness(int screenHeight) { return screenHeight > 1080 ? 30 : 20; }

double ViewRulerView::roundToNiceStep(double x, int n)
{
    // Inside these bounds every power of ten below stays a normal double, so
    // both loops end; zero, negatives and NaN fail the test too.
    if (!(x >= 1e-300 && x <= 1e300) || n <= 0)
        return 0.0;
    // Powers of ten only ever multiply or divide (1e-5 is not exact, 1e5 is),
    // so a step that went through one round comes back unchanged.
    const auto shift = [](double v, int p) { return p >= 0 ? v * std::pow(10.0, p) : v / std::pow(10.0, -p); };
    int p = 0;
    double a = x;
    while (a < n) {
        ++p;
        a = shift(x, p);
    }
    while (a > 10.0 * n) {
        --p;
        a = shift(x, p);
    }
    double rest = std::fmod(a, n);
    // A rounding error just below a multiple still counts as that multiple.
    if (n - rest <= a * 1e-12)
        rest -= n;
    return shift(a - rest, -p);
}

QList<double> ViewRulerView::calculateTicks(double low, double high, int count)
{
    if (!(std::isfinite(low) && std::isfinite(high) && high > low) || count < 1)
        return {};
    const double step = roundToNiceStep(roundToNiceStep(roundToNiceStep((high - low) / count, 5), 2), 5);
    if (!finitePositive(step))
        return {};

    std::set<double> values;
    if ((low <= 0.0 && 0.0 <= high) || (0.0 < low && low < step) || (high < 0.0 && -high < step))
        values.insert(0.0);
    // The same multiples a walk from 0 would give, started at the first
    // visible one: one step below low up to the first one beyond high.
    if (high > 0.0)
        insertMultiples(values, std::max(1.0, std::ceil(low / step) - 1.0), std::floor(high / step) + 1.0, step, 1.0);
    if (low < 0.0)
        insertMultiples(values, std::max(1.0, std::ceil(-high / step) - 1.0), std::floor(-low / step) + 1.0, step,
                        -1.0);

    QList<double> ticks;
    ticks.reserve(static_cast<int>(values.size()));
    for (double v : values)
        ticks.append(v);
    return ticks;
}

int ViewRulerView::minorTickCount(double majorStep)
{
    double l = std::abs(majorStep);
    if (!(l >= 1e-300 && l <= 1e300))
        return 0;
    while (l <= 1.0)
        l *= 10.0;
    while (l > 10.0)
        l /= 10.0;
    // 2.0000000000000004 is a step of 2: one minor tick, not two.
    return static_cast<int>(std::lround(l)) - 1;
}

QString ViewRulerView::tickLabel(double value)
{
    // The user's decimal separator; group separators would crowd the ticks.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 6);
}

bool ViewRulerView::isDrawable(double scaleFactor, double unitFactor, double extent)
{
    return finitePositive(scaleFactor) && finitePositive(unitFactor) && finitePositive(extent) &&
           finitePositive(scaleFactor / unitFactor);
}

void ViewRulerView::updateRuler()
{
    if (!m_graphicsView || m_visibleRect.height() == 0.0) {
        clearRuler();
        return;
    }
    drawRuler(m_visibleRect);
}

void ViewRulerView::clearRuler()
{
    m_cursorMarker = nullptr;
    m_drawn = false;
    m_scene->clear();
}

void ViewRulerView::drawRuler(QRectF rect)
{
    clearRuler();
    // From here on, "along" is x for a horizontal ruler and y for a vertical one.
    const bool vertical = isVertical();
    m_viewScale = vertical ? m_graphicsView->transform().m22() : m_graphicsView->transform().m11();
    const double scale = m_viewScale;
    const double sf = m_scaleFactorValue;
    const double uf = m_unitFactor;
    const double start = vertical ? rect.y() : rect.x();
    const double extent = vertical ? rect.height() : rect.width();
    if (!isDrawable(sf, uf, extent) || !std::isfinite(scale))
        return;

    const double T = m_thickness;
    const double across = m_side == 1 || m_side == 2 ? -T : 0.0;
    const QWidget *port = m_graphicsView->viewport();
    const int count = static_cast<int>((vertical ? port->height() : port->width()) * 0.005 + 1);
    const QList<double> ticks = calculateTicks(sf * start / uf, sf * (start + extent) / uf, count);
    m_scene->setSceneRect(alongAcross(start - T, extent + 2 * T, across, T));

    const QPen pen = rulerPen(Qt::black, 1);
    const double perUnit = scale / (sf / uf);
    int minorCount = 0;
    double minorSpacing = 0.0;
    if (ticks.size() >= 2) {
        minorCount = minorTickCount(ticks[1] - ticks[0]);
        minorSpacing = std::abs((ticks[1] - ticks[0]) / (minorCount + 1) * perUnit);
    }
    // The vertical ruler shows one pixel more at its top.
    const double shownFrom = vertical ? start * scale - 1 : start * scale;
    const double shownTo = vertical ? shownFrom + extent * scale : (start + extent) * scale;
    for (double v : ticks) {
        const double p = v * perUnit;
        addLabel(tickLabel(v), p, shownFrom, shownTo);
        m_scene->addLine(tickLine(p, m_majorTickLength), pen);
        for (int j = 1; j <= minorCount; ++j)
            m_scene->addLine(tickLine(p + j * minorSpacing, m_minorTickLength), pen);
    }
    m_drawn = true;

    setSceneRect(alongAcross(shownFrom, extent * scale, across, T));
    viewport()->update();
}

QLineF ViewRulerView::tickLine(double at, double length) const
{
    return isVertical() ? QLineF(0, at, length, at) : QLineF(at, 0, at, length);
}

QRectF ViewRulerView::alongAcross(double from, double length, double acrossFrom, double acrossLength) const
{
    return isVertical() ? QRectF(acrossFrom, from, acrossLength, length)
                        : QRectF(from, acrossFrom, length, acrossLength);
}

double ViewRulerView::labelStart(double tick, double length, double shownFrom, double shownTo)
{
    if (tick >= shownFrom && tick + length <= shownTo)
        return tick;
    if (tick - length >= shownFrom && tick <= shownTo)
        return tick - length;
    return std::numeric_limits<double>::quiet_NaN();
}

void ViewRulerView::addLabel(const QString &text, double tick, double shownFrom, double shownTo)
{
    // A label cut at the ruler's end would misread: "-40" shows as "40".
    // It sits after its tick, or before it near the far end, or is left out.
    auto *label = new QGraphicsTextItem(text);
    const double start = labelStart(tick, label->boundingRect().width(), shownFrom, shownTo);
    if (!std::isfinite(start)) {
        delete label;
        return;
    }
    m_scene->addItem(label);
    if (isVertical()) {
        // Reads upwards: its first letter at the lower end of its stretch.
        label->setRotation(-90);
        label->setPos(m_verticalLabelOffset, start + label->boundingRect().width());
    } else {
        label->setPos(start, m_horizontalLabelOffset);
    }
}

void ViewRulerView::drawCursorMarker(QPointF position)
{
    if (!m_drawn)
        return;
    const QLineF line = tickLine((isVertical() ? position.y() : position.x()) * m_viewScale, m_majorTickLength);
    if (m_cursorMarker) {
        m_cursorMarker->setLine(line);
    } else {
        m_cursorMarker = m_scene->addLine(line, rulerPen(Qt::red, 2));
        m_cursorMarker->setZValue(1);
    }
    viewport()->update();
}

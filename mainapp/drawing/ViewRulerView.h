#pragma once
// A ruler strip beside a graphics view (side 1 left, 2 top, 3 right, 4
// bottom): major ticks with values in the scale factor's export unit, minor
// ticks between them and a red marker at the mouse. Follows the view's
// visible rectangle, zoom, scale factor and unit through their streams.
// Draws nothing while the factors or the visible range along it are not
// finite and positive, so bad input can never make it loop. Owns its scene;
// knows the view and the scale factor but owns neither.

#include <QGraphicsView>
#include <QList>
#include <QLineF>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <vector>

#include "rx/Rx.h"

class QGraphicsLineItem;
class QGraphicsScene;
class ModelScaleFactor;
class ViewGraphicsViewVX;

class ViewRulerView : public QGraphicsView {
    Q_OBJECT
public:
    ViewRulerView(ModelScaleFactor *scaleFactor, ViewGraphicsViewVX *view, int side, QWidget *parent = nullptr);
    ~ViewRulerView() override;

    // 30 px above a 1080-pixel-high screen, else 20.
    static int rulerThickness(int screenHeight);
    // x scaled by powers of ten into [n, 10n], rounded down to a multiple of
    // n, scaled back; 0 when x is not a usable positive number.
    static double roundToNiceStep(double x, int n);
    // Sorted multiples of a 1, 2 or 4 × 10^k step covering [low, high] with
    // one step to spare at either end; empty for an empty or non-finite range.
    static QList<double> calculateTicks(double low, double high, int count);
    // Minor ticks between two major ticks that lie majorStep apart.
    static int minorTickCount(double majorStep);
    static QString tickLabel(double value);
    // Start of a label of the given length along the ruler: at its tick when
    // it fits in the shown stretch, else ending at its tick, else NaN (left out).
    static double labelStart(double tick, double length, double shownFrom, double shownTo);
    // Whether a ruler can be drawn for these factors and visible extent.
    static bool isDrawable(double scaleFactor, double unitFactor, double extent);

    int side() const { return m_side; }

    void updateRuler();
    void drawCursorMarker(QPointF position);

private:
    bool isVertical() const { return m_side % 2 == 1; }
    // Ticks, labels and scene rectangles along either kind of ruler.
    void drawRuler(QRectF rect);
    // A tick of that length at a position along the ruler.
    QLineF tickLine(double at, double length) const;
    // A rectangle given along the ruler and across it.
    QRectF alongAcross(double from, double length, double acrossFrom, double acrossLength) const;
    void addLabel(const QString &text, double tick, double shownFrom, double shownTo);
    // Empties the scene (and forgets the marker it deletes).
    void clearRuler();

    QGraphicsScene *m_scene;
    int m_side;
    QPointer<ViewGraphicsViewVX> m_graphicsView;
    QPointer<ModelScaleFactor> m_scaleFactor;
    std::vector<rx::Subscription> m_subscriptions;
    QRectF m_visibleRect;
    int m_thickness;
    int m_majorTickLength = 15;
    int m_minorTickLength = 3;
    int m_horizontalLabelOffset = 0;
    int m_verticalLabelOffset = 0;
    // The view's zoom along the ruler at the last drawing.
    double m_viewScale = 1.0;
    double m_scaleFactorValue = 1.0;
    double m_unitFactor = 1.0;
    // The one marker line, moved on every mouse move; null after a clear.
    QGraphicsLineItem *m_cursorMarker = nullptr;
    bool m_drawn = false;
};

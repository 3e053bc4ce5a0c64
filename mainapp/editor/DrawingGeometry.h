#pragma once
// Plain geometry of the drawing editor's commands on the selection: corner
// cuts (chamfer, spline radius), fillets of two lines, offsets through
// Clipper, the mean circle of a polygon and the point moves of rotate, scale
// and mirror. Works on positions only (scene coordinates, y down); knows
// nothing of elements, scenes or the editor. Never returns a NaN position:
// a corner that has no sound answer is refused with its reason.

#include <QPointF>
#include <QVector>
#include <functional>

namespace vx {
namespace geometry {

// Two edges closer than this to one straight line (radians) have no corner.
constexpr double kCollinearTolerance = 1e-6;

// Why a corner was left as it was.
enum class CornerFault {
    None,
    ZeroLength, // an edge of length zero, or a length or radius not above zero
    Collinear,  // the edges (nearly) continue each other or fold back
    TooShort,   // the cut or the tangent points would not fit on the edges
};

// Chamfer of the corner where two lines from corner to end1 and end2 meet.
struct ChamferCorner {
    CornerFault fault = CornerFault::None;
    QPointF point1; // on the line to end1, length from the corner
    QPointF point2; // on the line to end2
};
// Fits when length is below both line lengths.
ChamferCorner chamferCorner(QPointF corner, QPointF end1, QPointF end2, double length);

// Tangent arc of a radius in the corner of two lines.
struct FilletCorner {
    CornerFault fault = CornerFault::None;
    QPointF center;
    QPointF tangent1; // on the line to end1: the arc's start
    QPointF tangent2; // on the line to end2: the arc's end
    bool clockwise = false; // from tangent1 to tangent2, on the screen
};
// Fits when neither tangent point lies beyond its line's far end.
FilletCorner filletCorner(QPointF corner, QPointF end1, QPointF end2, double radius);

// Corner cut of a polygon or spline: each selected corner whose edges are
// long enough is replaced by two points at length along both edges
// (Replace, the chamfer) or gets them on both sides (Keep, the spline
// radius). A corner next to another selected corner needs edges above twice
// the length. The ends of an open outline and the corners of an outline of
// two points or fewer are never cut; Replace also leaves straight corners.
enum class CornerCutMode { Replace, Keep };
struct CornerCutVertex {
    int source = -1;  // index of the kept input point, or -1 for a new point
    QPointF position; // the new point's position (source -1)
};
struct CornerCut {
    QVector<CornerCutVertex> vertices;
    int cut = 0;       // corners cut
    int tooShort = 0;  // selected corners whose edges were too short
    int collinear = 0; // selected straight corners (Replace only)
};
CornerCut cutCorners(const QVector<QPointF> &points, const QVector<bool> &selected, bool open, double length,
                     CornerCutMode mode);

// Offset of one outline at the distance (scene units): a closed outline
// grows (positive) or shrinks (negative); an open one or a line gets a
// closed outline at the absolute distance on both sides. Coordinates go to
// Clipper as thousandths of a scene unit, truncated. Join styles: 0 sharp,
// 1 round, 2 square; others sharp (with square line ends). Each path of the
// result is one closed outline; an outline eaten up gives none.
// Round joins and ends share one budget of points for the whole outline:
// at most kRoundPointsPerTurn per full turn and, summed over all corners,
// kRoundPointsPerTurn plus kRoundPointsPerCorner for each corner, however
// large the distance; offsetArcStep gives the step that keeps to it.
// The work goes in stages of many small steps, each bounded by the part of
// the outline it handles; progress, when given, is called between any two
// with the stage and the share done (0 to 1); when it returns false the
// offset stops at once and returns no outline.
enum class OffsetKind { Closed, Open, Line };
enum class OffsetStage {
    Pieces,   // the outline taken apart into simple pieces
    Cells,    // the plane divided into cells of a few pieces each
    Join,     // the pieces joined within each cell
    Assemble, // the cells' outlines joined into the result
};
constexpr int kRoundPointsPerTurn = 1000;
constexpr int kRoundPointsPerCorner = 16;
using OffsetProgress = std::function<bool(OffsetStage stage, double done)>;
QVector<QVector<QPointF>> offsetOutline(const QVector<QPointF> &outline, OffsetKind kind, int joinStyle,
                                        double distance, const OffsetProgress &progress = {});
// Angle (radians) between two points of a round join of the outline at the
// distance: at most a quarter of a thousandth of a scene unit off the true
// arc where that fits the budget above, else as fine as the budget allows.
double offsetArcStep(const QVector<QPointF> &outline, OffsetKind kind, double distance);
// Positions that the offset of outline certainly reaches, whatever the join:
// each edge's ends moved by the distance to either side (none for a closed
// outline that shrinks, which stays inside its own bounds). Cheap, so a
// result that could not fit a drawing is refused before Clipper makes it.
QVector<QPointF> offsetLeastReach(const QVector<QPointF> &outline, OffsetKind kind, double distance);

// Centre (the mean of the points, repeats counted) and radius (their mean
// distance from it); not valid without points.
struct MeanCircle {
    bool valid = false;
    QPointF center;
    double radius = 0.0;
};
MeanCircle meanCircle(const QVector<QPointF> &points);

// Every position finite and within the range every export writes: what a
// drawing can hold.
bool fitsDrawing(const QVector<QPointF> &positions);
// A circle, or the circle of an arc: the exports count its whole box, and
// an arc's ends are put onto it.
struct Circle {
    QPointF center;
    double radius = 0.0;
};
// Every circle's box (centre and radius finite) within what a drawing holds.
bool circlesFitDrawing(const QVector<Circle> &circles);

// Centre of the box around the points: the pivot of rotate, scale and mirror.
QPointF boxCenter(const QVector<QPointF> &points);
// Counter-clockwise on the screen for a positive angle (degrees).
QPointF rotateAbout(QPointF p, QPointF pivot, double degrees);
QPointF scaleAbout(QPointF p, QPointF pivot, double sx, double sy);
// Horizontal: top and bottom change places; else left and right.
QPointF mirrorAbout(QPointF p, QPointF pivot, bool horizontal);

} // namespace geometry
} // namespace vx

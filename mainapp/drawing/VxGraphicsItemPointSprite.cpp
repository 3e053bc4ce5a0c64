#include "drawing/VxGraphicsItemPointSprite.h"

#include <QBrush>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QTransform>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Sub-pixel offsets per axis at which a look is rendered.
constexpr int kSteps = 8;
// How far the shift between world and device may be from a whole pixel:
// rounding only, a millionth of the sixteenth of a pixel the picture may be off.
constexpr qreal kShiftTolerance = 1.0 / 16 / 1e6;
// Looks kept at a time; each zoom step of a view brings new sizes. A look
// of the largest markers holds some megabytes: the pictures' bytes are
// bounded as well.
constexpr std::size_t kMaxLooks = 32;
constexpr std::size_t kMaxBytes = std::size_t(48) << 20;

// What a marker looks like on the device.
struct Look {
    qreal width = 0;
    qreal height = 0;
    qreal penWidth = 0; // on the device; 0 for a one-pixel cosmetic pen
    QRgb penColour = 0;
    QRgb brushColour = 0;
    bool hasPen = false;
    bool hasBrush = false;
    bool cosmetic = false;
    Qt::PenCapStyle cap = Qt::SquareCap;
    Qt::PenJoinStyle join = Qt::BevelJoin;

    bool operator==(const Look &o) const
    {
        return width == o.width && height == o.height && penWidth == o.penWidth && penColour == o.penColour &&
               brushColour == o.brushColour && hasPen == o.hasPen && hasBrush == o.hasBrush &&
               cosmetic == o.cosmetic && cap == o.cap && join == o.join;
    }
};

// The marker at one sub-pixel offset: its covered pixels only, and where
// they lie from the pixel that holds the centre.
struct Picture {
    QImage image;
    QPoint offset;
};

// One look at every sub-pixel offset, rendered when first asked for.
struct Sprites {
    Look look;
    QPen pen;
    qreal scale = 1; // of the world: the picture is rendered through it, as the marker would be
    QBrush brush;
    int half = 0; // room around the centre's pixel while rendering
    std::array<Picture, kSteps * kSteps> pictures;
    std::size_t *bytes = nullptr; // the cache's count of the pictures' bytes

    const Picture &picture(int stepX, int stepY)
    {
        Picture &p = pictures[std::size_t(stepY * kSteps + stepX)];
        if (p.image.isNull()) {
            QImage whole(2 * half + 2, 2 * half + 2, QImage::Format_ARGB32_Premultiplied);
            whole.fill(Qt::transparent);
            {
                QPainter painter(&whole);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(pen);
                painter.setBrush(brush);
                const QPointF centre(half + qreal(stepX) / kSteps, half + qreal(stepY) / kSteps);
                painter.scale(scale, scale);
                painter.drawEllipse(centre / scale, look.width / 2 / scale, look.height / 2 / scale);
            }
            // Blending the empty corners of every copy would cost more than the disc.
            QRect covered;
            for (int y = 0; y < whole.height(); ++y) {
                const auto *row = reinterpret_cast<const QRgb *>(whole.constScanLine(y));
                for (int x = 0; x < whole.width(); ++x)
                    if (qAlpha(row[x]))
                        covered |= QRect(x, y, 1, 1);
            }
            if (covered.isEmpty())
                covered = QRect(0, 0, 1, 1);
            p.image = whole.copy(covered);
            p.offset = covered.topLeft() - QPoint(half, half);
            if (bytes)
                *bytes += std::size_t(p.image.sizeInBytes());
        }
        return p;
    }
};

struct Cache {
    std::vector<std::unique_ptr<Sprites>> looks;
    Sprites *last = nullptr;
    std::size_t bytes = 0;

    Sprites &of(const Look &look, const QPen &pen, const QBrush &brush, qreal scale)
    {
        if (last && last->look == look)
            return *last;
        for (const auto &s : looks)
            if (s->look == look)
                return *(last = s.get());
        if (looks.size() >= kMaxLooks || bytes >= kMaxBytes) {
            looks.clear();
            last = nullptr;
            bytes = 0;
        }
        auto s = std::make_unique<Sprites>();
        s->bytes = &bytes;
        s->look = look;
        s->pen = look.hasPen ? pen : QPen(Qt::NoPen);
        s->scale = scale;
        s->brush = look.hasBrush ? brush : QBrush(Qt::NoBrush);
        // Room for the outline's half width (a cosmetic stroke covers a
        // whole pixel), the antialiased fringe and the sub-pixel offset.
        const qreal reach =
            std::max(look.width, look.height) / 2 + (look.hasPen ? std::max(look.penWidth, 1.0) / 2 : 0);
        s->half = int(std::ceil(reach)) + 1;
        looks.push_back(std::move(s));
        return *(last = looks.back().get());
    }
};

// Whole pixel and sub-pixel step of a device coordinate.
void split(qreal v, qreal *whole, int *step)
{
    *whole = std::floor(v);
    *step = qRound((v - *whole) * kSteps);
    if (*step == kSteps) {
        *step = 0;
        *whole += 1;
    }
}

thread_local quint64 s_fallbacks = 0;

bool drawSprite(QPainter *painter, const QRectF &rect, const QPen &pen, const QBrush &brush);

} // namespace

bool VxGraphicsItemPointSprite::draw(QPainter *painter, const QRectF &rect, const QPen &pen, const QBrush &brush)
{
    if (drawSprite(painter, rect, pen, brush))
        return true;
    ++s_fallbacks;
    return false;
}

quint64 VxGraphicsItemPointSprite::fallbacks() { return s_fallbacks; }

namespace {

bool drawSprite(QPainter *painter, const QRectF &rect, const QPen &pen, const QBrush &brush)
{
    const QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter->opacity() != 1.0 ||
        !painter->testRenderHint(QPainter::Antialiasing) ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const Qt::PenStyle penStyle = pen.style();
    const Qt::BrushStyle brushStyle = brush.style();
    if ((penStyle != Qt::SolidLine && penStyle != Qt::NoPen) ||
        (penStyle == Qt::SolidLine && pen.brush().style() != Qt::SolidPattern) ||
        (brushStyle != Qt::SolidPattern && brushStyle != Qt::NoBrush))
        return false;

    // A uniform scale, with flips and quarter turns; anything between the
    // world and the device a whole-pixel shift (a widget's offset in its
    // window; a device pixel ratio other than 1 fails here).
    const QTransform world = painter->worldTransform();
    const QTransform &device = painter->deviceTransform();
    if (device.type() > QTransform::TxRotate || device.m11() != world.m11() || device.m12() != world.m12() ||
        device.m21() != world.m21() || device.m22() != world.m22())
        return false;
    qreal scale = 0;
    bool quarterTurn = false;
    if (device.m12() == 0 && device.m21() == 0 && std::abs(device.m11()) == std::abs(device.m22())) {
        scale = std::abs(device.m11());
    } else if (device.m11() == 0 && device.m22() == 0 && std::abs(device.m12()) == std::abs(device.m21())) {
        scale = std::abs(device.m12());
        quarterTurn = true;
    } else {
        return false;
    }
    // The widget's offset is whole, but adding it to a fractional world
    // translation loses low bits: compare within far less than a step.
    const qreal shiftX = std::round(device.dx() - world.dx());
    const qreal shiftY = std::round(device.dy() - world.dy());
    if (!(std::abs(device.dx() - world.dx() - shiftX) < kShiftTolerance &&
          std::abs(device.dy() - world.dy() - shiftY) < kShiftTolerance))
        return false;

    Look look;
    look.width = (quarterTurn ? rect.height() : rect.width()) * scale;
    look.height = (quarterTurn ? rect.width() : rect.height()) * scale;
    if (!(look.width > 0 && look.height > 0 && look.width <= VxGraphicsItemPointSprite::kMaxDeviceSize &&
          look.height <= VxGraphicsItemPointSprite::kMaxDeviceSize))
        return false;
    look.hasPen = penStyle != Qt::NoPen;
    look.hasBrush = brushStyle != Qt::NoBrush;
    if (look.hasPen) {
        look.cosmetic = pen.isCosmetic();
        look.penWidth = look.cosmetic ? pen.widthF() : pen.widthF() * scale;
        look.penColour = pen.color().rgba();
        look.cap = pen.capStyle();
        look.join = pen.joinStyle();
    }
    if (look.hasBrush)
        look.brushColour = brush.color().rgba();

    const QPointF centre = device.map(rect.center());
    if (!(std::abs(centre.x()) < 1e7 && std::abs(centre.y()) < 1e7))
        return false;
    static thread_local Cache cache;
    Sprites &sprites = cache.of(look, pen, brush, scale);
    qreal x = 0;
    qreal y = 0;
    int stepX = 0;
    int stepY = 0;
    split(centre.x(), &x, &stepX);
    split(centre.y(), &y, &stepY);
    const Picture &picture = sprites.picture(stepX, stepY);
    painter->setWorldTransform(
        QTransform::fromTranslate(x + picture.offset.x() - shiftX, y + picture.offset.y() - shiftY));
    // Copied at a whole pixel, the picture looks the same either way, but
    // smoothing takes Qt's slower path for every copy.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    if (smooth)
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QPointF(0, 0), picture.image);
    if (smooth)
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setWorldTransform(world);
    return true;
}

} // namespace

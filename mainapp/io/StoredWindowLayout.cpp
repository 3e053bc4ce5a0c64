#include "io/StoredWindowLayout.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QSize>
#include <QToolBar>
#include <QVariant>
#include <QtEndian>
#include <algorithm>

#include "io/FloatingWindows.h"
#include "settings/StoredValue.h"

namespace {

// Markers of Qt 5's formats.
constexpr qint32 kStateVersionMarker = 0xff;
constexpr quint8 kDockAreasMarker = 0xfd;
constexpr quint8 kToolBarsMarker = 0xfe;
constexpr quint8 kToolBarsMarkerEx = 0xfc;
constexpr quint8 kTabMarker = 0xfa;
constexpr quint8 kWidgetMarker = 0xfb;
constexpr quint8 kSequenceMarker = 0xfc;
constexpr quint32 kGeometryMagic = 0x1D9D0CB;
constexpr int kDockAreaCount = 4;
constexpr quint8 kDockFlags = 1 | 2;         // visible, floating
constexpr quint8 kToolBarFlags = 1 | 2;      // shown, vertical
constexpr int kFloatingDock = 2;

// Far beyond any screen, yet sums of many such numbers still fit an int.
constexpr qint32 kExtent = 1 << 20;
// Qt nests a sequence per split of a dock area; deeper means hand-made.
constexpr int kDeepestNesting = 16;
// Far more screens than any desktop has.
constexpr qint32 kScreens = 64;
// What a window's frame may add around a window as large as the screens.
constexpr int kFrameAllowance = 64;

// The room a stored window rectangle may take: no larger than `largest`,
// and on one of the screens (a window between two screens, or beyond the
// one left, would open out of sight). No screens known: no limit.
struct Room {
    QRect screens; // all of them together
    QVector<QRect> each;
    QSize largest;

    bool holds(const QRect &rect) const
    {
        return screens.isEmpty() || (rect.width() <= largest.width() && rect.height() <= largest.height());
    }
    bool shows(const QRect &rect) const
    {
        return each.isEmpty() ||
               std::any_of(each.begin(), each.end(), [&rect](const QRect &screen) { return screen.intersects(rect); });
    }
};

// Big-endian fields as QDataStream writes them; every read fails once the
// data ends, and the first failure sticks.
class Fields {
public:
    explicit Fields(const QByteArray &data, const Room *room = nullptr) : m_data(data), m_room(room) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_data.size(); }
    int position() const { return m_pos; }
    bool fail() { return m_ok = false; }

    quint8 u8()
    {
        if (!take(1))
            return 0;
        return quint8(m_data.at(m_pos - 1));
    }
    quint16 u16() { return take(2) ? qFromBigEndian<quint16>(at(2)) : 0; }
    quint32 u32() { return take(4) ? qFromBigEndian<quint32>(at(4)) : 0; }
    qint32 i32() { return qint32(u32()); }

    // A number within [lowest, highest]; else the data fails.
    qint32 within(qint32 lowest, qint32 highest)
    {
        const qint32 value = i32();
        if (value < lowest || value > highest)
            fail();
        return value;
    }
    void extent() { within(-kExtent, kExtent); }
    void size() { within(-1, kExtent), within(-1, kExtent); }
    // QRect: left, top, right, bottom.
    QRect rect()
    {
        qint32 edges[4];
        for (qint32 &edge : edges)
            edge = within(-kExtent, kExtent);
        return QRect(QPoint(edges[0], edges[1]), QPoint(edges[2], edges[3]));
    }
    // A window's rectangle read from the data: it must fit the room, when
    // one is given.
    void fitting(const QRect &window)
    {
        if (m_room && !m_room->holds(window))
            fail();
    }
    // A window's rectangle that cannot be anywhere but on a screen.
    void onScreens(const QRect &window)
    {
        if (m_room && !m_room->shows(window))
            fail();
    }
    // A window's rectangle in a geometry: Qt writes none inverted or empty,
    // and restores such a rectangle, or one off every screen, out of sight.
    // The normal rectangle of a window never shown is null: Qt opens it at
    // its size hint then.
    void windowRect(bool nullAllowed = false)
    {
        const QRect window = rect();
        if (nullAllowed && window.isNull())
            return;
        if (window.isEmpty())
            fail();
        fitting(window);
        onScreens(window);
    }
    // QString: its length in bytes (all ones for a null text), then UTF-16.
    QString text()
    {
        const quint32 bytes = u32();
        if (!m_ok || bytes == 0xffffffffu)
            return QString();
        if (bytes % 2 != 0 || bytes > quint32(m_data.size() - m_pos))
            return fail(), QString();
        QString result(int(bytes / 2), Qt::Uninitialized);
        for (int i = 0; i < result.size(); ++i)
            result[i] = QChar(u16());
        return result;
    }

private:
    bool take(int bytes)
    {
        if (!m_ok || m_data.size() - m_pos < bytes)
            return fail();
        m_pos += bytes;
        return true;
    }
    const uchar *at(int bytes) const { return reinterpret_cast<const uchar *>(m_data.constData()) + m_pos - bytes; }

    const QByteArray &m_data;
    const Room *m_room;
    int m_pos = 0;
    bool m_ok = true;
};

// Where a floating dock's or tool bar's fields lie in a state: its flags
// byte (bit 0: shown) and its rectangle (a dock's x, y, width, height; a
// bar's two packed words).
struct FloatingEntry {
    QString name;
    bool bar = false;
    int flagsAt = 0;
    int rectAt = 0;
};
using FloatingEntries = QVector<FloatingEntry>;

// One dock area's arrangement (QDockAreaLayoutInfo): a tabbed group or a
// sequence along one orientation, of dock widgets and nested sequences.
bool readDockArrangement(Fields &in, int depth, FloatingEntries *floating)
{
    const quint8 marker = in.u8();
    if (marker != kTabMarker && marker != kSequenceMarker)
        return in.fail();
    const bool tabbed = marker == kTabMarker;
    const qint32 current = tabbed ? in.i32() : -1;
    const quint8 orientation = in.u8();
    if (orientation != Qt::Horizontal && orientation != Qt::Vertical)
        return in.fail();
    const qint32 count = in.within(0, kExtent);
    if (current < -1 || (tabbed && current >= count))
        return in.fail();
    for (qint32 i = 0; i < count && in.ok(); ++i) {
        const quint8 item = in.u8();
        if (item == kWidgetMarker) {
            const QString name = in.text();
            const int flagsAt = in.position();
            const quint8 flags = in.u8();
            if (flags & ~kDockFlags)
                return in.fail();
            if (flags & kFloatingDock) {
                if (floating)
                    floating->append({name, false, flagsAt, in.position()});
                const qint32 x = in.within(-kExtent, kExtent);
                const qint32 y = in.within(-kExtent, kExtent);
                const qint32 width = in.within(0, kExtent);
                in.fitting(QRect(x, y, width, in.within(0, kExtent)));
            } else {
                // Place and size; the minimum and maximum that follow are
                // written for information and never read back.
                in.extent(), in.extent();
                in.i32(), in.i32();
            }
        } else if (item == kSequenceMarker && !tabbed && depth < kDeepestNesting) {
            in.extent(), in.extent();
            in.i32(), in.i32();
            if (!readDockArrangement(in, depth + 1, floating))
                return false;
        } else {
            return in.fail();
        }
    }
    return in.ok();
}

bool readDockAreas(Fields &in, FloatingEntries *floating)
{
    const qint32 areas = in.within(0, kDockAreaCount);
    qint32 previous = -1;
    for (qint32 i = 0; i < areas && in.ok(); ++i) {
        // Qt writes each area once, in its own order.
        previous = in.within(previous + 1, kDockAreaCount - 1);
        in.size();
        if (!readDockArrangement(in, 0, floating))
            return false;
    }
    in.size(); // the central widget's
    // The dock area that owns each corner: top left, top right, bottom
    // left, bottom right; only the two beside it are possible.
    const qint32 corners[4][2] = {{Qt::TopDockWidgetArea, Qt::LeftDockWidgetArea},
                                  {Qt::TopDockWidgetArea, Qt::RightDockWidgetArea},
                                  {Qt::BottomDockWidgetArea, Qt::LeftDockWidgetArea},
                                  {Qt::BottomDockWidgetArea, Qt::RightDockWidgetArea}};
    for (const auto &possible : corners) {
        const qint32 area = in.i32();
        if (area != possible[0] && area != possible[1])
            return in.fail();
    }
    return in.ok();
}

// A tool bar's two packed words: the lowest bit of the first says it
// floats, then its left (16 bits, offset by 0x7fff) and width (15 bits);
// the second holds its top (offset likewise) and height. A bar in its area
// has both zero; a floating one is a window of some size on a screen.
bool readFloatingBar(Fields &in, quint32 first, quint32 second)
{
    if (!(first & 1u))
        return (first == 0 && second == 0) || in.fail();
    constexpr int kOffset = 0x7fff;
    const QRect bar(int((first >> 1) & 0xffffu) - kOffset, int(second & 0xffffu) - kOffset, int(first >> 17),
                    int(second >> 16));
    if (bar.width() <= 0 || bar.height() <= 0)
        return in.fail();
    in.fitting(bar);
    in.onScreens(bar);
    return in.ok();
}

bool readToolBars(Fields &in, quint8 marker, QVector<vx::StoredToolBarRow> *rows, FloatingEntries *floating)
{
    const qint32 lines = in.within(0, kExtent);
    for (qint32 j = 0; j < lines && in.ok(); ++j) {
        vx::StoredToolBarRow row;
        row.area = in.within(0, kDockAreaCount - 1);
        const qint32 count = in.within(0, kExtent);
        for (qint32 k = 0; k < count && in.ok(); ++k) {
            row.names << in.text();
            const int flagsAt = in.position();
            if (in.u8() & ~kToolBarFlags)
                return in.fail();
            in.extent(), in.extent(); // place and preferred size
            const int rectAt = in.position();
            const quint32 packed = in.u32();
            if (floating && marker == kToolBarsMarkerEx && (packed & 1u))
                floating->append({row.names.last(), true, flagsAt, rectAt});
            // Only this marker's bars float; the older one's word is unused.
            if (marker == kToolBarsMarkerEx && !readFloatingBar(in, packed, in.u32()))
                return false;
        }
        if (rows)
            rows->append(row);
    }
    return in.ok();
}

bool readState(const QByteArray &state, int version, QVector<vx::StoredToolBarRow> *rows, const Room *room = nullptr,
               FloatingEntries *floating = nullptr)
{
    Fields in(state, room);
    if (in.i32() != kStateVersionMarker || in.i32() != version || !in.ok())
        return false;
    // The dock areas, then the tool bars: what QMainWindow writes without
    // grouped floating docks, which the program's windows do not allow.
    if (in.u8() != kDockAreasMarker || !readDockAreas(in, floating))
        return false;
    const quint8 marker = in.u8();
    if ((marker != kToolBarsMarker && marker != kToolBarsMarkerEx) || !readToolBars(in, marker, rows, floating))
        return false;
    return in.ok() && in.atEnd();
}

bool readGeometry(const QByteArray &geometry, const Room *room)
{
    Fields in(geometry, room);
    if (in.u32() != kGeometryMagic)
        return false;
    const quint16 major = in.u16();
    in.u16(); // any minor version
    if (major < 1 || major > 3)
        return false;
    in.windowRect(); // frame
    in.windowRect(true); // normal geometry
    in.within(0, kScreens - 1);
    in.u8(); // maximised: Qt::WindowMaximized or none
    in.u8(); // full screen: Qt::WindowFullScreen or none
    if (major > 1)
        in.within(0, kExtent); // the screen's width
    if (major > 2)
        in.windowRect(); // geometry
    return in.ok() && in.atEnd();
}

// The screens Qt reports now, and the largest window they take: as large
// as all of them together, or as the window as built and as its content
// asks (a window larger than a small screen opens so anyway), with room
// for a frame. Qt 5.15 restores
// a geometry at any size, which the screen then cannot show; where a
// window of a fitting size lies Qt mends itself.
Room roomFor(const QWidget *window)
{
    Room room;
    for (const QScreen *screen : QGuiApplication::screens()) {
        room.screens |= screen->geometry();
        room.each << screen->geometry();
    }
    const QSize built = window->size().expandedTo(window->minimumSize()).expandedTo(window->minimumSizeHint());
    room.largest = room.screens.size().expandedTo(built.expandedTo(window->sizeHint())) +
                   QSize(kFrameAllowance, kFrameAllowance);
    return room;
}

QString screensText(const Room &room)
{
    return QString("%1 x %2 px").arg(room.screens.width()).arg(room.screens.height());
}

void putField(QByteArray &data, int at, qint32 value)
{
    uchar field[4];
    qToBigEndian(value, field);
    data.replace(at, 4, reinterpret_cast<const char *>(field), 4);
}

// A floating tool bar's rectangle packed as Qt packs it (readFloatingBar).
QPair<qint32, qint32> packedBar(const QRect &bar)
{
    constexpr int kOffset = 0x7fff;
    const quint32 first = (quint32(qMax(0, bar.width()) & 0x7fff) << 17) |
                          (quint32(qMax(0, bar.x() + kOffset) & 0xffff) << 1) | 1u;
    const quint32 second =
        (quint32(qMax(0, bar.height()) & 0x7fff) << 16) | quint32(qMax(0, bar.y() + kOffset) & 0xffff);
    return {qint32(first), qint32(second)};
}

// `state` with each floating dock and tool bar shown and placed as `seen` has it.
QByteArray withFloatingWindows(QByteArray state, int version, const QVector<vx::FloatingWindow> &seen)
{
    FloatingEntries entries;
    if (!readState(state, version, nullptr, nullptr, &entries))
        return state;
    for (const FloatingEntry &entry : qAsConst(entries)) {
        const auto window = std::find_if(seen.begin(), seen.end(), [&entry](const vx::FloatingWindow &floating) {
            return floating.widget->objectName() == entry.name &&
                   (qobject_cast<QToolBar *>(floating.widget) != nullptr) == entry.bar;
        });
        if (window == seen.end())
            continue;
        const quint8 flags = quint8(state.at(entry.flagsAt));
        state[entry.flagsAt] = char(window->shown ? flags | 1u : flags & ~1u);
        const QRect &place = window->place;
        if (entry.bar) {
            const QPair<qint32, qint32> packed = packedBar(place);
            putField(state, entry.rectAt, packed.first);
            putField(state, entry.rectAt + 4, packed.second);
        } else {
            const qint32 fields[4] = {place.x(), place.y(), place.width(), place.height()};
            for (int i = 0; i < 4; ++i)
                putField(state, entry.rectAt + 4 * i, fields[i]);
        }
    }
    return state;
}

void dropDamaged(QSettings &settings, const QString &key, const QByteArray &value, const QString &what,
                 const QString &instead)
{
    vx::detail::warnStoredValue(key, QString("@ByteArray(%1 bytes)").arg(value.size()), what, instead);
    settings.remove(key);
}

} // namespace

namespace vx {

bool isSoundWindowState(const QByteArray &state, int version) { return readState(state, version, nullptr); }

QVector<StoredToolBarRow> storedToolBarRows(const QByteArray &state, int version)
{
    QVector<StoredToolBarRow> rows;
    if (!readState(state, version, &rows))
        rows.clear();
    return rows;
}

bool isSoundWindowGeometry(const QByteArray &geometry) { return readGeometry(geometry, nullptr); }

QByteArray saveStateAsSeen(QMainWindow *window, int version)
{
    return withFloatingWindows(window->saveState(version), version, floatingWindowsAsSeen(window));
}

bool restoreStoredGeometry(QWidget *window, QSettings &settings, const QString &key)
{
    const QByteArray geometry = settings.value(key).toByteArray();
    if (geometry.isEmpty())
        return false;
    const QString instead = "the window's size and place as built";
    if (!isSoundWindowGeometry(geometry)) {
        dropDamaged(settings, key, geometry, "a window geometry this program wrote", instead);
        return false;
    }
    const Room room = roomFor(window);
    if (!readGeometry(geometry, &room)) {
        dropDamaged(settings, key, geometry, "a window geometry that fits the screens (" + screensText(room) + ")",
                    instead);
        return false;
    }
    return window->restoreGeometry(geometry);
}

bool restoreStoredState(QMainWindow *window, QSettings &settings, const QString &key, int version)
{
    const QByteArray state = settings.value(key).toByteArray();
    if (state.isEmpty())
        return false;
    const QString instead = "the window's layout as built";
    if (!isSoundWindowState(state, version)) {
        dropDamaged(settings, key, state, "a window layout this program wrote", instead);
        return false;
    }
    // Floating docks and tool bars are windows of their own.
    const Room room = roomFor(window);
    if (!readState(state, version, nullptr, &room)) {
        dropDamaged(settings, key, state, "a window layout that fits the screens (" + screensText(room) + ")",
                    instead);
        return false;
    }
    if (!window->restoreState(state, version))
        return false;
    // The places just restored are where the user last saw those windows.
    vx::noteRestoredFloatingPlaces(window);
    // Shown by Qt before their window, they would stand behind it.
    vx::showFloatingWindowsAfterMainWindow(window);
    return true;
}

} // namespace vx

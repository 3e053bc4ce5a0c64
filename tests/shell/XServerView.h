#pragma once
// What the X server shows, read over the test's own connection: the
// windows' places, their stacking among the root window's children and the
// window manager's frames; what a user sees under a real window manager,
// whatever Qt believes.
#include <QDeadlineTimer>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace vxtest::xserver {

// A bound only a runaway reaches. The window manager answers within
// milliseconds on an idle machine; on one far busier than its cores, it and
// the X server wait their turn.
constexpr int kWaitMs = 120000;

// The test's own connection to the X server, which reads what the server
// shows (a few requests a look: no program is started for it, which on a
// busy machine takes long).
inline xcb_connection_t *xServer()
{
    static xcb_connection_t *const connection = xcb_connect(nullptr, nullptr);
    return connection;
}

template <typename T> using XReply = std::unique_ptr<T, decltype(&std::free)>;

inline xcb_window_t rootWindow() { return xcb_setup_roots_iterator(xcb_get_setup(xServer())).data->root; }

inline xcb_atom_t atomNamed(const char *name)
{
    const XReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(xServer(), xcb_intern_atom(xServer(), 0, quint16(qstrlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

inline bool windowManagerRuns()
{
    const XReply<xcb_get_property_reply_t> check(
        xcb_get_property_reply(xServer(),
                               xcb_get_property(xServer(), 0, rootWindow(), atomNamed("_NET_SUPPORTING_WM_CHECK"),
                                                XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    return check && xcb_get_property_value_length(check.get()) >= 4;
}

// A window's parent and its children, bottom first, as the X server stacks them.
struct XTree {
    WId parent = 0;
    QList<WId> children;
};

inline std::optional<XTree> treeOf(WId id)
{
    const XReply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(xServer(), xcb_query_tree(xServer(), xcb_window_t(id)), nullptr), &std::free);
    if (!reply)
        return std::nullopt;
    XTree tree;
    tree.parent = reply->parent;
    const xcb_window_t *children = xcb_query_tree_children(reply.get());
    for (int i = 0; i < xcb_query_tree_children_length(reply.get()); ++i)
        tree.children << children[i];
    return tree;
}

// The child of the root window that holds `id`: the window manager's frame
// of a managed window, the window itself when it bypasses the manager (a
// floating tool bar restored from a layout does). 0 while not known.
inline WId rootChildOf(WId id)
{
    for (int depth = 0; depth < 16 && id; ++depth) {
        const std::optional<XTree> tree = treeOf(id);
        if (!tree || !tree->parent)
            return 0;
        if (tree->parent == rootWindow())
            return id;
        id = tree->parent;
    }
    return 0;
}

// The children of the root window as the X server stacks them, bottom first:
// what the user sees, for managed and unmanaged windows alike.
inline QList<WId> stackingOrder()
{
    const std::optional<XTree> tree = treeOf(rootWindow());
    return tree ? tree->children : QList<WId>();
}

// Whether the window manager has taken `widget` (a frame of its own
// around it), or the widget bypasses it.
inline WId shownTopLevel(QWidget *widget)
{
    const WId top = rootChildOf(widget->winId());
    const bool managed = top && top != widget->winId();
    return managed || (top && widget->windowFlags().testFlag(Qt::X11BypassWindowManagerHint)) ? top : 0;
}

// Whether the X server stacks `floating` above `window`, once the window
// manager has taken `window`.
inline bool standsAbove(QWidget *floating, QWidget *window)
{
    const WId below = shownTopLevel(window);
    const WId above = shownTopLevel(floating);
    const QList<WId> order = stackingOrder();
    return below && above && order.indexOf(above) > order.indexOf(below) && order.indexOf(below) >= 0;
}

// Where and how large the X server shows `widget`'s window, once the
// window is viewable: what the user sees, whatever Qt believes.
inline std::optional<QRect> shownRect(QWidget *widget)
{
    const auto id = xcb_window_t(widget->winId());
    const xcb_get_window_attributes_cookie_t attributesAsked = xcb_get_window_attributes(xServer(), id);
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(xServer(), id);
    const xcb_translate_coordinates_cookie_t placeAsked = xcb_translate_coordinates(xServer(), id, rootWindow(), 0, 0);
    const XReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(xServer(), attributesAsked, nullptr), &std::free);
    const XReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(xServer(), geometryAsked, nullptr),
                                                    &std::free);
    const XReply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(xServer(), placeAsked, nullptr), &std::free);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry || !place)
        return std::nullopt;
    return QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
}

inline std::optional<QPoint> shownPlace(QWidget *widget)
{
    const std::optional<QRect> rect = shownRect(widget);
    return rect ? std::optional<QPoint>(rect->topLeft()) : std::nullopt;
}

inline QString placeText(const std::optional<QPoint> &place)
{
    return place ? QString("%1, %2").arg(place->x()).arg(place->y()) : QString("not shown");
}

// Until `condition` holds or kWaitMs have passed, by the clock: QTRY counts
// its own steps, and each look at the X server can take a while.
inline bool waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(kWaitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Once `floating` is shown, framed and above `window`, and the window
// manager has taken the size last asked for (it may move a window then, to
// keep it on the screen): where it stands.
inline std::optional<QPoint> placedAbove(QWidget *floating, QWidget *window)
{
    std::optional<QRect> rect;
    waitFor([&] {
        return standsAbove(floating, window) && (rect = shownRect(floating)) && rect->size() == floating->size();
    });
    return rect ? std::optional<QPoint>(rect->topLeft()) : std::nullopt;
}

inline QString stackingText(const QList<QWidget *> &known)
{
    QStringList names;
    QList<QPair<WId, QString>> tops;
    for (QWidget *widget : known)
        tops << qMakePair(rootChildOf(widget->winId()), widget->windowTitle());
    for (WId id : stackingOrder())
        for (const auto &top : tops)
            if (top.first == id)
                names << QString("%1 (0x%2)").arg(top.second).arg(id, 0, 16);
    return "stacking, bottom first: " + names.join(", ");
}

} // namespace vxtest::xserver

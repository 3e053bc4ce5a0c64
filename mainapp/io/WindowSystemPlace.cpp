#include "io/WindowSystemPlace.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformnativeinterface.h>
#include <xcb/xcb.h>

namespace {

// Replies of libxcb are freed with free().
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t *qtConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<xcb_connection_t *>(native->nativeResourceForIntegration("connection")) : nullptr;
}

// ICCCM: WM_SIZE_HINTS begins with its flags and the (obsolete, but what
// Qt writes) place; USPosition and PPosition say a place was asked for.
constexpr quint32 kUserPosition = 1;
constexpr quint32 kProgramPosition = 4;

std::optional<QPoint> askedPlace(xcb_connection_t *connection, xcb_window_t window)
{
    const Reply<xcb_get_property_reply_t> hints(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 3), nullptr));
    if (!hints || hints->format != 32 || xcb_get_property_value_length(hints.get()) < 12)
        return std::nullopt;
    const auto *fields = static_cast<const qint32 *>(xcb_get_property_value(hints.get()));
    if (!(quint32(fields[0]) & (kUserPosition | kProgramPosition)))
        return std::nullopt;
    return QPoint(fields[1], fields[2]);
}

} // namespace

namespace vx {

std::optional<QPoint> placeOnScreen(const QWidget *window)
{
    xcb_connection_t *connection = qtConnection();
    // internalWinId: a window not created yet is not created here.
    const auto id = static_cast<xcb_window_t>(window ? window->internalWinId() : 0);
    if (!connection || !id || !window->isWindow())
        return std::nullopt;
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
    if (!tree)
        return std::nullopt;
    static const char kWmState[] = "WM_STATE";
    const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(connection, 1, sizeof kWmState - 1, kWmState);
    const xcb_translate_coordinates_cookie_t placeCookie = xcb_translate_coordinates(connection, id, tree->root, 0, 0);
    const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(connection, atomCookie, nullptr));
    const Reply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(connection, placeCookie, nullptr));
    if (!place)
        return std::nullopt;
    bool taken = tree->parent == tree->root;
    if (!taken && atom && atom->atom != XCB_ATOM_NONE) {
        const Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, atom->atom, atom->atom, 0, 1), nullptr));
        taken = state && state->type == atom->atom && xcb_get_property_value_length(state.get()) >= 4;
    }
    // In a frame the manager has not placed yet, the frame's corner is no place.
    const std::optional<QPoint> native = taken ? QPoint(place->dst_x, place->dst_y) : askedPlace(connection, id);
    // The server counts device pixels; Qt's geometry, scaled ones (QT_SCALE_FACTOR).
    if (!native)
        return std::nullopt;
    return QHighDpi::fromNativePixels(*native, window->windowHandle());
}

} // namespace vx

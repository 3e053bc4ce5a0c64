#pragma once
// Where the window system shows a top-level window. Under an X11 window
// manager Qt's own idea of a frameless window's place can be wrong for
// good: when Qt reads the ConfigureNotify of a window the manager has
// framed but not yet placed, it takes the frame's corner (often 0, 0) for
// the window's place and keeps it until the window moves again. The X
// server knows where the window stands.

#include <QPoint>
#include <optional>

class QWidget;

namespace vx {

// The top-left corner of `window` on the screen as the X server has it:
// once the window manager has taken the window (it then carries WM_STATE,
// shown or iconified) or while it stands on the root window itself (never
// shown, withdrawn, or bypassing the manager); while the manager is still
// taking it, the place the program asked for (WM_NORMAL_HINTS), where the
// manager puts it. In the units of Qt's geometry (scaled as Qt scales
// it). Nothing on other platforms, for a window without a native window of
// its own, or when the server cannot tell.
std::optional<QPoint> placeOnScreen(const QWidget *window);

} // namespace vx

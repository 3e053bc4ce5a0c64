#pragma once
// Shows a value in a widget without calling the widget's slots back: a view
// that follows its model must not write the value to the model again.
#include <QSignalBlocker>

namespace vx {

template <typename Widget, typename Fn> void quietly(Widget *widget, Fn fn)
{
    const QSignalBlocker blocker(widget);
    fn(widget);
}

} // namespace vx

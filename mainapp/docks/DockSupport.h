#pragma once
// Small helpers every dock shares: subscriptions that end with the dock,
// widget writes that do not echo back into the model, the number rounding
// of sliders and spin boxes, the colour swatch style sheets and the guard
// that keeps an unchanged edit from re-running the chain.
#include <QColor>
#include <QSignalBlocker>
#include <QString>
#include <cmath>
#include <utility>
#include <vector>

#include "rx/Rx.h"

namespace vxdock {

// Subscriptions of one widget, ended when the widget dies: the operators
// outlive the docks, and a late publication must not reach a dead dock.
class SubscriptionBag {
public:
    SubscriptionBag() = default;
    SubscriptionBag(const SubscriptionBag &) = delete;
    SubscriptionBag &operator=(const SubscriptionBag &) = delete;
    ~SubscriptionBag() { clear(); }

    void add(rx::Subscription subscription) { m_subscriptions.push_back(std::move(subscription)); }
    SubscriptionBag &operator<<(rx::Subscription subscription)
    {
        add(std::move(subscription));
        return *this;
    }
    void clear()
    {
        for (const auto &subscription : m_subscriptions)
            subscription.unsubscribe();
        m_subscriptions.clear();
    }
    std::size_t size() const { return m_subscriptions.size(); }

private:
    std::vector<rx::Subscription> m_subscriptions;
};

// Runs fn with the widget's signals blocked: model values shown in a widget
// must not come back as user edits.
template <typename Widget, typename Fn> void showBlocked(Widget *widget, Fn &&fn)
{
    const QSignalBlocker blocker(widget);
    std::forward<Fn>(fn)(widget);
}

// Sliders and integer spin boxes show model doubles rounded half away from zero.
inline int roundHalfAway(double value)
{
    return std::isfinite(value) ? static_cast<int>(std::lround(value)) : 0;
}

// Thickness sliders drop the fraction.
inline int truncToInt(double value)
{
    return std::isfinite(value) ? static_cast<int>(value) : 0;
}

// Swatch of the contour and drawing docks: "background-color: rgb(R, G, B);"
inline QString swatchStyle(const QColor &color)
{
    return QStringLiteral("background-color: rgb(%1, %2, %3);").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Swatch of the colour exchange dock, from an OpenCV B,G,R(,A) vector:
// "* { background-color: rgb(R,G,B)}"
template <typename Vec> QString swatchStyleBgr(const Vec &bgr)
{
    return QStringLiteral("* { background-color: rgb(%1,%2,%3)}")
        .arg(static_cast<int>(bgr[2]))
        .arg(static_cast<int>(bgr[1]))
        .arg(static_cast<int>(bgr[0]));
}

// editingFinished fires on every focus loss; only a value that differs from
// the one last shown is a user edit worth publishing.
template <typename T> class EditCommitGuard {
public:
    void shown(const T &value) { m_shown = value; }
    bool changed(const T &value) const { return !(value == m_shown); }
    const T &lastShown() const { return m_shown; }

private:
    T m_shown{};
};

// Position and radius fields show pixels times the scale factor; dividing
// back needs a usable factor.
inline bool usableScaleFactor(double factor)
{
    return std::isfinite(factor) && factor > 0.0;
}

} // namespace vxdock

#pragma once
// An item drawn from the positions of point elements, told at once when
// one of its points is dragged, so that it takes its new geometry before
// the view paints. A geometry change made during a paint makes the view
// schedule a second paint of the whole viewport; every step of a drag
// would then paint twice.
// Items follow points by address, and only on the GUI thread, where items
// live. A follower also tells at its paint whether a followed point moved
// without telling (an undo, a transform) since it last read them, by the
// points' change counts, without reading positions.

#include <QVarLengthArray>
#include <cstdint>
#include <initializer_list>

class VxGraphicsElement;

class VxPointFollower {
public:
    VxPointFollower() = default;
    VxPointFollower(const VxPointFollower &) = delete;
    VxPointFollower &operator=(const VxPointFollower &) = delete;

    // Tells every item following point that it moved.
    static void pointMoved(const VxGraphicsElement *point);

protected:
    ~VxPointFollower();

    // Re-reads the points' positions now.
    virtual void pointsMoved() = 0;

    // Follows exactly these points from now on (null ones are left out);
    // they count as not read yet.
    void followPoints(std::initializer_list<const VxGraphicsElement *> points) { followPointRange(points); }
    template <typename Range> void followPointRange(const Range &points)
    {
        stopFollowing();
        for (const auto *p : points)
            addFollowed(p);
    }
    void stopFollowing();
    // True when a followed point changed position since the last markRead().
    bool followedPointsMoved() const;
    // The followed points' positions as they are now have been read.
    void markRead();

private:
    void addFollowed(const VxGraphicsElement *point);

    static constexpr std::uint64_t kUnread = ~std::uint64_t(0);
    QVarLengthArray<const VxGraphicsElement *, 3> m_followed;
    // Each followed point's change count when it was last read.
    QVarLengthArray<std::uint64_t, 3> m_readAt;
};

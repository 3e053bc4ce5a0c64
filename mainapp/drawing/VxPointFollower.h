#pragma once
// An item drawn from the positions of point elements, told at once when
// one of its points is dragged, so that it takes its new geometry before
// the view paints. A geometry change made during a paint makes the view
// schedule a second paint of the whole viewport; every step of a drag
// would then paint twice.
// Items follow points by address only (no element is read here), and only on
// the GUI thread, where items live.

#include <QVarLengthArray>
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

    // Follows exactly these points from now on (null ones are left out).
    void followPoints(std::initializer_list<const VxGraphicsElement *> points);
    template <typename Range> void followPointRange(const Range &points)
    {
        stopFollowing();
        for (const auto *p : points)
            addFollowed(p);
    }
    void stopFollowing();

private:
    void addFollowed(const VxGraphicsElement *point);

    QVarLengthArray<const VxGraphicsElement *, 3> m_followed;
};

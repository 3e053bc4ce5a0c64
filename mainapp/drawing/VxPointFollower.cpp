#include "drawing/VxPointFollower.h"

#include <QHash>

#include "drawing/VxGraphicsElementPoint.h"

namespace {

using Followers = QVarLengthArray<VxPointFollower *, 4>;

QHash<const VxGraphicsElement *, Followers> &followersOf()
{
    // Items are made and painted on the GUI thread only.
    static QHash<const VxGraphicsElement *, Followers> followers;
    return followers;
}

} // namespace

VxPointFollower::~VxPointFollower() { stopFollowing(); }

void VxPointFollower::pointMoved(const VxGraphicsElement *point)
{
    const auto it = followersOf().constFind(point);
    if (it == followersOf().cend())
        return;
    // A follower only reads positions and sets its geometry: the list
    // stays as it is meanwhile, but copy it to be safe from re-entry.
    const Followers followers = it.value();
    for (VxPointFollower *f : followers)
        f->pointsMoved();
}

void VxPointFollower::addFollowed(const VxGraphicsElement *point)
{
    if (!point || m_followed.contains(point))
        return;
    m_followed.append(point);
    m_readAt.append(kUnread);
    followersOf()[point].append(this);
}

void VxPointFollower::stopFollowing()
{
    auto &all = followersOf();
    for (const VxGraphicsElement *point : m_followed) {
        const auto it = all.find(point);
        if (it == all.end())
            continue;
        Followers &list = it.value();
        const int at = list.indexOf(this);
        if (at >= 0)
            list.remove(at);
        if (list.isEmpty())
            all.erase(it);
    }
    m_followed.clear();
    m_readAt.clear();
}

namespace {
std::uint64_t changesOf(const VxGraphicsElement *element)
{
    // Followed elements are points; anything else never counts as moved.
    return element->getElementType() == VxGraphicsElement::PointType
               ? static_cast<const VxGraphicsElementPoint *>(element)->positionChanges()
               : 0;
}
} // namespace

bool VxPointFollower::followedPointsMoved() const
{
    for (int i = 0; i < m_followed.size(); ++i)
        if (changesOf(m_followed.at(i)) != m_readAt.at(i))
            return true;
    return false;
}

void VxPointFollower::markRead()
{
    for (int i = 0; i < m_followed.size(); ++i)
        m_readAt[i] = changesOf(m_followed.at(i));
}

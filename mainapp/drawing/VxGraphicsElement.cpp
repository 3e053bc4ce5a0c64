#include "drawing/VxGraphicsElement.h"

#include <QBrush>

#include "drawing/ElementLifetime.h"
#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxGraphicsElementPoint.h"

VxGraphicsElement::VxGraphicsElement() : m_id(vx::createElementId()) {}

VxGraphicsElement::~VxGraphicsElement()
{
    // A snapshot: each removal may change hashes, ours included.
    const QList<VxGraphicsElement *> connected = m_referencedElements.values();
    for (VxGraphicsElement *e : connected)
        if (e && e != this)
            e->removeReferencedElement(this);
}

QList<QUuid> VxGraphicsElement::getReferencedElementIds() const { return m_referencedElements.keys(); }

QHash<QUuid, VxGraphicsElement *> &VxGraphicsElement::getReferencedElements() { return m_referencedElements; }

void VxGraphicsElement::addReferencedElement(VxGraphicsElement *e)
{
    if (e)
        m_referencedElements.insert(e->getId(), e);
}

void VxGraphicsElement::removeReferencedElement(VxGraphicsElement *e)
{
    if (e)
        m_referencedElements.remove(e->getId());
}

void VxGraphicsElement::replacePoint(VxGraphicsElement *, VxGraphicsElement *) {}

int VxGraphicsElement::getElementType() const { return NoType; }

VxGraphicsElementPoint *VxGraphicsElement::findPoint(const QUuid &id) const
{
    VxGraphicsElement *e = m_referencedElements.value(id, nullptr);
    return e && e->getElementType() == PointType ? static_cast<VxGraphicsElementPoint *>(e) : nullptr;
}

VxGraphicsElementMaskPoint *VxGraphicsElement::findMaskPoint(const QUuid &id) const
{
    VxGraphicsElement *e = m_referencedElements.value(id, nullptr);
    return e && e->getElementType() == MaskPointType ? static_cast<VxGraphicsElementMaskPoint *>(e) : nullptr;
}

QPen VxGraphicsElement::getStaticPen() const
{
    return QPen(QBrush(getColor()), getLineThickness(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void VxGraphicsElement::connectPoint(VxGraphicsElement *point)
{
    point->addReferencedElement(this);
    m_referencedElements.insert(point->getId(), point);
}

void VxGraphicsElement::disconnectPoint(VxGraphicsElement *point)
{
    point->removeReferencedElement(this);
    m_referencedElements.remove(point->getId());
}

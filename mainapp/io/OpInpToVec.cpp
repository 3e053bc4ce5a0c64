/*
 * Constructs the base with its name; adding to a scene draws nothing.
 */
#include "io/OpInpToVec.h"

OpInpToVec::OpInpToVec(const QString &name) : Operator(name) {}

void OpInpToVec::addToScene(QGraphicsScene *, int) {}

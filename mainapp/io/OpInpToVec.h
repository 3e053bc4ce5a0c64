#pragma once
// Base of operators whose input is a file and whose output is vector
// elements. Nothing to draw and no history of its own.
#include "pipeline/Operator.h"

class OpInpToVec : public Operator {
    Q_OBJECT
public:
    explicit OpInpToVec(const QString &name);

    void addToScene(QGraphicsScene *scene, int z) override;
};

#pragma once
// What a point element and the origin marker need of the operator that owns
// them: a hook to record an undo snapshot when the user has finished a drag.
// The drawing editor implements it next to its Operator base (whose
// createMemento slot has the same signature, so one override serves both).
// Kept here so that the drawing layer never depends on the pipeline layer.

class VxGraphicsElementOwner {
public:
    virtual ~VxGraphicsElementOwner() = default;
    virtual void createMemento() = 0;
};

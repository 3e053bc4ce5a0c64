#pragma once
// What the tests of random sequences check after every step of a drawing
// editor, in the editor's own tests and through the main window: a
// comparable description of an element set (for "undo restores exactly"),
// references that all exist and run both ways, finite coordinates, a
// selection record that holds only items of the scene. Also the seeds and
// steps of a run: a few by default, more through VX_RANDOM_SEEDS (a count,
// or first:count) and VX_RANDOM_STEPS for runs by hand.
#include <QCoreApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <cmath>
#include <functional>

#include "BuildPaths.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "editor/OpVecToVecDrawing.h"

namespace vxstate {

inline QString describePoint(const VxGraphicsElement *e)
{
    const QPointF p = static_cast<const VxGraphicsElementPoint *>(e)->getPosition();
    return QStringLiteral("(%1,%2)").arg(p.x(), 0, 'g', 12).arg(p.y(), 0, 'g', 12);
}

// One line per element: id, kind, geometry and references, sorted.
inline QStringList describe(const VxGraphicsElementSet &set)
{
    QStringList lines;
    for (VxGraphicsElement *e : set) {
        if (!e) {
            lines << QStringLiteral("null");
            continue;
        }
        QString text = e->getId().toString() + QLatin1Char(' ') + QString::number(e->getElementType());
        switch (e->getElementType()) {
        case VxGraphicsElement::PointType: text += describePoint(e); break;
        case VxGraphicsElement::LineType: {
            const auto *line = static_cast<const VxGraphicsElementLine *>(e);
            text += line->getFirstPointId().toString() + line->getSecondPointId().toString();
            break;
        }
        case VxGraphicsElement::PolygonType:
        case VxGraphicsElement::SplineType: {
            const auto *polygon = static_cast<const VxGraphicsElementPolygon *>(e);
            for (const QUuid &id : polygon->getPointIds())
                text += id.toString();
            text += polygon->isOpen() ? QStringLiteral(" open") : QStringLiteral(" closed");
            break;
        }
        case VxGraphicsElement::CircleType: {
            const auto *circle = static_cast<const VxGraphicsElementCircle *>(e);
            text += circle->getCenterPointId().toString() + QString::number(circle->getRadius(), 'g', 12);
            break;
        }
        case VxGraphicsElement::ArcType: {
            const auto *arc = static_cast<const VxGraphicsElementArc *>(e);
            text += arc->getCenterPointId().toString() + arc->getStartPointId().toString() +
                    arc->getEndPointId().toString() + QString::number(arc->getRadius(), 'g', 12) +
                    (arc->isClockwise() ? QStringLiteral(" cw") : QStringLiteral(" ccw"));
            break;
        }
        default: break;
        }
        text += e->isVisible() ? QStringLiteral(" visible") : QStringLiteral(" hidden");
        QStringList refs;
        for (const QUuid &id : e->getReferencedElementIds())
            refs << id.toString();
        refs.sort();
        lines << text + QStringLiteral(" refs ") + refs.join(QLatin1Char(','));
    }
    lines.sort();
    return lines;
}

// Every point of the set has finite coordinates and no value is null.
inline bool allFinite(const VxGraphicsElementSet &set)
{
    for (VxGraphicsElement *e : set) {
        if (!e)
            return false;
        if (e->getElementType() == VxGraphicsElement::PointType) {
            const QPointF p = static_cast<const VxGraphicsElementPoint *>(e)->getPosition();
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return false;
        }
        if (e->getElementType() == VxGraphicsElement::CircleType &&
            !std::isfinite(static_cast<const VxGraphicsElementCircle *>(e)->getRadius()))
            return false;
        if (e->getElementType() == VxGraphicsElement::ArcType &&
            !std::isfinite(static_cast<const VxGraphicsElementArc *>(e)->getRadius()))
            return false;
    }
    return true;
}

// What is wrong with the references of set: a reference that is null,
// names another object than the set's element of that identifier (one that
// is gone, or a stale copy), or is not returned. Only pointers are compared
// before an element is known to be in the set.
inline QStringList referenceProblems(const VxGraphicsElementSet &set)
{
    QStringList problems;
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        VxGraphicsElement *e = it.value();
        if (!e) {
            problems << QStringLiteral("null element under ") + it.key().toString();
            continue;
        }
        const VxElementReferences &references = e->getReferencedElements();
        for (auto ref = references.cbegin(); ref != references.cend(); ++ref) {
            VxGraphicsElement *partner = set.value(ref.key(), nullptr);
            const QString what = QStringLiteral("%1 (type %2) -> %3: ")
                                     .arg(e->getId().toString())
                                     .arg(e->getElementType())
                                     .arg(ref.key().toString());
            if (!partner)
                problems << what + QStringLiteral("not in the set");
            else if (ref.value() != partner)
                problems << what + QStringLiteral("points at another object");
            else if (partner->getReferencedElements().value(e->getId(), nullptr) != e)
                problems << what + QStringLiteral("one-sided");
        }
    }
    return problems;
}

// How many item pointers of the editor's selection record are not items of
// scene (compared as pointers: such an item may be freed).
inline int recordedItemsNotInScene(const OpVecToVecDrawing &editor, const QGraphicsScene &scene)
{
    const QList<QGraphicsItem *> items = scene.items();
    QSet<const QGraphicsItem *> inScene;
    for (const QGraphicsItem *item : items)
        inScene.insert(item);
    int missing = 0;
    for (const QGraphicsItem *item : editor.getSelectionRecordItems())
        if (!inScene.contains(item))
            ++missing;
    return missing;
}

// The drawing as a step of a random sequence found it.
struct StepStart {
    QStringList drawing;
    quint64 snapshots = 0;
};

inline StepStart startStep(const OpVecToVecDrawing &editor)
{
    return {describe(editor.getDisplayElements()), editor.getSnapshotsTaken()};
}

// After a step that changed the drawing: undo, as often as the step took
// snapshots (some steps publish twice), must give back exactly the drawing
// before it, and as many redos the drawing after it, with sound references
// on the way. undo and redo are the user's way to them (the editor's slots
// or the tool bar's actions). Empty when all is well, else what went wrong.
inline QString checkUndoRedo(const OpVecToVecDrawing &editor, const StepStart &start,
                             const std::function<void()> &undo, const std::function<void()> &redo)
{
    const QStringList after = describe(editor.getDisplayElements());
    if (after == start.drawing)
        return QString();
    const int snapshots = int(editor.getSnapshotsTaken() - start.snapshots);
    if (snapshots >= OpVecToVec::kMaxMementos)
        return QString(); // beyond what the history keeps
    if (snapshots < 1)
        return QStringLiteral("a change without an undo step");
    for (int i = 0; i < snapshots; ++i)
        undo();
    if (describe(editor.getDisplayElements()) != start.drawing)
        return QStringLiteral("undo did not give back the drawing before the step");
    QStringList problems = referenceProblems(editor.getDisplayElements());
    if (!problems.isEmpty())
        return QStringLiteral("after undo: ") + problems.first();
    for (int i = 0; i < snapshots; ++i)
        redo();
    if (describe(editor.getDisplayElements()) != after)
        return QStringLiteral("redo did not give back the drawing after the step");
    problems = referenceProblems(editor.getDisplayElements());
    if (!problems.isEmpty())
        return QStringLiteral("after redo: ") + problems.first();
    return QString();
}

// The seeds and steps of a run of random sequences.
struct RandomRun {
    QList<quint32> seeds;
    int steps = 0;
};

inline RandomRun randomRun(int defaultSeeds, int defaultSteps)
{
    RandomRun run;
    run.steps = qEnvironmentVariableIsSet("VX_RANDOM_STEPS") ? qEnvironmentVariableIntValue("VX_RANDOM_STEPS")
                                                              : defaultSteps;
    quint32 first = 1;
    int count = defaultSeeds;
    const QString seeds = qEnvironmentVariable("VX_RANDOM_SEEDS");
    if (!seeds.isEmpty()) {
        const QStringList parts = seeds.split(QLatin1Char(':'));
        if (parts.size() == 2) {
            first = parts.at(0).toUInt();
            count = parts.at(1).toInt();
        } else {
            count = seeds.toInt();
        }
    }
    for (int i = 0; i < count; ++i)
        run.seeds << first + quint32(i);
    return run;
}

// The command that runs seed again up to the given step of the running test
// function: the same steps on the same identifiers (the tests seed both).
// Given from the repository's root (CTest runs the program in a folder of
// its own), through the script that gives it settings of its own.
inline QString replayCommand(const QObject *test, quint32 seed, int step)
{
    QDir root(vxpaths::testDataDir());
    root.cd(QStringLiteral("../.."));
    const QString program = root.relativeFilePath(QCoreApplication::applicationFilePath());
    return QStringLiteral("VX_RANDOM_SEEDS=%1:1 VX_RANDOM_STEPS=%2 cmake/run-isolated.sh %3 %4::%5")
        .arg(seed)
        .arg(step)
        .arg(program, QString::fromLatin1(test->metaObject()->className()),
             QString::fromLatin1(QTest::currentTestFunction()));
}

} // namespace vxstate

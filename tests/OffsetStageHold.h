#pragma once
// What a test needs to act while an Offset runs: a hold of the worker at
// its first progress report of one stage until the test lets it go (with a
// record of what the worker reported after), so a test, not the machine's
// speed, decides where the work is when it cancels or ends the program; and
// an action run from the event loop once a condition holds. Only a runaway
// reaches their bounds. Shared by the tests and the benchmark of Offset.
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QPointF>
#include <QRandomGenerator>
#include <QTimer>
#include <QVector>
#include <atomic>
#include <cmath>
#include <functional>

#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "editor/OffsetWithProgress.h"

namespace vxtest {

class OffsetStageHold {
public:
    explicit OffsetStageHold(vx::geometry::OffsetStage stage, int holdMs = 600000)
        : m_stage(stage), m_holdMs(holdMs)
    {
        vx::geometry::setOffsetStepObserver([this](vx::geometry::OffsetStage reported) { observe(reported); });
    }
    ~OffsetStageHold()
    {
        letGo();
        QThreadPool::globalInstance()->waitForDone();
        vx::geometry::setOffsetStepObserver({});
    }

    // The worker waits at the stage's first report.
    bool isHeld() const { return m_held; }
    void letGo()
    {
        if (!m_released.exchange(true))
            m_gate.release();
    }
    // Reports the worker made after it was let go (none, once it was told
    // to stop: it stops at the report it was held at).
    int reportsAfterLetGo() const { return m_after; }
    int reports() const { return m_reports; }

private:
    void observe(vx::geometry::OffsetStage reported)
    {
        // Work on the GUI thread would wait for itself: nothing to hold.
        if (QThread::currentThread() == qApp->thread())
            return;
        ++m_reports;
        if (m_released) {
            ++m_after;
            return;
        }
        if (reported != m_stage || m_held.exchange(true))
            return;
        m_gate.tryAcquire(1, m_holdMs);
        m_released = true;
    }

    const vx::geometry::OffsetStage m_stage;
    const int m_holdMs;
    QSemaphore m_gate;
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_released{false};
    std::atomic<int> m_reports{0};
    std::atomic<int> m_after{0};
};

// Runs `act` once, from the event loop, as soon as `ready` holds (checked
// every few milliseconds, as while an offset's loop runs); a runaway that
// never gets there is acted on after two minutes all the same, and noted.
class WhenReady : public QObject {
public:
    WhenReady(std::function<bool()> ready, std::function<void()> act)
        : m_ready(std::move(ready)), m_act(std::move(act))
    {
        m_clock.start();
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_acted)
                return;
            m_done = m_ready();
            if (m_done || m_clock.elapsed() > 120000) {
                m_acted = true;
                m_act();
            }
        });
        m_timer.start(5);
    }
    // Acted once ready (not by the bound).
    bool done() const { return m_done; }

private:
    std::function<bool()> m_ready;
    std::function<void()> m_act;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_done = false;
    bool m_acted = false;
};

// Spikes between corners at r1 and r2 of the centre, the outline going
// `turns` times around it (more than once, it crosses itself everywhere):
// outlines that keep an offset busy.
inline QVector<QPointF> spikes(int corners, double r1, double r2, int turns = 1, QPointF centre = QPointF())
{
    QVector<QPointF> points;
    for (int i = 0; i < corners; ++i) {
        const double a = 2.0 * M_PI * ((static_cast<long long>(i) * turns) % corners) / corners;
        const double r = i % 2 ? r1 : r2;
        points << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

// Corners at random in a square of the side, from the seed: an outline
// whose edges cross each other everywhere.
inline QVector<QPointF> randomCorners(int corners, double side, quint32 seed)
{
    QRandomGenerator random(seed);
    QVector<QPointF> points;
    for (int i = 0; i < corners; ++i)
        points << QPointF(random.bounded(side), random.bounded(side));
    return points;
}

// An open zigzag of the points, `step` apart along x, between y 0 and
// height.
inline QVector<QPointF> zigzag(int points, double step, double height)
{
    QVector<QPointF> outline;
    for (int i = 0; i < points; ++i)
        outline << QPointF(i * step, i % 2 ? height : 0.0);
    return outline;
}

// The outline as a drawing's closed polygon with its points; the caller
// owns the elements.
inline VxGraphicsElementSet polygonOf(const QVector<QPointF> &outline)
{
    VxGraphicsElementSet set;
    QList<VxGraphicsElementPoint *> points;
    for (const QPointF &p : outline) {
        points << new VxGraphicsElementPoint(p);
        set.insert(points.last()->getId(), points.last());
    }
    auto *polygon = new VxGraphicsElementPolygon(points, true, Qt::red, 1.0, false, QString(), QString());
    set.insert(polygon->getId(), polygon);
    return set;
}

// The offset's progress dialog, once it is shown.
inline QProgressDialog *shownProgressDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QProgressDialog *>(w))
            if (dialog->isVisible())
                return dialog;
    return nullptr;
}

} // namespace vxtest

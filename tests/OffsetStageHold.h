#pragma once
// Holds an offset's worker at its first progress report of one stage until
// the test lets it go, and records what the worker reported: so a test, not
// the machine's speed, decides where the work is when it cancels or ends
// the program. Only a runaway reaches the bound of the hold.
#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>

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

} // namespace vxtest

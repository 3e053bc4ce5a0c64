#pragma once
// Background work that a test function starts on its own locals (a
// QtConcurrent task reading a link, a model, an emulator) must be over
// before those locals go. A failed check returns from the function at once;
// a task still running would then use what was destroyed and take the whole
// program down, and every class after it would report nothing.
//
// Declare the guard after the locals the work uses, so that it goes first:
//   QFuture<bool> exchange = QtConcurrent::run([&] { ... });
//   const vxtest::FinishBeforeLeaving finish(exchange, [&] { model.setIsStopping(true); });
// On leaving, work still running is asked to end (the given function) and
// waited for; work that does not end even then aborts the program with a
// message, rather than letting it run on freed memory.
#include <QDeadlineTimer>
#include <QFuture>
#include <QThread>
#include <QtGlobal>
#include <functional>
#include <utility>

namespace vxtest {

class FinishBeforeLeaving {
public:
    template <typename T>
    explicit FinishBeforeLeaving(QFuture<T> future, std::function<void()> end = {})
        : m_finished([future] { return future.isFinished(); }), m_end(std::move(end))
    {
    }
    FinishBeforeLeaving(const FinishBeforeLeaving &) = delete;
    FinishBeforeLeaving &operator=(const FinishBeforeLeaving &) = delete;

    ~FinishBeforeLeaving()
    {
        if (m_finished())
            return;
        if (m_end)
            m_end();
        // Generous: a loaded machine may take a while to let the work see its end.
        QDeadlineTimer deadline(kEndMs);
        while (!m_finished()) {
            if (deadline.hasExpired())
                qFatal("background work of the test did not end within %d ms of leaving it", kEndMs);
            QThread::msleep(2);
        }
    }

private:
    static constexpr int kEndMs = 60000;
    std::function<bool()> m_finished;
    std::function<void()> m_end;
};

} // namespace vxtest

#include "editor/OffsetWithProgress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <memory>
#include <utility>

namespace vx {
namespace geometry {

namespace {

// Shared with the worker, which may still be finishing its last step
// after a cancel has returned.
struct OffsetRun {
    QVector<OffsetJob> jobs;
    std::atomic<int> permille{0};
    std::atomic<bool> cancelled{false};
};

std::function<void(OffsetStage)> &stepObserver()
{
    static std::function<void(OffsetStage)> observer;
    return observer;
}

void runJobs(OffsetRun &run, const std::function<void(OffsetStage)> &observer)
{
    const int count = run.jobs.size();
    for (int i = 0; i < count && !run.cancelled; ++i) {
        OffsetJob &job = run.jobs[i];
        job.result = offsetOutline(job.outline, job.kind, job.joinStyle, job.distance,
                                   [&run, &observer, i, count](OffsetStage stage, double done) {
                                       run.permille = static_cast<int>(1000.0 * (i + done) / count);
                                       if (observer)
                                           observer(stage);
                                       return !run.cancelled;
                                   });
    }
}

} // namespace

void setOffsetStepObserver(std::function<void(OffsetStage)> observer) { stepObserver() = std::move(observer); }

bool offsetWithProgress(QVector<OffsetJob> &jobs, const QString &title, const QString &label)
{
    if (jobs.isEmpty())
        return true;
    auto run = std::make_shared<OffsetRun>();
    run->jobs = jobs;
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([run, observer = stepObserver()] { runJobs(*run, observer); }));

    // The offset dialog's own "Cancel", so the button reads as the dialog that started it.
    QProgressDialog dialog(label, QCoreApplication::translate("ViewOffsetSettingsDialog", "Cancel"), 0, 1000);
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(kOffsetProgressDelayMs);
    // The worker hears of a Cancel at once, not once the window is done
    // with what it paints before the loop returns. Escape closes the dialog
    // without its cancel signal: it cancels all the same.
    const auto stop = [&loop, run] {
        run->cancelled = true;
        loop.quit();
    };
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, stop);
    QObject::connect(&dialog, &QDialog::rejected, &loop, stop);
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &dialog, [&dialog, run] {
        // The dialog's own clock shows it once the delay has passed.
        dialog.setValue(std::max(1, run->permille.load()));
    });
    dialog.setValue(0);
    tick.start();
    if (!watcher.isFinished())
        loop.exec(QEventLoop::AllEvents);
    tick.stop();
    // Cancel, or the loop ended unfinished: the program is ending
    // (QCoreApplication::exit ends every loop), and waits for no more than
    // the step the worker is in.
    if (run->cancelled || dialog.wasCanceled() || !watcher.isFinished()) {
        run->cancelled = true; // the worker stops after its current step; its results are dropped
        for (OffsetJob &job : jobs)
            job.result.clear();
        return false;
    }
    jobs = run->jobs;
    return true;
}

} // namespace geometry
} // namespace vx

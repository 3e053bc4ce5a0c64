#include "modules/portal/ControllerAreaScanPortal.h"

// The machine commands: homing, hold, resume, stop, unlock, sleep, manual
// moves and zeroing. Motion goes only to a device that answered as Grbl.

#include <QDebug>
#include <QThread>
#include <memory>
#include <QtConcurrent/QtConcurrentRun>

#include "drawing/UserDialogs.h"
#include "modules/portal/ControllerAreaScanPortalShared.h"
#include "modules/portal/GrblLink.h"
#include "modules/portal/GrblProtocol.h"
#include "modules/portal/GrblSerial.h"

using portalcontroller::kHomeIndex;

namespace {
// How long Grbl may take to answer "$SLP" before the reset goes anyway.
constexpr int kSleepAnswerMs = 1000;
} // namespace

bool ControllerAreaScanPortal::refusedDuringRun(const char *what) const
{
    if (!m_senderTask.isRunning() && !m_model->getIsRunActive() && !m_runRequested)
        return false;
    qCWarning(lcPortal) << "Not sent while a G-code file runs:" << what;
    return true;
}

bool ControllerAreaScanPortal::canMove(const char *what) const
{
    if (!m_model->getSerial())
        return false;
    if (m_disconnecting) {
        qCWarning(lcPortal) << "Not sent, the gantry is being disconnected:" << what;
        return false;
    }
    if (!m_identified.load()) {
        qCWarning(lcPortal) << "Not sent, the device has not answered as Grbl:" << what;
        return false;
    }
    return true;
}

ControllerAreaScanPortal::Entry ControllerAreaScanPortal::enter() const
{
    return {m_connection, m_stopRequests.load(), m_runsStarted};
}

bool ControllerAreaScanPortal::mayStillAct(const Entry &entry, const char *what, bool run) const
{
    const char *why = nullptr;
    if (m_disconnecting || m_connection != entry.connection || !m_model->getSerial() || !m_identified.load())
        why = "disconnected or connected anew";
    else if (m_stopRequests.load() != entry.stops)
        why = "stopped";
    else if (m_runsStarted != entry.runs || m_senderTask.isRunning() || m_model->getIsFileRunning() ||
             (!run && (m_runRequested || m_model->getIsRunActive())))
        why = "a G-code run was requested or is under way";
    if (!why)
        return true;
    qCWarning(lcPortal) << "Not sent:" << why << "since it was asked for:" << what;
    return false;
}

bool ControllerAreaScanPortal::sendCommand(const QByteArray &command, bool appendNewline)
{
    // Its line would land between two of the program's.
    if (refusedDuringRun("command"))
        return false;
    return sendManualLines({command}, appendNewline, enter());
}

void ControllerAreaScanPortal::handleExchangeTimeout(const QByteArray &command)
{
    qCWarning(lcPortal).noquote() << "No answer from the gantry to" << command.trimmed();
    m_model->setStatusIndex(0);
    setFeedBackMessage(tr("The gantry did not answer within %1 seconds.").arg(getExchangeTimeoutMs() / 1000.0));
}

int ControllerAreaScanPortal::resetWhenLocked(bool quiet)
{
    if (!m_link->needsReset())
        return 0;
    qCInfo(lcPortal) << "Resetting Grbl, locked by a limit alarm";
    const int alarmsBefore = m_link->alarmCount();
    m_link->setAlarmsQuiet(quiet);
    softReset();
    // The poll reads the welcome line that ends the lock (an alarm the reset
    // raises comes before it); lines written before it are thrown away by the reset.
    waitResponsively([this] { return !m_link->needsReset() || !m_model->getSerial(); }, getExchangeTimeoutMs());
    m_link->clearNeedsReset();
    m_link->setAlarmsQuiet(false);
    return m_link->alarmCount() != alarmsBefore ? m_link->lastAlarm() : 0;
}

void ControllerAreaScanPortal::home()
{
    if (refusedDuringRun("home"))
        return;
    m_model->setStatusIndex(kHomeIndex);
    if (!canMove("home"))
        return;
    const Entry entry = enter();
    awaitManualLines();
    if (!mayStillAct(entry, "home"))
        return;
    resetWhenLocked(false);
    if (!mayStillAct(entry, "home"))
        return;
    flush();
    m_link->expectHomingAnswer();
    m_link->write("$H\n");
    // A report of the reset above may have been shown meanwhile.
    m_model->setStatusIndex(kHomeIndex);
    qCInfo(lcPortal) << "Homming";
}

void ControllerAreaScanPortal::hold()
{
    if (m_model->getSerial())
        m_link->write(QByteArray(1, grbl::kFeedHold));
}

void ControllerAreaScanPortal::resume()
{
    if (canMove("resume"))
        m_link->write(QByteArray(1, grbl::kCycleStart));
}

void ControllerAreaScanPortal::softReset()
{
    if (m_model->getSerial())
        m_link->write(QByteArray(1, grbl::kSoftReset));
}

void ControllerAreaScanPortal::stop()
{
    hold();
    m_runCancelled = true;
    // Whatever waits for Grbl's answer or checks a file ends now.
    ++m_stopRequests;
    m_checkCancel = true;
    m_manualCancel = true;
    m_model->setIsStopping(true);
}

void ControllerAreaScanPortal::unlock()
{
    if (refusedDuringRun("unlock") || !canMove("unlock"))
        return;
    const Entry entry = enter();
    awaitManualLines();
    if (!mayStillAct(entry, "unlock"))
        return;
    const int alarm = resetWhenLocked(true);
    if (!mayStillAct(entry, "unlock"))
        return;
    if (alarm != 0) {
        // The reset that ended the limit alarm raised another one (after a soft
        // limit hit in motion Grbl reports the position lost): the machine is
        // not unlocked behind the user's back, and one message tells what holds now.
        qCWarning(lcPortal) << "The reset after the limit alarm raised ALARM:" << alarm << "; not unlocked";
        setFeedBackMessage(
            tr("The gantry was reset to leave the limit alarm, and Grbl then reported:\n%1\nIt was not unlocked: "
               "please home it, or click Unlock again to unlock it without homing.")
                .arg(ModelAreaScanPortal::alarmText("ALARM:" + QByteArray::number(alarm))));
        return;
    }
    m_link->write("$X\n");
}

void ControllerAreaScanPortal::flush()
{
    if (!m_model->getSerial())
        return;
    m_link->flushInput();
    qCInfo(lcPortal) << "Flushing";
}

void ControllerAreaScanPortal::flushAndSetToAlarm()
{
    // Only a device known to be Grbl is put to sleep and reset.
    if (!m_model->getSerial() || !m_identified.load())
        return;
    const int timeoutMs = getExchangeTimeoutMs();
    // Holding and the sleep's answer take up to seconds: on the pool, while the window paints.
    QFuture<void> task = QtConcurrent::run([this, timeoutMs] {
        // A reset in motion loses the position (ALARM:3): a moving machine is
        // held first, and reset once it rests.
        if (!m_link->holdUntilAtRest(timeoutMs))
            qCWarning(lcPortal) << "The gantry was not seen at rest before it was put to sleep";
        m_link->flushInput();
        // A reset pre-empts a "$SLP" that Grbl has not acted on yet: it waits for the answer.
        if (!m_link->sleepMachine(kSleepAnswerMs))
            qCWarning(lcPortal) << "The gantry did not confirm that it sleeps";
        m_link->write(QByteArray("\x18\n", 2));
    });
    waitResponsively([&task] { return task.isFinished(); }, -1);
}

bool ControllerAreaScanPortal::sendManualLines(const QList<QByteArray> &lines, bool appendNewline,
                                               const Entry &entry, const QByteArray &closing)
{
    // An earlier sequence still under way goes out first, whole.
    awaitManualLines();
    if (!mayStillAct(entry, "manual command"))
        return false;
    struct Outcome {
        GrblLink::Result result;
        QByteArray line;
    };
    // Each line waits for its own answer: answers left unread would later
    // be taken for the answers of other lines.
    const bool onGuiThread = QThread::currentThread() == thread();
    GrblLink::Options options;
    options.timeoutMs = onGuiThread ? getExchangeTimeoutMs() : 0;
    m_manualCancel = false;
    options.cancel = &m_manualCancel;
    const auto outcome = std::make_shared<Outcome>();
    const auto send = [this, lines, appendNewline, options, outcome, closing] {
        for (const QByteArray &line : lines) {
            outcome->result = m_link->exchange(line, appendNewline, options);
            outcome->line = line;
            const GrblLink::Ending ending = outcome->result.ending;
            if (ending != GrblLink::Ending::Answered && ending != GrblLink::Ending::Error) {
                // Before whatever waits for these lines (a run) goes on.
                if (!closing.isEmpty())
                    m_link->write(closing);
                return;
            }
        }
    };
    if (onGuiThread) {
        // A full planner holds an answer back for as long as a move takes:
        // the window goes on meanwhile and takes Stop, Hold, Resume and Disconnect.
        const QFuture<void> task = QtConcurrent::run(send);
        m_manualTask = task;
        waitResponsively([&task] { return task.isFinished(); }, -1);
    } else {
        send();
    }
    switch (outcome->result.ending) {
    case GrblLink::Ending::TimedOut:
        handleExchangeTimeout(outcome->line);
        return false;
    case GrblLink::Ending::Refused: {
        const QByteArray text = outcome->line.endsWith('\n') ? outcome->line.chopped(1) : outcome->line;
        setFeedBackMessage(tr("The command \"%1\" holds \"%2\", which Grbl would take as a command.\n"
                              "It was not sent.")
                               .arg(QString::fromUtf8(text).trimmed(),
                                    grbl::describeCharacterAt(text, grbl::commandByteIn(text))));
        return false;
    }
    case GrblLink::Ending::Answered:
    case GrblLink::Ending::Error:
        return true;
    default:
        return false;
    }
}

void ControllerAreaScanPortal::awaitManualLines()
{
    if (m_manualTask.isRunning())
        waitResponsively([this] { return !m_manualTask.isRunning(); }, -1);
}

void ControllerAreaScanPortal::goToAbsolutePosition()
{
    if (refusedDuringRun("move"))
        return;
    if (!canMove("move"))
        return;
    sendManualLines({"G90\n", "F" + QByteArray::number(m_model->getManualMovementFeedRate()) + "\n",
                     " G1 X" + grbl::formatNumber(double(m_model->getAbsolutePositionX())) + " Y" +
                         grbl::formatNumber(double(m_model->getAbsolutePositionY())) + "\n"},
                    false, enter());
}

void ControllerAreaScanPortal::moveToRelativeCordinates(int direction)
{
    if (refusedDuringRun("jog"))
        return;
    if (!canMove("jog"))
        return;
    QList<QByteArray> lines{"G91\n", "F" + QByteArray::number(m_model->getManualMovementFeedRate()) + "\n"};
    const QByteArray d = grbl::formatNumber(double(m_model->getRelativeDistance()));
    switch (direction) {
    case 1:
        lines << "G1 X-" + d + "\n";
        break;
    case 2:
        lines << "G1 Y" + d + "\n";
        break;
    case 3:
        lines << "G1 X" + d + "\n";
        break;
    case 4:
        lines << "G1 Y-" + d + "\n";
        break;
    default:
        break;
    }
    // A G-code file run next must not start relative to wherever the jog ended,
    // even when Grbl was too slow to answer the jog.
    lines << "G90\n";
    sendManualLines(lines, false, enter(), lines.last());
}

void ControllerAreaScanPortal::resetZeroToCurrentPosition()
{
    if (refusedDuringRun("zero"))
        return;
    if (canMove("zero"))
        sendCommand("G10 L20 P1 X0 Y0 Z0", true);
}

void ControllerAreaScanPortal::resetZeroToGivenPosition()
{
    if (refusedDuringRun("set origin"))
        return;
    const Entry entry = enter();
    const auto answer = UserDialogs::instance()->question(
        nullptr, tr("Set origin"),
        tr("Are you sure you want to set the current working position to the specified position?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::No)
        return;
    // The question waited for the user: a stop, a disconnect or a run may have come meanwhile.
    if (canMove("set origin") && mayStillAct(entry, "set origin"))
        sendCommand("G10 P0 L20 X" + grbl::formatNumber(double(m_model->getResetZeroPositionX())) + " Y" +
                        grbl::formatNumber(double(m_model->getResetZeroPositionY())) + " Z0",
                    true);
}


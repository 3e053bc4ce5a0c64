#include "modules/portal/ControllerAreaScanPortal.h"

// The machine commands: homing, hold, resume, stop, unlock, manual moves and
// zeroing. Each asks the link's lifecycle first; one that waits for Grbl
// runs its exchanges in a task while the window goes on, and that task ends
// its state. Motion goes only to a device that answered as Grbl.

#include <QDeadlineTimer>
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

struct ControllerAreaScanPortal::ManualOutcome {
    // How the last exchange ended, and its line.
    GrblLink::Ending ending = GrblLink::Ending::Answered;
    QByteArray line;
    // What the user is told (an alarm the unlock's reset raised); empty: nothing.
    QString message;
    bool homingSent = false;
};

bool ControllerAreaScanPortal::runManual(Command command, const std::function<void(ManualOutcome &)> &work)
{
    if (!admit(command))
        return false;
    const Ticket ticket = enterState(State::ManualLine);
    if (command == Command::Home)
        m_model->setStatusIndex(kHomeIndex);
    m_manualCancel = false;
    const auto outcome = std::make_shared<ManualOutcome>();
    const auto ended = std::make_shared<bool>(false);
    // A full planner holds an answer back for as long as a move takes: the
    // window goes on meanwhile and takes Stop, Hold, Resume and Disconnect.
    m_manualTask = QtConcurrent::run([this, ticket, work, outcome, ended] {
        work(*outcome);
        QMetaObject::invokeMethod(
            this,
            [this, ticket, ended] {
                *ended = true;
                finishCommand(ticket);
            },
            Qt::QueuedConnection);
    });
    waitResponsively([ended] { return *ended; }, -1);
    reportManualOutcome(*outcome);
    const GrblLink::Ending ending = outcome->ending;
    return ending == GrblLink::Ending::Answered || ending == GrblLink::Ending::Error;
}

void ControllerAreaScanPortal::exchangeLines(const QList<QByteArray> &lines, bool appendNewline,
                                             const QByteArray &closing, ManualOutcome &outcome)
{
    // Each line waits for its own answer: answers left unread would later
    // be taken for the answers of other lines.
    GrblLink::Options options;
    options.timeoutMs = getExchangeTimeoutMs();
    options.cancel = &m_manualCancel;
    for (const QByteArray &line : lines) {
        outcome.ending = m_link->exchange(line, appendNewline, options).ending;
        outcome.line = line;
        if (outcome.ending != GrblLink::Ending::Answered && outcome.ending != GrblLink::Ending::Error) {
            // Before whatever waits for these lines (a run) goes on.
            if (!closing.isEmpty())
                m_link->write(closing);
            return;
        }
    }
}

void ControllerAreaScanPortal::reportManualOutcome(const ManualOutcome &outcome)
{
    if (!outcome.message.isEmpty())
        setFeedBackMessage(outcome.message);
    if (outcome.homingSent) {
        // A report of a reset before it may have been shown meanwhile.
        m_model->setStatusIndex(kHomeIndex);
        qCInfo(lcPortal) << "Homming";
    }
    switch (outcome.ending) {
    case GrblLink::Ending::TimedOut:
        handleExchangeTimeout(outcome.line);
        break;
    case GrblLink::Ending::Refused: {
        const QByteArray text = outcome.line.endsWith('\n') ? outcome.line.chopped(1) : outcome.line;
        setFeedBackMessage(tr("The command \"%1\" holds \"%2\", which Grbl would take as a command.\n"
                              "It was not sent.")
                               .arg(QString::fromUtf8(text).trimmed(),
                                    grbl::describeCharacterAt(text, grbl::commandByteIn(text))));
        break;
    }
    default:
        break;
    }
}

bool ControllerAreaScanPortal::sendCommand(const QByteArray &command, bool appendNewline)
{
    return runManual(Command::Zero, [this, command, appendNewline](ManualOutcome &outcome) {
        exchangeLines({command}, appendNewline, QByteArray(), outcome);
    });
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
    m_link->write(QByteArray(1, grbl::kSoftReset));
    // The poll reads the welcome line that ends the lock (an alarm the reset
    // raises comes before it); lines written before it are thrown away by the reset.
    QDeadlineTimer deadline(getExchangeTimeoutMs());
    while (m_link->needsReset() && m_model->getSerial() && !m_manualCancel.load() && !deadline.hasExpired())
        QThread::msleep(5);
    m_link->clearNeedsReset();
    m_link->setAlarmsQuiet(false);
    return m_link->alarmCount() != alarmsBefore ? m_link->lastAlarm() : 0;
}

void ControllerAreaScanPortal::home()
{
    // Shown as homing also without a connection.
    if (m_life.state() == State::Disconnected) {
        m_model->setStatusIndex(kHomeIndex);
        return;
    }
    runManual(Command::Home, [this](ManualOutcome &outcome) {
        resetWhenLocked(false);
        if (m_manualCancel.load()) {
            outcome.ending = GrblLink::Ending::Stopped;
            return;
        }
        m_link->flushInput();
        qCInfo(lcPortal) << "Flushing";
        m_link->expectHomingAnswer();
        outcome.homingSent = m_link->write("$H\n");
    });
}

void ControllerAreaScanPortal::hold()
{
    if (LinkLifecycle::verdict(m_life.state(), Command::Hold) != LinkLifecycle::Verdict::Act) {
        qCInfo(lcPortal) << "Not done while" << LinkLifecycle::name(m_life.state()) << ": hold";
        return;
    }
    m_link->write(QByteArray(1, grbl::kFeedHold));
    // Grbl drops a feed hold in alarm, homing, the door's states, check mode
    // and sleep: nothing is held that Resume would go on with.
    if (!grbl::machineStateRow(getMachineState()).takesHold)
        return;
    m_link->whileNoWrite([this] { m_life.hold(); });
    qCInfo(lcPortal) << "Gantry link:" << LinkLifecycle::name(State::Held);
    publishState();
}

void ControllerAreaScanPortal::resume()
{
    if (m_life.state() == State::Held) {
        m_link->write(QByteArray(1, grbl::kCycleStart));
        m_link->whileNoWrite([this] { m_life.resume(); });
        qCInfo(lcPortal) << "Gantry link:" << LinkLifecycle::name(m_life.state());
        publishState();
        return;
    }
    // A hold that Grbl reports, not asked for here (its own feed-hold button).
    if (admit(Command::Resume))
        m_link->write(QByteArray(1, grbl::kCycleStart));
}

void ControllerAreaScanPortal::softReset()
{
    // Only a machine that does nothing of ours: a reset in motion loses its position.
    if (admit(Command::SoftReset))
        m_link->write(QByteArray(1, grbl::kSoftReset));
}

void ControllerAreaScanPortal::stop()
{
    if (!admit(Command::Stop))
        return;
    ++m_stopCount;
    // Final: from here on only the Stop's own bytes reach Grbl, until it has
    // been reset. The feed hold goes first, before anything is known of Grbl.
    const Ticket ticket = enterState(State::Stopping);
    m_link->write(QByteArray(1, grbl::kFeedHold));
    // Whatever waits for Grbl's answer or checks a file ends now.
    cancelUnderWay();
    const int silenceMs = getExchangeTimeoutMs();
    const int limitMs = stopLimitMs();
    m_stopTask = QtConcurrent::run([this, ticket, silenceMs, limitMs] {
        const GrblLink::StopEnding ending =
            m_link->stopMachine(silenceMs, limitMs, [this] { note("stop: before reset"); });
        QMetaObject::invokeMethod(
            this, [this, ticket, ending] { finishStop(ticket, int(ending)); }, Qt::QueuedConnection);
    });
}

int ControllerAreaScanPortal::stopLimitMs() const
{
    // A machine slowing down from its fastest feed rests within a second or
    // two; the limit leaves room for a busy computer's late answers.
    return 6 * getExchangeTimeoutMs();
}

int ControllerAreaScanPortal::disconnectLimitMs() const
{
    // The tasks under way end (each within an exchange limit), the Stop's
    // way, the sleep's answer (1 s), and the port's close.
    return stopLimitMs() + 2 * getExchangeTimeoutMs() + 1000;
}

QString ControllerAreaScanPortal::unknownStateText(int stopEnding, bool disconnecting) const
{
    const QString check = tr("Its state is unknown: please check the machine before connecting again.");
    const double seconds = getExchangeTimeoutMs() / 1000.0;
    switch (GrblLink::StopEnding(stopEnding)) {
    case GrblLink::StopEnding::NoAnswer:
        return (disconnecting ? tr("The gantry did not answer within %1 seconds while it was being disconnected: it "
                                   "was held, not reset, and the connection was closed.")
                              : tr("The gantry did not answer within %1 seconds while it was being stopped: it was "
                                   "held, not reset, and the connection was closed."))
                   .arg(seconds) +
               "\n" + check;
    case GrblLink::StopEnding::NotAtRest:
        return (disconnecting ? tr("The gantry did not come to rest within %1 seconds while it was being "
                                   "disconnected: it was held, not reset, and the connection was closed.")
                              : tr("The gantry did not come to rest within %1 seconds of the Stop: it was held, not "
                                   "reset, and the connection was closed."))
                   .arg(stopLimitMs() / 1000.0) +
               "\n" + check;
    case GrblLink::StopEnding::Unconfirmed:
        return tr("The gantry was reset, but did not report its state within %1 seconds: the connection was closed.")
                   .arg(seconds) +
               "\n" + check;
    default:
        return QString();
    }
}

void ControllerAreaScanPortal::finishStop(Ticket ticket, int ending)
{
    if (!m_life.holds(ticket))
        return;
    switch (GrblLink::StopEnding(ending)) {
    case GrblLink::StopEnding::Reset:
    case GrblLink::StopEnding::PortGone: // the poll tells of a lost port
        enterState(State::Idle);
        return;
    default:
        break;
    }
    // Nothing more reaches a machine whose state is unknown: the port closes
    // with it held, and the user is told.
    qCWarning(lcPortal) << "The Stop ended without Grbl reset and at rest:" << ending;
    m_model->setStatusIndex(0);
    setFeedBackMessage(unknownStateText(ending, false));
    beginDisconnect(false);
}

void ControllerAreaScanPortal::unlock()
{
    runManual(Command::Unlock, [this](ManualOutcome &outcome) {
        const int alarm = resetWhenLocked(true);
        if (m_manualCancel.load()) {
            outcome.ending = GrblLink::Ending::Stopped;
            return;
        }
        if (alarm != 0) {
            // The reset that ended the limit alarm raised another one (after a soft
            // limit hit in motion Grbl reports the position lost): the machine is
            // not unlocked behind the user's back, and one message tells what holds now.
            qCWarning(lcPortal) << "The reset after the limit alarm raised ALARM:" << alarm << "; not unlocked";
            outcome.message =
                tr("The gantry was reset to leave the limit alarm, and Grbl then reported:\n%1\nIt was not unlocked: "
                   "please home it, or click Unlock again to unlock it without homing.")
                    .arg(ModelAreaScanPortal::alarmText("ALARM:" + QByteArray::number(alarm)));
            return;
        }
        m_link->write("$X\n");
    });
}

void ControllerAreaScanPortal::flush()
{
    // Thrown-away replies may be what a command under way waits for.
    if (!m_model->getSerial() || m_life.state() != State::Idle)
        return;
    m_link->flushInput();
    qCInfo(lcPortal) << "Flushing";
}

void ControllerAreaScanPortal::flushAndSetToAlarm()
{
    // Put to sleep and reset as a disconnect does it: the disconnect is that.
    if (getIsDeviceIdentified())
        stopConnection();
}

void ControllerAreaScanPortal::goToAbsolutePosition()
{
    const QList<QByteArray> lines{"G90\n", "F" + QByteArray::number(m_model->getManualMovementFeedRate()) + "\n",
                                  " G1 X" + grbl::formatNumber(double(m_model->getAbsolutePositionX())) + " Y" +
                                      grbl::formatNumber(double(m_model->getAbsolutePositionY())) + "\n"};
    runManual(Command::MoveTo,
              [this, lines](ManualOutcome &outcome) { exchangeLines(lines, false, QByteArray(), outcome); });
}

void ControllerAreaScanPortal::moveToRelativeCordinates(int direction)
{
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
    runManual(Command::Jog,
              [this, lines](ManualOutcome &outcome) { exchangeLines(lines, false, lines.last(), outcome); });
}

void ControllerAreaScanPortal::resetZeroToCurrentPosition() { sendCommand("G10 L20 P1 X0 Y0 Z0", true); }

void ControllerAreaScanPortal::resetZeroToGivenPosition()
{
    // Asked also without a connection (nothing is written then); a refused command asks nothing.
    if (m_life.state() != State::Disconnected && !admit(Command::SetOrigin))
        return;
    const Ticket seen = m_life.ticket();
    const auto answer = UserDialogs::instance()->question(
        nullptr, tr("Set origin"),
        tr("Are you sure you want to set the current working position to the specified position?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::No)
        return;
    // The question waited for the user: a stop, a disconnect or a run may have come and gone meanwhile.
    if (!m_life.holds(seen)) {
        qCWarning(lcPortal) << "Not sent: the gantry's state changed since it was asked for: set origin";
        return;
    }
    const QByteArray line = "G10 P0 L20 X" + grbl::formatNumber(double(m_model->getResetZeroPositionX())) + " Y" +
                            grbl::formatNumber(double(m_model->getResetZeroPositionY())) + " Z0";
    runManual(Command::SetOrigin,
              [this, line](ManualOutcome &outcome) { exchangeLines({line}, true, QByteArray(), outcome); });
}

#include "modules/portal/ControllerAreaScanPortal.h"

// Streaming a G-code file to the machine, line by line on the pool, and the
// choice of the file.

#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include "drawing/UserDialogs.h"
#include "modules/portal/ControllerAreaScanPortalShared.h"
#include "modules/portal/GrblLink.h"
#include "modules/portal/GrblProtocol.h"
#include "modules/portal/GrblSerial.h"
#include "modules/portal/ViewAreaScanPortal.h"

namespace {
bool isHeld(grbl::MachineState state) { return state == grbl::MachineState::Hold0 || state == grbl::MachineState::Hold1; }
} // namespace

bool ControllerAreaScanPortal::isSenderRunning() const { return m_senderTask.isRunning(); }

bool ControllerAreaScanPortal::waitForSender(int timeoutMs)
{
    // Until the lifecycle, too, has seen the run end.
    return waitResponsively([this] { return !m_senderTask.isRunning() && !m_life.isRunActive(); }, timeoutMs);
}

void ControllerAreaScanPortal::runGCodeSender()
{
    // Here, on the calling thread, without the file's check: as a run asked for.
    if (!admit(Command::Run))
        return;
    const Ticket ticket = enterState(State::Running);
    m_runCancel = false;
    m_lastRunEnding = RunEnding::None;
    runGCodeSender(m_model->getSelectedGCodeFileNameNPath());
    finishCommand(ticket);
}

void ControllerAreaScanPortal::requestStopFromTask()
{
    // Held at once; the Stop itself, a change of the lifecycle, on the GUI thread.
    m_link->write(QByteArray(1, grbl::kFeedHold));
    QMetaObject::invokeMethod(this, [this] { stop(); }, Qt::QueuedConnection);
}

void ControllerAreaScanPortal::runGCodeSender(const QString &path)
{
    const SerialPortPtr port = m_model->getSerial();
    if (!port || !port->isOpen())
        return;
    m_model->setIsFileRunning(true);
    try {
        sendGCodeFile(path);
    } catch (const std::exception &e) {
        qCWarning(lcPortal) << "The G-code run ended on an error:" << e.what();
        noteRunEnding(RunEnding::Error);
    }
    m_model->setIsFileRunning(false);
    qCInfo(lcPortal) << "Finish running runGCodeSender()";
}

namespace {
QString unreadableFileText(const QString &path)
{
    return ControllerAreaScanPortal::tr("The G-code file \"%1\" cannot be read.\nNo run was started.")
        .arg(QDir::toNativeSeparators(path));
}
} // namespace

QString ControllerAreaScanPortal::whyFileCannotRun(const QString &path, const std::atomic<bool> *cancel)
{
    const QFileInfo info(path);
    const QString name = QDir::toNativeSeparators(path);
    if (info.isDir())
        return tr("\"%1\" is a folder, not a G-code file.\nNo run was started.").arg(name);
    if (!info.exists())
        return tr("The G-code file \"%1\" was not found.\nNo run was started.").arg(name);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return unreadableFileText(path);
    // The whole file, before its first line goes out: a run must not stop
    // halfway at a byte that would have held or reset the machine.
    const grbl::FileCheck check = grbl::checkGCodeFile(&file, 65536, cancel);
    switch (check.verdict) {
    case grbl::FileCheck::Verdict::Runs:
    case grbl::FileCheck::Verdict::Cancelled:
        return QString();
    case grbl::FileCheck::Verdict::LineTooLong:
        return tr("Line %1 of the G-code file \"%2\" holds %3 characters besides its comments and blanks; "
                  "Grbl reads at most %4.\nNo run was started.")
            .arg(check.line)
            .arg(name)
            .arg(check.characters)
            .arg(grbl::kMaxLineCharacters);
    case grbl::FileCheck::Verdict::LineTooLarge:
        return tr("Line %1 of the G-code file \"%2\" goes out as %3 bytes besides its comments and blanks; "
                  "Grbl's receive buffer holds %4.\nNo run was started.")
            .arg(check.line)
            .arg(name)
            .arg(check.bytes)
            .arg(grbl::kReceiveBufferBytes);
    case grbl::FileCheck::Verdict::CommandByte:
        return tr("Line %1 of the G-code file \"%2\" holds \"%3\", which Grbl would take as a command.\n"
                  "No run was started.")
            .arg(check.line)
            .arg(name, check.character);
    case grbl::FileCheck::Verdict::NothingToSend:
        return tr("The G-code file \"%1\" holds no line to send.\nNo run was started.").arg(name);
    case grbl::FileCheck::Verdict::Unreadable:
        break;
    }
    return unreadableFileText(path);
}

void ControllerAreaScanPortal::noteRunEnding(RunEnding ending)
{
    // The first reason holds: a Stop's cancel follows an error the run ended on.
    RunEnding none = RunEnding::None;
    m_lastRunEnding.compare_exchange_strong(none, ending);
}

QString ControllerAreaScanPortal::runEndingText(RunEnding ending)
{
    switch (ending) {
    case RunEnding::None:
        return tr("the run has not ended");
    case RunEnding::Finished:
        return tr("the program ran to its end");
    case RunEnding::Stopped:
        return tr("the gantry was stopped");
    case RunEnding::Error:
        return tr("Grbl refused a line of the program");
    case RunEnding::Alarm:
        return tr("Grbl raised an alarm");
    case RunEnding::Watchdog:
        return tr("the gantry stopped answering");
    case RunEnding::PortLost:
        return tr("the connection to the gantry was lost");
    case RunEnding::Disconnected:
        return tr("the gantry was disconnected");
    }
    return QString();
}

void ControllerAreaScanPortal::sendGCodeFile(const QString &path)
{
    // Why the run ended when it was cancelled or its port went.
    const auto cancelled = [this] {
        if (m_link->isPortLost() || !m_model->getSerial())
            return RunEnding::PortLost;
        const State state = m_life.state();
        return state == State::Disconnecting || state == State::Reconnecting ? RunEnding::Disconnected
                                                                              : RunEnding::Stopped;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        noteRunEnding(RunEnding::Error);
        emit m_model->on_setFeedBackMessage(unreadableFileText(path));
        return;
    }
    GrblLink::Options options;
    options.cancel = &m_runCancel;
    options.endOnAlarm = true;
    // The poll asks every 25 ms: a Grbl that says nothing for this long does not answer.
    options.silenceMs = getExchangeTimeoutMs();
    int count = 0;
    int fileLine = 0;
    bool sent = false;
    // A line that cannot be sent ends the run: the rest must not run without it.
    const auto endAtCommandByte = [&](const QByteArray &text, int at) {
        noteRunEnding(RunEnding::Error);
        requestStopFromTask();
        qCWarning(lcPortal) << "Line" << fileLine << "of" << path << "holds a byte Grbl takes as a command";
        emit m_model->on_setFeedBackMessage(
            tr("Line %1 of the G-code file \"%2\" holds \"%3\", which Grbl would take as a command.\n"
               "The run was ended.")
                .arg(fileLine)
                .arg(QDir::toNativeSeparators(path), grbl::describeCharacterAt(text, at)));
    };
    grbl::LineReader reader(&file);
    QByteArray raw;
    while (reader.next(&raw)) {
        ++fileLine;
        // The file changed after it was checked.
        const int commandByte = grbl::commandByteAt(raw);
        if (commandByte >= 0) {
            endAtCommandByte(raw, commandByte);
            return;
        }
        const std::optional<QByteArray> line = grbl::prepareGCodeLine(raw);
        if (!line)
            continue;
        if (m_runCancel.load() || m_link->isPortLost()) {
            noteRunEnding(cancelled());
            return;
        }
        ++count;
        qCInfo(lcPortal).noquote() << QStringLiteral("file Line (%1):").arg(count) + QString::fromLatin1(*line);
        options.runLine = fileLine;
        // A dwell keeps Grbl resting without an answer for as long as it lasts.
        options.stallMs = m_answerWatchdogMs + grbl::dwellMs(*line);
        const GrblLink::Result result = m_link->exchange(*line, true, options);
        const GrblLink::Ending ending = result.ending;
        sent = true;
        if (ending == GrblLink::Ending::Silent) {
            // Nothing more reaches a machine that does not answer but its hold (the Stop's way).
            noteRunEnding(RunEnding::Watchdog);
            requestStopFromTask();
            qCWarning(lcPortal) << "The gantry fell silent at line" << fileLine << "of" << path;
            emit m_model->on_setFeedBackMessage(
                tr("The gantry stopped answering at line %1 of the G-code file.\nThe run was ended.").arg(fileLine));
            return;
        }
        if (ending == GrblLink::Ending::Stalled) {
            noteRunEnding(RunEnding::Watchdog);
            // An answer was lost on the line: without this the run would wait for good.
            qCWarning(lcPortal) << "The gantry stopped answering at line" << fileLine << "of" << path;
            emit m_model->on_setFeedBackMessage(
                tr("The gantry stopped answering at line %1 of the G-code file.\nThe run was ended.").arg(fileLine));
            return;
        }
        if (ending == GrblLink::Ending::Error) {
            // Grbl skipped this line: the rest of the file would run without it.
            // Ended as a stop ends it; the reset follows once the machine rests.
            noteRunEnding(RunEnding::Error);
            requestStopFromTask();
            qCWarning(lcPortal).noquote() << QStringLiteral("Grbl answered error:%1 to line %2 of %3; the run was ended")
                                                 .arg(result.errorCode)
                                                 .arg(fileLine)
                                                 .arg(path);
            emit m_model->on_setFeedBackMessage(
                tr("Grbl refused line %1 of the G-code file (error %2):\n%3\nThe run was ended.")
                    .arg(fileLine)
                    .arg(result.errorCode)
                    .arg(ModelAreaScanPortal::errorText(result.errorCode)));
            return;
        }
        if (ending == GrblLink::Ending::Refused) {
            endAtCommandByte(*line, grbl::commandByteIn(*line));
            return;
        }
        if (ending == GrblLink::Ending::TooLarge) {
            // The file changed after it was checked: a cut line would move the machine wrongly.
            noteRunEnding(RunEnding::Error);
            requestStopFromTask();
            emit m_model->on_setFeedBackMessage(
                tr("Line %1 of the G-code file \"%2\" goes out as %3 bytes besides its comments and blanks; "
                   "Grbl's receive buffer holds %4.\nThe run was ended.")
                    .arg(fileLine)
                    .arg(QDir::toNativeSeparators(path))
                    .arg(line->size() + 1)
                    .arg(grbl::kReceiveBufferBytes));
            return;
        }
        if (ending == GrblLink::Ending::Alarm) {
            // A locked Grbl reads no further line; its message names this line.
            noteRunEnding(RunEnding::Alarm);
            qCWarning(lcPortal) << "An alarm ended the G-code run at line" << fileLine;
            return;
        }
        if (ending != GrblLink::Ending::Answered) {
            noteRunEnding(cancelled());
            return;
        }
    }
    // Grbl answers a line once it is planned: the run is over when the
    // machine has worked off its planner and rests.
    switch (sent ? m_link->waitUntilIdle(options) : GrblLink::Ending::Answered) {
    case GrblLink::Ending::Answered:
        noteRunEnding(RunEnding::Finished);
        break;
    case GrblLink::Ending::Alarm:
        noteRunEnding(RunEnding::Alarm);
        qCWarning(lcPortal) << "An alarm ended the G-code run after its last line";
        break;
    case GrblLink::Ending::Silent:
        noteRunEnding(RunEnding::Watchdog);
        requestStopFromTask();
        emit m_model->on_setFeedBackMessage(
            tr("The gantry stopped answering after the last line of the G-code file.\nThe run was ended."));
        break;
    default:
        noteRunEnding(cancelled());
        break;
    }
}

void ControllerAreaScanPortal::runInSeperateThread()
{
    // The file asked for now is the one checked and run, whatever is selected meanwhile.
    const QString path = m_model->getSelectedGCodeFileNameNPath();
    if (path.isEmpty()) {
        UserDialogs::instance()->warning(m_window, tr("No Gcode File Selected"),
                                         tr("Please select a gcode file to continue!"), QMessageBox::Ok);
        return;
    }
    // One file, one sender: from here until its sender started or it was
    // refused, a second request is refused (RunRequested).
    if (!admit(Command::Run))
        return;
    const Ticket ticket = enterState(State::RunRequested);
    const auto given = [this, ticket](const char *why) {
        qCWarning(lcPortal) << "Not sent:" << why << "since it was asked for: run a G-code file";
        finishCommand(ticket);
    };
    // The file's first line follows the answers of the manual lines before it.
    waitResponsively([this] { return m_manualTask.isFinished(); }, -1);
    if (!m_life.holds(ticket))
        return given(LinkLifecycle::name(m_life.state()));
    // A large file takes a while: the check runs on the pool while the
    // window paints and takes Stop.
    m_checkCancel = false;
    m_checkTask = QtConcurrent::run([this, path] { return whyFileCannotRun(path, &m_checkCancel); });
    const QFuture<QString> check = m_checkTask;
    waitResponsively([&check] { return check.isFinished(); }, -1);
    if (!m_life.holds(ticket))
        return given(LinkLifecycle::name(m_life.state()));
    const QString problem = check.result();
    if (!problem.isEmpty()) {
        qCWarning(lcPortal).noquote() << "No run started:" << problem;
        finishCommand(ticket);
        setFeedBackMessage(problem);
        return;
    }
    m_runCancel = false;
    m_lastRunEnding = RunEnding::None;
    const Ticket run = enterState(State::Running);
    m_senderTask = QtConcurrent::run([this, run, path] {
        runGCodeSender(path);
        note("run: ended");
        // The windows follow the run on the GUI thread; a later run has its own ticket.
        QMetaObject::invokeMethod(this, [this, run] { finishCommand(run); }, Qt::QueuedConnection);
    });
}

void ControllerAreaScanPortal::runOrResume()
{
    // Resume goes to a hold: the user's Hold, or one Grbl reports (its own
    // feed-hold button). Never to the Stop's hold: that is refused, as a Run is.
    const State state = m_life.state();
    if (state == State::Held ||
        (isHeld(getMachineStateShown(m_model->getStatusIndex())) &&
         LinkLifecycle::verdict(state, Command::Resume) != LinkLifecycle::Verdict::Ignore)) {
        resume();
        return;
    }
    runInSeperateThread();
}

bool ControllerAreaScanPortal::selectGCodeFile()
{
    const QString path = UserDialogs::instance()->getOpenFileName(
        m_window, tr("Open G-code File"), m_model->getLastGcodeFileLoadPath(), tr("GCode") + "(*.gcode)");
    if (path.isEmpty())
        return false;
    m_model->setSelectedGCodeFileNameNPath(path);
    m_model->setLastGcodeFileLoadPath(QFileInfo(path).absolutePath());
    return true;
}


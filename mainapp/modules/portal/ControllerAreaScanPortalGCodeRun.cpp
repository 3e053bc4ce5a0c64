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
constexpr int kHoldIndexes[] = {5, 6};
} // namespace

bool ControllerAreaScanPortal::isSenderRunning() const { return m_senderTask.isRunning(); }

bool ControllerAreaScanPortal::waitForSender(int timeoutMs)
{
    return waitResponsively([this] { return !m_senderTask.isRunning(); }, timeoutMs);
}

void ControllerAreaScanPortal::runGCodeSender() { runGCodeSender(m_model->getSelectedGCodeFileNameNPath()); }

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

void ControllerAreaScanPortal::sendGCodeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        emit m_model->on_setFeedBackMessage(unreadableFileText(path));
        return;
    }
    GrblLink::Options options;
    options.cancel = &m_runCancelled;
    options.endOnAlarm = true;
    int count = 0;
    int fileLine = 0;
    bool sent = false;
    // A line that cannot be sent ends the run: the rest must not run without it.
    const auto endAtCommandByte = [&](const QByteArray &text, int at) {
        stop();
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
        if (m_model->getIsStopping() || m_runCancelled.load() || m_link->isPortLost())
            return;
        ++count;
        qCInfo(lcPortal).noquote() << QStringLiteral("file Line (%1):").arg(count) + QString::fromLatin1(*line);
        options.runLine = fileLine;
        // A dwell keeps Grbl resting without an answer for as long as it lasts.
        options.stallMs = m_answerWatchdogMs + grbl::dwellMs(*line);
        const GrblLink::Result result = m_link->exchange(*line, true, options);
        const GrblLink::Ending ending = result.ending;
        sent = true;
        if (ending == GrblLink::Ending::Stalled) {
            // An answer was lost on the line: without this the run would wait for good.
            qCWarning(lcPortal) << "The gantry stopped answering at line" << fileLine << "of" << path;
            emit m_model->on_setFeedBackMessage(
                tr("The gantry stopped answering at line %1 of the G-code file.\nThe run was ended.").arg(fileLine));
            return;
        }
        if (ending == GrblLink::Ending::Error) {
            // Grbl skipped this line: the rest of the file would run without it.
            // Ended as a stop ends it; the reset follows once the machine rests.
            stop();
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
            stop();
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
            qCWarning(lcPortal) << "An alarm ended the G-code run at line" << fileLine;
            return;
        }
    }
    // Grbl answers a line once it is planned: the run is over when the
    // machine has worked off its planner and rests.
    if (sent && m_link->waitUntilIdle(options) == GrblLink::Ending::Alarm)
        qCWarning(lcPortal) << "An alarm ended the G-code run after its last line";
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
    // One file, one sender: two senders would interleave their lines on one port.
    if (m_runRequested || m_senderTask.isRunning() || m_model->getIsFileRunning()) {
        qCWarning(lcPortal) << "A G-code run is already requested or under way; this request is not run";
        return;
    }
    if (!canMove("run a G-code file"))
        return;
    // Held until the sender started or the request was refused: a second
    // request while this one waits is refused above.
    m_runRequested = true;
    struct Claim {
        bool &requested;
        ~Claim() { requested = false; }
    } claim{m_runRequested};
    const Entry entry = enter();
    // The file's first line follows the answers of the manual lines before it.
    awaitManualLines();
    if (!mayStillAct(entry, "run a G-code file", true))
        return;
    // A large file takes a while: the check runs on the pool while the
    // window paints and takes Stop.
    m_checkCancel = false;
    const QFuture<QString> check = QtConcurrent::run([this, path] { return whyFileCannotRun(path, &m_checkCancel); });
    waitResponsively([&check] { return check.isFinished(); }, -1);
    if (!mayStillAct(entry, "run a G-code file", true))
        return;
    const QString problem = check.result();
    if (!problem.isEmpty()) {
        qCWarning(lcPortal).noquote() << "No run started:" << problem;
        setFeedBackMessage(problem);
        return;
    }
    m_runCancelled = false;
    m_model->cancelStopQuietly();
    m_model->setIsRunActive(true);
    ++m_runsStarted;
    const int run = ++m_runNumber;
    m_senderTask = QtConcurrent::run([this, run, path] {
        runGCodeSender(path);
        // The windows follow the run on the GUI thread; a later run keeps its own state.
        QMetaObject::invokeMethod(
            this, [this, run] {
                if (run == m_runNumber)
                    m_model->setIsRunActive(false);
            },
            Qt::QueuedConnection);
    });
}

void ControllerAreaScanPortal::runOrResume()
{
    const int status = m_model->getStatusIndex();
    for (int hold : kHoldIndexes) {
        if (status == hold) {
            resume();
            return;
        }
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


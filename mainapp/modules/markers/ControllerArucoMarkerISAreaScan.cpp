/*
 * Runs an automated gantry scan alongside a stitching run, as three timer stages that hand over to
 * one another. startAutomatedAreaScan resets the pass state, opens the gantry link, arms the home
 * stage and then enters the stitching run, and the stages fire while that run is going on. The
 * home stage homes an alarmed machine and hands over to the sweep stage. The sweep stage streams
 * the helper program and arms the generated-program stage, which writes and streams a new program
 * each time a run finishes, from the current stitched picture, until the set pass count is
 * reached. Every stage first checks for a lost link or a Stop, and every ending goes through
 * stopAutomatedAreaScan, which restores the capture size and disconnects the timers.
 */
#include "modules/markers/ControllerArucoMarkerIS.h"

// The automated area scan: the gantry homes, sweeps the board with the
// helper program, then runs one generated program a pass over what is still
// missing, each stage driven by its timer.

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <opencv2/imgcodecs.hpp>

#include "drawing/SaveTarget.h"
#include "drawing/UserDialogs.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ControllerArucoMarkerISShared.h"
#include "modules/markers/ModelArucoMarkerIS.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "pipeline/ControllerPipelineTwo.h"
#include "pipeline/ModelPipelineTwo.h"

using markerscontroller::asBgr;
using markerscontroller::kWhite;

void ControllerArucoMarkerIS::connectScanTimers()
{
    // The flag keeps each timeout connected at most once, so a second start cannot run every stage
    // twice per tick. It also tells the sweep stage whether the scan was stopped while its
    // question was open.
    if (scanTimersConnected)
        return;
    scanTimersConnected = true;
    connect(timerASPHome, &QTimer::timeout, this, &ControllerArucoMarkerIS::runOnTimerASPHome);
    connect(timerASPDefaultGCode, &QTimer::timeout, this, &ControllerArucoMarkerIS::runOnTimerASPDefaultGCode);
    connect(timerASPGeneratedGCode, &QTimer::timeout, this, &ControllerArucoMarkerIS::runOnTimerASPGeneratedGCode);
}

void ControllerArucoMarkerIS::disconnectScanTimers()
{
    if (!scanTimersConnected)
        return;
    scanTimersConnected = false;
    disconnect(timerASPHome, &QTimer::timeout, this, &ControllerArucoMarkerIS::runOnTimerASPHome);
    disconnect(timerASPDefaultGCode, &QTimer::timeout, this, &ControllerArucoMarkerIS::runOnTimerASPDefaultGCode);
    disconnect(timerASPGeneratedGCode, &QTimer::timeout, this,
               &ControllerArucoMarkerIS::runOnTimerASPGeneratedGCode);
}

void ControllerArucoMarkerIS::startAutomatedAreaScan()
{
    const QFileInfo helper(helperGCodeFilePath);
    // The helper program is checked before any state changes, so a missing file leaves the run
    // flag, the link and the timers untouched.
    if (!helper.exists() || !helper.isFile()) {
        inform(tr("GCode File"), tr("Helper GCode file was not found!"));
        return;
    }
    setIsImageStitchingProcessRunning(true);
    model->setStopStitching(false);
    ControllerAreaScanPortal *portal = getControllerAreaScanPortal();
    // A link already flagged as started is flagged off first, so every scan passes through a
    // change of the flag from false to true.
    if (portal->getStartSerialPortConnection())
        portal->setStartSerialPortConnection(false);
    portal->setStartSerialPortConnection(true);
    // Pass 1 is the first generated program. scanGeneratedPass stays 0 during the sweep, which is
    // how endScan tells the sweep apart from a pass.
    automatedScanPass = 1;
    scanGeneratedPass = 0;
    // The gantry's stop counter is recorded here, and scanEndedByGantry treats any later change of
    // it as a Stop.
    scanStopCount = portal->getStopCount();
    scanRunStarted = false;
    scanAlarmTicks = 0;
    scanWaiting = false;
    scanUnreferencedDeclined = false;
    connectScanTimers();
    // The home stage is armed before the stitching run starts, so its ticks can come while the run
    // is in progress.
    timerASPHome->start(automatedScanTimerInterval);
    business->runImageStitching();
    // The run ended by itself (no camera, no frames): the gantry must not
    // go on scanning with nothing being stitched.
    if (IsImageStitchingProcessRunning.getValue()) {
        qInfo() << "The stitching run ended during an automated scan: the scan stops";
        stopAutomatedAreaScan();
    }
}

void ControllerArucoMarkerIS::stopAutomatedAreaScan()
{
    // The size is nonzero only after nextStage lowered it for pass 1, and zero means there is
    // nothing to restore.
    if (savedVideoCaptureSizePx != 0)
        model->setVideoCaptureSizePx(savedVideoCaptureSizePx);
    for (QTimer *timer : {timerASPHome, timerASPDefaultGCode, timerASPGeneratedGCode})
        if (timer->isActive())
            timer->stop();
    savedVideoCaptureSizePx = 0;
    disconnectScanTimers();
    // The closing flag is forced on only while the portal window is switched off, and the caller's
    // value is then put back.
    const bool closing = isClosingPortalWindow;
    isClosingPortalWindow = true;
    setOnOffAutomatedPortalWindow(false);
    isClosingPortalWindow = closing;
    getControllerAreaScanPortal()->stopConnection();
    // Stitching is told to stop only after the timers and the gantry link are down.
    model->setStopStitching(true);
    setIsImageStitchingProcessRunning(false);
}

bool ControllerArucoMarkerIS::scanEndedByGantry(ControllerAreaScanPortal *portal)
{
    // A changed stop counter means a Stop. The run's own ending is reported only if a run of this
    // scan started and ended as something other than None or Finished: a Stop before any run is
    // reported as Stopped, while an alarm during the sweep is reported as that alarm.
    if (portal->getStopCount() != scanStopCount) {
        // Never another pass after a Stop. A run that ended on an error, an
        // alarm or silence asks for the Stop itself: its reason is told.
        using RunEnding = ControllerAreaScanPortal::RunEnding;
        const RunEnding ended = portal->getLastRunEnding();
        const bool ownReason = scanRunStarted && ended != RunEnding::None && ended != RunEnding::Finished;
        endScan(ControllerAreaScanPortal::runEndingText(ownReason ? ended : RunEnding::Stopped));
        return true;
    }
    // A link that is gone ends the scan as Disconnected.
    if (!portal->getSerial()) {
        endScan(ControllerAreaScanPortal::runEndingText(ControllerAreaScanPortal::RunEnding::Disconnected));
        return true;
    }
    return false;
}

void ControllerArucoMarkerIS::endScan(const QString &why)
{
    // With scanGeneratedPass 0 the text names the sweep. Otherwise, for example with pass 2 and an
    // iteration count of 3, it reads "in pass 2 of 3".
    const QString text =
        scanGeneratedPass == 0
            ? tr("The automated scan ended during the sweep of the board: %1.").arg(why)
            : tr("The automated scan ended in pass %1 of %2: %3.")
                  .arg(scanGeneratedPass)
                  .arg(model->getAutomatedPortalIterationCount())
                  .arg(why);
    qInfo().noquote() << text;
    // The scan is stopped before the message is shown, so no stage tick runs while the user reads
    // it.
    stopAutomatedAreaScan();
    model->setProgressMessage(text);
    inform(tr("Automated Scan"), text);
}

bool ControllerArucoMarkerIS::checkControllerASP(ControllerAreaScanPortal *controller, QTimer *timer)
{
    // Returns true only with a controller and a live serial link. Otherwise it stops the given
    // timer and returns false, and the caller ends the scan.
    if (!controller)
        qInfo() << "controllerASP: nullptr";
    else if (!controller->getSerial())
        qInfo() << "controllerASP->getSerial(): nullptr";
    else
        return true;
    if (timer && timer->isActive())
        timer->stop();
    return false;
}

void ControllerArucoMarkerIS::runOnTimerASPHome()
{
    try {
        ControllerAreaScanPortal *portal = getControllerAreaScanPortal();
        if (!checkControllerASP(portal, timerASPHome)) {
            endScan(ControllerAreaScanPortal::runEndingText(ControllerAreaScanPortal::RunEnding::Disconnected));
            return;
        }
        if (scanEndedByGantry(portal))
            return;
        // The state is read as shown for the current status index.
        const grbl::MachineState state = portal->getMachineStateShown(portal->getStatusIndex());
        // An Idle machine goes straight to the sweep stage without a homing command.
        if (state == grbl::MachineState::Idle) {
            // Grbl needs no homing ($22=0) or was unlocked already: it never
            // reports Alarm. The sweep stage asks unless the machine was homed.
            timerASPHome->stop();
            timerASPDefaultGCode->start(automatedScanTimerInterval);
            return;
        }
        // Any other state that is not Alarm waits for a later tick.
        if (state != grbl::MachineState::Alarm)
            return;
        // Homing is asked for once on Alarm, and the sweep stage takes over. That stage goes on
        // waiting while the state is not Idle, which covers the homing itself.
        portal->home();
        timerASPHome->stop();
        timerASPDefaultGCode->start(automatedScanTimerInterval);
    } catch (...) {
        qWarning() << "runOnTimerASPHome(): exception ignored";
    }
}

void ControllerArucoMarkerIS::runOnTimerASPDefaultGCode()
{
    try {
        ControllerAreaScanPortal *portal = getControllerAreaScanPortal();
        if (!checkControllerASP(portal, timerASPDefaultGCode)) {
            endScan(ControllerAreaScanPortal::runEndingText(ControllerAreaScanPortal::RunEnding::Disconnected));
            return;
        }
        if (scanEndedByGantry(portal))
            return;
        // The helper program is selected on every tick, so runOrResume streams it whenever this
        // stage gets that far.
        portal->setSelectedGCodeFileNameNPath(helperGCodeFilePath);
        const grbl::MachineState state = portal->getMachineStateShown(portal->getStatusIndex());
        if (state == grbl::MachineState::Alarm) {
            // Homing failed (or a limit alarm came): nothing moves until the
            // user acts. Two ticks, so that a report from before the homing
            // began is not taken for its end.
            scanUnreferencedDeclined = false;
            // scanAlarmTicks counts consecutive Alarm ticks and goes back to 0 on any other state,
            // so the waiting message is set exactly on the second tick and not repeated after
            // that.
            if (++scanAlarmTicks == 2) {
                scanWaiting = true;
                model->setProgressMessage(
                    tr("Automated scan waits for the gantry: please home or unlock the machine to go on."));
            }
            return;
        }
        scanAlarmTicks = 0;
        if (state != grbl::MachineState::Idle)
            return;
        if (!portal->getIsMachineReferenced()) {
            // Not homed in this connection: the sweep would start from an unknown place.
            if (scanUnreferencedDeclined)
                return;
            // The timer is stopped while the question is open, so no tick enters this stage again
            // during it.
            timerASPDefaultGCode->stop();
            const auto answer = UserDialogs::instance()->question(
                dialogParent(), tr("Automated Scan"),
                tr("The gantry has not been homed since it was connected, so its position is not referenced.\n"
                   "The helper program sweeps X 0 to 594 mm and Y 0 to 420 mm from the work origin, which must be "
                   "the board's lower left corner.\nSweep the board from this position anyway?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            // A stop during the question disconnects the timers and clears this flag, so the
            // answer is then ignored.
            if (!scanTimersConnected)
                return; // stopped while the question was open
            if (answer != QMessageBox::Yes) {
                scanUnreferencedDeclined = true;
                scanWaiting = true;
                model->setProgressMessage(
                    tr("Automated scan waits for the gantry: please home the machine to go on."));
                timerASPDefaultGCode->start(automatedScanTimerInterval);
                return;
            }
        }
        timerASPDefaultGCode->stop();
        model->setProgressMessage(tr("Automated scan: the gantry sweeps the board from the work origin, which must "
                                     "be the board's lower left corner."));
        portal->runOrResume();
        // If the gantry refused the run, programStarted has already stopped the scan.
        if (!programStarted(portal))
            return;
        // The generated-program stage is armed only once the sweep run is active.
        timerASPGeneratedGCode->start(automatedScanTimerInterval);
    } catch (...) {
        qWarning() << "runOnTimerASPDefaultGCode(): exception ignored";
    }
}

void ControllerArucoMarkerIS::runOnTimerASPGeneratedGCode()
{
    try {
        ControllerAreaScanPortal *portal = getControllerAreaScanPortal();
        if (!checkControllerASP(portal, timerASPGeneratedGCode)) {
            endScan(ControllerAreaScanPortal::runEndingText(ControllerAreaScanPortal::RunEnding::Disconnected));
            return;
        }
        if (scanEndedByGantry(portal))
            return;
        // The run is over once the link's state says so (a run asked for
        // before that would be one asked for during the run, and not taken).
        // Every end of it counts, not only the program's own "Pgm End".
        if (portal->getIsRunActive())
            return;
        portal->setIsProcessEnded(false);
        const ControllerAreaScanPortal::RunEnding ended = portal->getLastRunEnding();
        // Any ending other than Finished ends the scan with that ending's text.
        if (ended != ControllerAreaScanPortal::RunEnding::Finished) {
            endScan(ControllerAreaScanPortal::runEndingText(ended));
            return;
        }
        // With an iteration count of 2: after the sweep, pass is 1 and pass 1 is generated; after
        // it, pass is 2 and pass 2 is generated; after that, pass is 3, 2 < 3, and the scan stops
        // normally. A count of 0 ends the scan after the sweep.
        if (model->getAutomatedPortalIterationCount() < automatedScanPass) {
            stopAutomatedAreaScan();
            return;
        }
        nextStage();
        // The pass is advanced only after nextStage, because nextStage reads the pass it is about
        // to run.
        ++automatedScanPass;
    } catch (...) {
        qWarning() << "runOnTimerASPGeneratedGCode(): exception ignored";
    }
}

void ControllerArucoMarkerIS::nextStage()
{
    qInfo() << "runOnTimerASPGeneratedGCode():nextStage()";
    // Only a program this pass wrote may be streamed: an earlier one goes first.
    QFile::remove(tempGCodeFilePath);
    if (!generateNextStageGCode(tempGCodeFilePath)) {
        inform(tr("GCode Generator"), tr("Failed to generate GCode file!"));
        stopAutomatedAreaScan();
        return;
    }
    const QFileInfo generated(tempGCodeFilePath);
    if (!generated.exists() || !generated.isFile()) {
        inform(tr("GCode File"), tr("Generated GCode file not found!"));
        stopAutomatedAreaScan();
        return;
    }
    // On the first generated pass only, the current capture size is kept and replaced by 100.
    // stopAutomatedAreaScan puts the kept value back.
    if (automatedScanPass == 1) {
        savedVideoCaptureSizePx = model->getVideoCaptureSizePx();
        model->setVideoCaptureSizePx(100);
    }
    ControllerAreaScanPortal *portal = getControllerAreaScanPortal();
    // The pass is recorded before the run starts, so an ending during it is reported with this
    // pass number.
    scanGeneratedPass = automatedScanPass;
    portal->setSelectedGCodeFileNameNPath(tempGCodeFilePath);
    portal->runOrResume();
    // The result can be ignored here. A refusal has already stopped the scan, and otherwise this
    // stage's timer is still running and waits for the run's end.
    programStarted(portal);
}

bool ControllerArucoMarkerIS::programStarted(ControllerAreaScanPortal *portal)
{
    if (portal->getIsRunActive()) {
        // The flag lets scanEndedByGantry report a started run's own reason for ending instead of
        // a plain Stop.
        scanRunStarted = true;
        return true;
    }
    // Refused, and the gantry said why: no end of it would ever come.
    qInfo() << "The gantry started no run of" << portal->getSelectedGCodeFileNameNPath() << "; the scan stops";
    stopAutomatedAreaScan();
    return false;
}

bool ControllerArucoMarkerIS::generateNextStageGCode(const QString &path)
{
    const QFileInfo info(path);
    // The pipeline writes its output into the folder of the temporary program, under that file's
    // base name.
    const QString folder = info.absolutePath();
    const QString base = info.completeBaseName();
    const QString notDone = tr("The G-code of the next pass was not generated.");
    // Copies: the run goes on stitching into its own pictures meanwhile.
    cv::Mat stitched;
    cv::Mat weights;
    try {
        stitched = business->getStitchedImage().clone();
        // The live weight map: the run's colour maps exist only once it ended.
        weights = model->getRealTimeWeightedImage().clone();
    } catch (const std::exception &e) {
        return cleanUpStepFailed(tr("GCode Generator"), tr("Copying the stitched picture"),
                                 BusinessArucoMarkerIS::failureReason(e), notDone);
    }
    // An empty picture or weight map returns false after a warning. These two failures are shown
    // without the "not generated" line.
    if (stitched.empty()) {
        warn(tr("No Stitched Image"), tr("Live stitched image not found!"));
        return false;
    }
    if (weights.empty()) {
        warn(tr("No Weighted Image"), tr("Realtime/result weighted image not found!"));
        return false;
    }
    // Each working file whole or not at all, and a failure shown.
    QString failure;
    // Only the first failure is kept, because the && chains below write no further file once one
    // write has failed.
    const auto write = [&folder, &failure](const QString &name, const cv::Mat &picture) {
        const QString path = folder + "/" + name;
        QString reason;
        if (vx::writePictureWhole(path, picture, &reason))
            return true;
        failure = vx::writeFailureText(path, reason);
        return false;
    };
    try {
        bool written = write("PreviousIterationStitchedImage.jpg", stitched) &&
                       write("PreviousIterationRealTimeWeightsImage.jpg", weights);
        // A pass over markers and details left in would follow their contours.
        QString why;
        const auto stepFailed = [this, &why, &notDone](const QString &step) {
            return cleanUpStepFailed(tr("GCode Generator"), step, why, notDone);
        };
        // The original shares its data with stitched. changeBackgroundColor assigns stitched a new
        // matrix, so original keeps the uncleaned picture the mask is made from.
        const cv::Mat original = stitched;
        if (!changeBackgroundColor(stitched, weights, kWhite, &why))
            return stepFailed(tr("Setting the unscanned areas to white"));
        cv::Mat mask;
        try {
            // The mask comes from the uncleaned picture and the weight map, with white set to
            // true.
            mask = createBackgroundMask(original, weights, true);
        } catch (const std::exception &e) {
            why = BusinessArucoMarkerIS::failureReason(e);
            return stepFailed(tr("Finding the unscanned areas"));
        }
        // Both clean-up steps paint their squares and strips into the mask as well as into the
        // picture.
        if (!maskArucoMarkers(stitched, kWhite, mask, &why))
            return stepFailed(tr("Removing the position markers"));
        written = written && write("PreviousIterationMaskResult.jpg", stitched);
        if (!removeTemplateDetails(stitched, kWhite, mask, &why))
            return stepFailed(tr("Removing the template details"));
        written = written && write("RemoveTemplateDetailsMaskResult.jpg", stitched);
        // The pipeline runs only if every working file was written. Whether a write or the
        // pipeline failed, the same failure text is shown with the "not generated" line.
        if (written) {
            ControllerPipelineTwo chain(new ModelPipelineTwo(modelScaleFactor));
            if (chain.executePipeline(asBgr(stitched), folder + "/", base, &failure))
                return true;
        }
        warn(tr("GCode Generator"), failure + '\n' + notDone);
        return false;
    } catch (const std::exception &e) {
        // Said, not only logged: the scan stops on it.
        warn(tr("GCode Generator"), tr("The G-code could not be generated: %1").arg(BusinessArucoMarkerIS::failureReason(e)) +
                                        '\n' + notDone);
        return false;
    }
}


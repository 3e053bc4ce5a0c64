// What a test sets on the emulator (faults, delays, states) and reads back
// from it (bytes, lines, positions), each under the emulator's lock.
#include "GrblEmulator.h"

#include <limits>

void GrblEmulator::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
    // Replies already queued are thrown away too, and the line answers they carried are not
    // counted as sent.
    if (silent)
        m_out.clear();
}
void GrblEmulator::setAnswerDelayMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerDelayMs = ms;
}
void GrblEmulator::stallFor(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Measured from now; the reader thread compares each pass's nowMs against it.
    m_stallUntilMs = nowMs() + ms;
}
void GrblEmulator::setSplitReplies(bool split)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_split = split;
}
void GrblEmulator::setWelcomeOnOpen(bool welcome)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_welcomeOnOpen = welcome;
}
void GrblEmulator::setIdentifiesAsGrbl(bool grbl)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_grbl = grbl;
}
void GrblEmulator::setMotionMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_motionMs = ms;
}
void GrblEmulator::setSteppedMotion(bool stepped)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A running block or dwell goes on from where it is, on the other clock.
    const long long now = nowMs();
    // The time the running block has run on the old clock is banked in m_blockDoneMs, so switching
    // clocks neither loses nor repeats any of its progress.
    if (m_blockRunning)
        m_blockDoneMs += motionNow(now) - m_blockStartMs;
    // -1 when no dwell runs; otherwise the dwell's milliseconds left, never below 0.
    const long long dwellLeftMs = m_dwellUntilMs >= 0 ? std::max(0LL, m_dwellUntilMs - motionNow(now)) : -1;
    m_steppedMotion = stepped;
    // The stepped count restarts at 0 before the block's start and the dwell's end are set again
    // on the new clock.
    m_motionClockMs = 0;
    if (m_blockRunning)
        m_blockStartMs = motionNow(now);
    if (dwellLeftMs >= 0)
        m_dwellUntilMs = motionNow(now) + dwellLeftMs;
}
void GrblEmulator::stepMotion(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only moves the count; the reader thread advances blocks and dwells on its next pass.
    m_motionClockMs += ms;
}
void GrblEmulator::setHomingEnabled(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_homingEnabled = enabled;
}
void GrblEmulator::setHomingFails(int alarm)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_homingFails = alarm;
}
void GrblEmulator::failLine(int lineNumber, int errorCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second call for the same line replaces its error code.
    m_failLines[lineNumber] = errorCode;
}
void GrblEmulator::dropAnswer(int lineNumber)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A set: dropping the same line twice is one drop.
    m_dropAnswers.insert(lineNumber);
}
void GrblEmulator::delayAnswer(int lineNumber, int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lateAnswers[lineNumber] = ms;
}
void GrblEmulator::replaceNextReport(const QByteArray &line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nextReport = line;
}
void GrblEmulator::damageEveryNthReport(int n)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_damageEvery = n;
    // The count restarts, so the n-th report is counted from this call.
    m_reportCount = 0;
}
void GrblEmulator::holdNextReportUntilLine(const QByteArray &line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stored upper-case; any report already held is forgotten, and isHoldingReport turns true only
    // once the next report is stored.
    m_releaseLine = line.toUpper();
    m_heldReport.clear();
}
bool GrblEmulator::isHoldingReport() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_heldReport.isEmpty();
}
void GrblEmulator::alarmOnLine(int lineNumber, int alarm)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_alarmLines[lineNumber] = alarm;
}
void GrblEmulator::setReceiveBufferBytes(int bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rxCapacity = bytes;
}
void GrblEmulator::raiseAlarm(int alarm)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The same alarm path as a scripted line, from the test thread but under the same lock.
    enterAlarm(alarm, nowMs());
}
void GrblEmulator::setState(const QByteArray &state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The text is taken as is, without checking it names a state.
    m_state = state;
    // A hold set from outside stays until resumed.
    m_holdRestMs = std::numeric_limits<long long>::max();
}
void GrblEmulator::restAfter(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Real time (nowMs), not the motion clock; a later setState puts it back to never.
    m_holdRestMs = nowMs() + ms;
}
void GrblEmulator::openDoor()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_doorOpen = true;
    // The switch is set before 0x84 is handled, so the door's hold finds the switch open.
    realtime(0x84, nowMs());
}
void GrblEmulator::closeDoor()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_doorOpen = false;
    // Only a door at rest turns Door:0 here; Door:2 and Door:3 settle in advanceSuspend.
    if (m_state == "Door:1")
        m_state = "Door:0";
}
void GrblEmulator::pressCycleStart()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    realtime('~', nowMs());
}
void GrblEmulator::setHoldRestsAtBlockBoundary(bool boundary)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holdAtBoundary = boundary;
}
void GrblEmulator::setSpindleRestoreMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_spindleRestoreMs = ms;
}
void GrblEmulator::sendRaw(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Written as is: no CR/LF, no answer counted, no delay, split or silence applied. Due now, but
    // queued behind any reply due later, so it waits for that reply.
    m_out.append({nowMs(), bytes});
}

QByteArray GrblEmulator::byteLog() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}
QByteArray GrblEmulator::output() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_output;
}
QList<int> GrblEmulator::alarmsRaised() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_alarms;
}
QList<QByteArray> GrblEmulator::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}
int GrblEmulator::countOf(char realtime) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_realtime.find(realtime);
    // 0 for a byte never received.
    return found == m_realtime.end() ? 0 : found->second;
}
QList<int> GrblEmulator::overrides() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // In the order feed, rapid, spindle.
    return {m_feedOverride, m_rapidOverride, m_spindleOverride};
}
QList<int> GrblEmulator::feedMoves() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_feedMoves;
}
QByteArray GrblEmulator::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}
bool GrblEmulator::isPortOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slaveOpen;
}
bool GrblEmulator::isLocked() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_locked;
}
bool GrblEmulator::isRelative() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_absolute;
}
int GrblEmulator::plannedBlocks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_planner.size();
}
double GrblEmulator::machineX() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    double pos[3];
    // Taken at call time, so a block still running reports where it stands in its move.
    currentPosition(nowMs(), pos);
    return pos[0];
}
double GrblEmulator::machineY() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    double pos[3];
    currentPosition(nowMs(), pos);
    return pos[1];
}
double GrblEmulator::workX() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    double pos[3];
    currentPosition(nowMs(), pos);
    // The work position is the machine position less the work coordinate offset.
    return pos[0] - m_wco[0];
}
double GrblEmulator::workY() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    double pos[3];
    currentPosition(nowMs(), pos);
    return pos[1] - m_wco[1];
}
int GrblEmulator::linesAnswered() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answered;
}
int GrblEmulator::maxLinesInFlight() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_maxInFlight;
}
void GrblEmulator::resetMaxLinesInFlight()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the maximum restarts; lines still unanswered now count toward the next one.
    m_maxInFlight = 0;
}
int GrblEmulator::droppedBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}
int GrblEmulator::damagedReports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_damaged;
}

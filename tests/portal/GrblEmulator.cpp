// The firmware side of the emulator: reading bytes and lines as Grbl does,
// real-time commands, the planner and its motion, alarms and resets.
#include "GrblEmulator.h"
#include "GrblWelcome.h"

#include <QPair>
#include <QThread>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace {
const QByteArray kUnlockHint = "[MSG:'$H'|'$X' to unlock]";
constexpr int kHoldDecelerationMs = 40;
constexpr int kMinHomingMs = 150;
// How long Grbl takes from reading "$SLP" to sleeping.
constexpr int kSleepSettleMs = 20;

// Letter-number words of one G-code line (spaces and tabs already removed).
struct Words {
    std::map<char, double> values;
    QList<int> g; // G numbers times ten (G10 is 100, G91 910)
    QList<int> m;
    bool noLetter = false; // error:1
    bool badNumber = false;
    bool repeatedWord = false; // error:25
    bool modalClash = false;   // error:24
};

// Grbl's line buffer (LINE_BUFFER_SIZE): it keeps one character less.
constexpr int kLineBufferSize = 80;

// As the firmware reads a line: "( )" comments out (a ';' in them is
// comment text, one left open runs to the end), ';' outside them ends the
// line, blanks, control characters and '/' (block delete) out, letters
// upper-cased; a character beyond what the line buffer keeps overflows it.
QByteArray withoutComments(const QByteArray &original, bool *overflow)
{
    QByteArray line;
    bool inParentheses = false;
    *overflow = false;
    for (const char c : original) {
        if (inParentheses) {
            inParentheses = c != ')';
        } else if (c == '(') {
            inParentheses = true;
        } else if (c == ';') {
            break;
        } else if (uchar(c) > ' ' && c != '/') {
            if (line.size() >= kLineBufferSize - 1) {
                *overflow = true;
                break;
            }
            line.append(char(std::toupper(uchar(c))));
        }
    }
    return line;
}

Words parseWords(const QByteArray &line)
{
    Words words;
    std::set<char> seen;
    int i = 0;
    while (i < line.size()) {
        const char letter = line.at(i++);
        // "%" and the like: error:1, a word needs a letter.
        if (letter < 'A' || letter > 'Z') {
            words.noLetter = true;
            return words;
        }
        int start = i;
        while (i < line.size() && (std::isdigit(uchar(line.at(i))) || line.at(i) == '.' || line.at(i) == '-' ||
                                   line.at(i) == '+'))
            ++i;
        const QByteArray number = line.mid(start, i - start);
        bool ok = false;
        const double value = number.toDouble(&ok);
        // Grbl reads no exponent: "1E+06" ends the number at the E.
        if (!ok || (i < line.size() && line.at(i) == 'E' && !number.isEmpty())) {
            words.badNumber = true;
            return words;
        }
        if (letter == 'G') {
            const int g = int(std::lround(value * 10));
            // Two motion modes in one line: what merged lines look like.
            for (int other : words.g)
                words.modalClash = words.modalClash || (g <= 30 && other <= 30);
            words.g << g;
        } else if (letter == 'M') {
            words.m << int(value);
        } else {
            words.repeatedWord = words.repeatedWord || !seen.insert(letter).second;
            words.values[letter] = value;
        }
    }
    return words;
}

QByteArray axisValues(const double v[3])
{
    const auto n = [](double x) { return QByteArray::number(x, 'f', 3); };
    return n(v[0]) + "," + n(v[1]) + "," + n(v[2]);
}
} // namespace

long long GrblEmulator::motionNow(long long now) const { return m_steppedMotion ? m_motionClockMs : now; }

void GrblEmulator::report(const QByteArray &text, long long now)
{
    int late = 0;
    while (late < m_out.size() && !m_out.at(late).late)
        ++late;
    if (m_silent || late == m_out.size()) {
        reply(text, now);
        return;
    }
    m_out.insert(late, {now + m_answerDelayMs, text + "\r\n"});
}

void GrblEmulator::answer(int number, const QByteArray &text, long long now)
{
    ++m_answered;
    int lateMs = 0;
    const auto late = m_lateAnswers.find(number);
    if (late != m_lateAnswers.end()) {
        lateMs = late->second;
        m_lateAnswers.erase(late);
    }
    if (m_dropAnswers.erase(number) && text.endsWith("ok")) {
        // Lost on the wire: whatever came before the "ok" still arrives.
        const QByteArray rest = text.left(text.size() - 2).trimmed();
        if (!rest.isEmpty())
            reply(rest, now);
        ++m_answersSent;
        return;
    }
    reply(text, now, 1, lateMs);
}

void GrblEmulator::currentPosition(long long now, double out[3]) const
{
    std::copy(m_mpos, m_mpos + 3, out);
    if (m_planner.isEmpty() || m_motionMs <= 0 ||
        !(m_state == "Run" || m_state.startsWith("Hold") || m_state.startsWith("Door")))
        return;
    const long long elapsed = m_blockDoneMs + (m_blockRunning ? motionNow(now) - m_blockStartMs : 0);
    const double f = std::clamp(double(elapsed) / m_motionMs, 0.0, 1.0);
    for (int a = 0; a < 3; ++a)
        out[a] = m_blockStart[a] + (m_planner.first().target[a] - m_blockStart[a]) * f;
}

QByteArray GrblEmulator::statusReport()
{
    const long long now = nowMs();
    double pos[3];
    currentPosition(now, pos);
    int feed = 0;
    if (m_state == "Run" || m_state == "Jog" || m_state == "Home")
        feed = (m_feed > 0 ? m_feed : 1000) * m_feedOverride / 100;
    else if (m_state == "Hold:1")
        feed = std::max(1, m_feed / 2);
    else if (m_state == "Hold:0")
        feed = m_holdReportFeed;
    const bool busy = m_state != "Idle" && m_state != "Alarm" && m_state != "Sleep";
    QByteArray report = "<" + m_state + "|MPos:" + axisValues(pos) + "|FS:" + QByteArray::number(feed) + ",0";
    if (!m_pins.isEmpty())
        report += "|Pn:" + m_pins;
    // As Grbl does: the offset now and then, the overrides on other reports.
    if (m_wcoCounter > 0) {
        --m_wcoCounter;
    } else {
        m_wcoCounter = (busy ? 30 : 10) - 1;
        if (m_ovrCounter == 0)
            m_ovrCounter = 1;
        report += "|WCO:" + axisValues(m_wco);
    }
    if (m_ovrCounter > 0) {
        --m_ovrCounter;
    } else {
        m_ovrCounter = (busy ? 20 : 10) - 1;
        report += "|Ov:" + QByteArray::number(m_feedOverride) + "," + QByteArray::number(m_rapidOverride) + "," +
                  QByteArray::number(m_spindleOverride);
    }
    return report + ">";
}

void GrblEmulator::onByte(char c, long long now)
{
    m_log.append(c);
    // Taken out of the stream wherever they stand, in a line or a comment.
    if (c == '?' || c == '!' || c == '~' || c == 0x18 || uchar(c) >= 0x80) {
        ++m_realtime[c];
        realtime(uchar(c), now);
        return;
    }
    // A full receive buffer drops what arrives; real-time bytes never enter it.
    if (m_rxCapacity > 0 && bufferedBytes() >= m_rxCapacity) {
        ++m_dropped;
        return;
    }
    // CR and LF each end a line, as in the firmware.
    if (c != '\n' && c != '\r') {
        m_lineBuffer.append(c);
        return;
    }
    ++m_lineCount;
    m_lines.append(m_lineBuffer);
    m_inbox.append({m_lineCount, m_lineBuffer});
    m_lineBuffer.clear();
    m_maxInFlight = std::max(m_maxInFlight, m_lineCount - m_answersSent);
    if (!m_heldReport.isEmpty() && m_lines.last().toUpper() == m_releaseLine) {
        reply(m_heldReport, now);
        m_heldReport.clear();
        m_releaseLine.clear();
    }
    const auto alarm = m_alarmLines.find(m_lineCount);
    if (alarm != m_alarmLines.end()) {
        const int number = alarm->second;
        m_alarmLines.erase(alarm);
        enterAlarm(number, now);
        return;
    }
    // Grbl takes each line out of its buffer as soon as it can.
    processLines(now);
}

void GrblEmulator::realtime(uchar c, long long now)
{
    switch (c) {
    case '?':
        // Grbl sends no report while it homes.
        if (m_locked || m_state == "Home")
            return;
        if (!m_releaseLine.isEmpty() && m_heldReport.isEmpty()) {
            m_heldReport = statusReport();
            return;
        }
        if (!m_nextReport.isEmpty()) {
            report(m_nextReport, now);
            m_nextReport.clear();
        } else if (m_damageEvery > 0 && ++m_reportCount % m_damageEvery == 0) {
            // Noise on the cable: the report arrives, but no number in it can be read.
            ++m_damaged;
            report(statusReport().replace("MPos:", "MPos:#"), now);
        } else {
            report(statusReport(), now);
        }
        return;
    case '!':
        if (m_locked)
            return;
        if (m_state == "Run") {
            m_blockDoneMs += m_blockRunning ? motionNow(now) - m_blockStartMs : 0;
            m_blockRunning = false;
            m_state = "Hold:1";
            m_holdRestMs = now + kHoldDecelerationMs;
        } else if (m_state == "Idle") {
            // Grbl holds standing still too.
            m_state = "Hold:0";
        } else if (m_state == "Jog") {
            // A hold cancels a jog: it slows down to Idle, not to a hold.
            m_state = "Idle";
        }
        // Dropped while homing, in alarm, in the door states, in check mode and asleep.
        return;
    case '~':
        // As the firmware does: a cycle start resumes only a hold that has
        // come to rest (Hold:0); one still slowing down (Hold:1) is not resumed.
        if (m_locked || !(m_state == "Hold:0" || m_state == "Door:0"))
            return;
        m_holdReportFeed = 0;
        if (m_state == "Door:0") {
            // The spindle (and coolant) first; the cycle resumes by itself once restored.
            m_state = "Door:3";
            m_restoredAtMs = motionNow(now) + (m_spindleOn ? m_spindleRestoreMs : 0);
            return;
        }
        resumeCycle(now);
        return;
    case 0x18:
        resetController(now);
        return;
    case 0x84:
        // The safety door: motion slows down (Door:2), then rests while the
        // switch is open (Door:1) or closed (Door:0), where "~" restores and
        // resumes. Honoured everywhere but in alarm and check mode.
        if (m_locked || m_state == "Alarm" || m_state == "Check")
            return;
        if (m_state == "Run" || m_state == "Hold:1") {
            m_blockDoneMs += m_blockRunning ? motionNow(now) - m_blockStartMs : 0;
            m_blockRunning = false;
            m_state = "Door:2";
            m_holdRestMs = now + kHoldDecelerationMs;
        } else if (m_state == "Idle" || m_state == "Hold:0") {
            m_state = doorRest();
        } else if (m_state == "Door:3") {
            // Restoring: the restore ends, nothing resumes (no parking: nothing to retract).
            m_restoredAtMs = -1;
            m_state = doorRest();
        }
        m_holdReportFeed = 0;
        reply("[MSG:Check Door]", now);
        return;
    case 0x85:
        if (m_state == "Jog")
            m_state = "Idle";
        return;
    case 0x90:
    case 0x91:
    case 0x92:
    case 0x93:
    case 0x94: {
        static const int steps[] = {0, 10, -10, 1, -1};
        m_feedOverride = c == 0x90 ? 100 : std::clamp(m_feedOverride + steps[c - 0x90], 10, 200);
        m_ovrCounter = 0;
        return;
    }
    case 0x95:
    case 0x96:
    case 0x97: {
        static const int rapid[] = {100, 50, 25};
        m_rapidOverride = rapid[c - 0x95];
        m_ovrCounter = 0;
        return;
    }
    case 0x99:
    case 0x9A:
    case 0x9B:
    case 0x9C:
    case 0x9D: {
        static const int steps[] = {0, 10, -10, 1, -1};
        m_spindleOverride = c == 0x99 ? 100 : std::clamp(m_spindleOverride + steps[c - 0x99], 10, 200);
        m_ovrCounter = 0;
        return;
    }
    case 0xA0:
        m_flood = !m_flood;
        return;
    case 0xA1:
        m_mist = !m_mist;
        return;
    default:
        return; // not a command of Grbl 1.1: dropped
    }
}

int GrblEmulator::bufferedBytes() const
{
    // The first line waiting has left the buffer: Grbl is working on it.
    int bytes = m_lineBuffer.size();
    for (int i = 1; i < m_inbox.size(); ++i)
        bytes += m_inbox.at(i).second.size() + 1;
    return bytes;
}

void GrblEmulator::resetController(long long now)
{
    const bool homing = m_state == "Home";
    // Door:3 restores the spindle only (no parking): nothing moves.
    const bool inMotion =
        homing || m_state == "Run" || m_state == "Hold:1" || m_state == "Jog" || m_state == "Door:2";
    double pos[3];
    currentPosition(now, pos);
    std::copy(pos, pos + 3, m_mpos);
    std::copy(pos, pos + 3, m_plannedEnd);
    m_planner.clear();
    m_blockRunning = false;
    m_blockDoneMs = 0;
    m_inbox.clear();
    m_lineBuffer.clear();
    m_out.clear();
    m_dwellUntilMs = -1;
    m_homeEndMs = -1;
    m_sleepAtMs = -1;
    m_heldReport.clear();
    m_releaseLine.clear();
    m_absolute = true;
    m_wcoCounter = 0;
    m_ovrCounter = 0;
    m_feedOverride = m_rapidOverride = m_spindleOverride = 100;
    m_flood = m_mist = false;
    m_spindleOn = false;
    m_restoredAtMs = -1;
    m_holdReportFeed = 0;
    // Whatever was not answered yet never will be.
    m_answersSent = m_lineCount;
    const int alarm = homing ? 6 : (inMotion || m_resetLosesPosition) ? 3 : 0;
    m_resetLosesPosition = false;
    const bool alarmState =
        alarm != 0 || m_locked || m_state == "Alarm" || m_state == "Sleep" || m_homingEnabled;
    m_locked = false;
    // With the door open Grbl boots straight into the door's state.
    const bool door = !alarmState && m_doorOpen;
    m_state = alarmState ? "Alarm" : door ? "Door:1" : "Idle";
    if (!m_grbl) {
        reply("start", now);
        return;
    }
    if (alarm) {
        m_alarms << alarm;
        reply("ALARM:" + QByteArray::number(alarm), now);
    }
    reply(grblemu::kWelcome, now);
    if (alarmState)
        reply(kUnlockHint, now);
    if (door)
        reply("[MSG:Check Door]", now);
}

bool GrblEmulator::isSuspended() const { return m_state.startsWith("Hold") || m_state.startsWith("Door"); }

QByteArray GrblEmulator::doorRest() const { return m_doorOpen ? "Door:1" : "Door:0"; }

void GrblEmulator::advanceSuspend(long long now)
{
    if (m_state == "Hold:1" && now >= m_holdRestMs) {
        m_state = "Hold:0";
        if (m_holdAtBoundary) {
            // The next block's speed stays in the report.
            m_holdAtBoundary = false;
            m_holdReportFeed = std::max(1, (m_feed > 0 ? m_feed : 1000) * m_feedOverride / 100);
        }
    } else if (m_state == "Door:2" && now >= m_holdRestMs) {
        m_state = doorRest();
    } else if (m_state == "Door:3" && m_restoredAtMs >= 0 && motionNow(now) >= m_restoredAtMs) {
        // Restored: Grbl resumes the cycle by itself.
        m_restoredAtMs = -1;
        resumeCycle(now);
    }
}

void GrblEmulator::resumeCycle(long long now)
{
    if (m_planner.isEmpty()) {
        m_state = "Idle";
    } else {
        m_state = "Run";
        m_blockStartMs = motionNow(now);
        m_blockRunning = true;
    }
}

void GrblEmulator::enterAlarm(int alarm, long long now)
{
    // As the firmware did: the reset after a soft limit hit in motion reports the position lost.
    if (alarm == 2 && (m_state == "Run" || m_state == "Jog" || m_state.startsWith("Hold")))
        m_resetLosesPosition = true;
    double pos[3];
    currentPosition(now, pos);
    std::copy(pos, pos + 3, m_mpos);
    std::copy(pos, pos + 3, m_plannedEnd);
    m_planner.clear();
    m_blockRunning = false;
    m_inbox.clear();
    m_answersSent = m_lineCount;
    m_dwellUntilMs = -1;
    m_homeEndMs = -1;
    m_state = "Alarm";
    m_alarms << alarm;
    reply("ALARM:" + QByteArray::number(alarm), now);
    // Limit alarms halt everything until a reset.
    if (alarm == 1 || alarm == 2) {
        m_locked = true;
        if (alarm == 1)
            m_pins = "X";
        reply("[MSG:Reset to continue]", now);
    }
}

void GrblEmulator::startBlock(long long now)
{
    std::copy(m_mpos, m_mpos + 3, m_blockStart);
    m_blockStartMs = motionNow(now);
    m_blockDoneMs = 0;
    m_blockRunning = true;
    m_state = "Run";
}

void GrblEmulator::advanceMotion(long long now)
{
    if (m_state == "Home" && m_homeEndMs >= 0 && now >= m_homeEndMs) {
        m_homeEndMs = -1;
        if (m_homingFails != 0) {
            // A failed homing resets Grbl, which then waits in alarm.
            const int alarm = m_homingFails;
            m_homingFails = 0;
            m_state = "Alarm";
            m_inbox.clear();
            m_answersSent = m_lineCount;
            m_alarms << alarm;
            reply("ALARM:" + QByteArray::number(alarm), now);
            reply(grblemu::kWelcome, now);
            reply(kUnlockHint, now);
        } else {
            std::fill(m_mpos, m_mpos + 3, 0.0);
            std::fill(m_plannedEnd, m_plannedEnd + 3, 0.0);
            m_pins.clear();
            m_state = "Idle";
            answer(m_homingLine, "ok", now);
        }
    }
    while (m_state == "Run" && m_blockRunning && !m_planner.isEmpty() &&
           m_blockDoneMs + motionNow(now) - m_blockStartMs >= m_motionMs) {
        std::copy(m_planner.first().target, m_planner.first().target + 3, m_mpos);
        m_planner.removeFirst();
        if (m_planner.isEmpty()) {
            m_blockRunning = false;
            m_state = "Idle";
        } else {
            startBlock(now);
        }
    }
    if (m_dwellUntilMs >= 0 && motionNow(now) >= m_dwellUntilMs) {
        m_dwellUntilMs = -1;
        answer(m_dwellLine, "ok", now);
    }
    if (m_sleepAtMs >= 0 && now >= m_sleepAtMs) {
        m_sleepAtMs = -1;
        m_state = "Sleep";
        answer(m_sleepLine, "ok\r\n[MSG:Sleeping]", now);
    }
}

void GrblEmulator::processLines(long long now)
{
    while (!m_inbox.isEmpty() && executeLine(m_inbox.first().second, m_inbox.first().first, now))
        m_inbox.removeFirst();
}

bool GrblEmulator::idleForSystemCommand() const { return m_state == "Idle" || m_state == "Alarm"; }

bool GrblEmulator::executeLine(const QByteArray &original, int number, long long now)
{
    // A locked controller reads nothing; the reset throws the lines away.
    if (m_locked)
        return true;
    // A hold's or the door's suspend reads no line until resumed or reset.
    if (isSuspended())
        return false;
    // One line at a time: homing and a dwell keep the next one waiting.
    if (m_state == "Home" || m_dwellUntilMs >= 0 || m_sleepAtMs >= 0)
        return false;
    const auto failure = m_failLines.find(number);
    if (failure != m_failLines.end()) {
        answer(number, "error:" + QByteArray::number(failure->second), now);
        return true;
    }
    bool overflow = false;
    const QByteArray line = withoutComments(original, &overflow);
    if (overflow && m_grbl) {
        answer(number, "error:11", now);
        return true;
    }
    if (!m_grbl) {
        answer(number, "echo:Unknown command: \"" + line + "\"\r\nok", now);
        return true;
    }
    if (line.isEmpty()) {
        answer(number, "ok", now);
        return true;
    }
    if (line.startsWith('$')) {
        if (line == "$X") {
            if (m_state == "Alarm") {
                m_state = "Idle";
                m_pins.clear();
                answer(number, "[MSG:Caution: Unlocked]\r\nok", now);
            } else {
                answer(number, "ok", now);
            }
            return true;
        }
        if (line == "$C") {
            // Check mode: on from Idle only; off again by a reset.
            if (m_state == "Check") {
                resetController(now);
                reply("[MSG:Disabled]", now);
                return false;
            }
            if (m_state != "Idle") {
                answer(number, "error:8", now);
                return true;
            }
            m_state = "Check";
            answer(number, "[MSG:Enabled]\r\nok", now);
            return true;
        }
        if (!idleForSystemCommand()) {
            answer(number, "error:8", now);
            return true;
        }
        if (line == "$H") {
            if (!m_homingEnabled) {
                answer(number, "error:5", now);
                return true;
            }
            m_state = "Home";
            m_homeEndMs = now + std::max(m_motionMs, kMinHomingMs);
            m_homingLine = number;
        } else if (line == "$SLP") {
            m_sleepAtMs = now + kSleepSettleMs;
            m_sleepLine = number;
        } else if (line == "$I") {
            answer(number, "[VER:1.1h.20190825:]\r\n[OPT:V,15,128]\r\nok", now);
        } else {
            answer(number, "ok", now);
        }
        return true;
    }
    if (m_state == "Alarm" || m_state == "Sleep") {
        answer(number, "error:9", now);
        return true;
    }
    if (m_state == "Check") {
        // Checked and answered; nothing moves.
        answer(number, "ok", now);
        return true;
    }

    const Words words = parseWords(line);
    if (words.noLetter) {
        answer(number, "error:1", now);
        return true;
    }
    if (words.badNumber) {
        answer(number, "error:2", now);
        return true;
    }
    if (words.modalClash || words.repeatedWord) {
        answer(number, words.modalClash ? "error:24" : "error:25", now);
        return true;
    }
    const char axes[] = {'X', 'Y', 'Z'};
    bool motion = false;
    bool hasAxis = false;
    bool setOffset = false;
    bool dwell = false;
    for (char axis : axes)
        hasAxis = hasAxis || words.values.count(axis);
    for (int g : words.g) {
        if (g == 0 || g == 10)
            motion = true;
        if (g == 0 || g == 10)
            m_rapidMode = g == 0;
        else if (g == 100 && words.values.count('L') && int(words.values.at('L')) == 20)
            setOffset = true;
        else if (g == 40)
            dwell = true;
    }
    bool programEnd = false;
    bool spindle = false;
    for (int m : words.m) {
        programEnd = programEnd || m == 2 || m == 30;
        spindle = spindle || m == 3 || m == 4 || m == 5;
    }
    // Modal motion: a bare "X10" after a G1 line moves too.
    motion = (motion || (words.g.isEmpty() && hasAxis)) && hasAxis && !setOffset;
    // Offsets, dwells and the program end take effect once the motion has ended.
    if ((setOffset || dwell || programEnd) && (!m_planner.isEmpty() || m_state != "Idle"))
        return false;
    if (motion && m_planner.size() >= kPlannerBlocks)
        return false;

    if (words.values.count('F'))
        m_feed = int(words.values.at('F'));
    if (spindle || programEnd)
        m_spindleOn = !programEnd && !words.m.contains(5);
    for (int g : words.g) {
        if (g == 900)
            m_absolute = true;
        else if (g == 910)
            m_absolute = false;
    }
    if (setOffset) {
        for (int a = 0; a < 3; ++a)
            if (words.values.count(axes[a]))
                m_wco[a] = m_mpos[a] - words.values.at(axes[a]);
        m_wcoCounter = 0; // the next report carries the new offset
    }
    if (dwell) {
        const long dwellMs = std::lround(words.values.count('P') ? words.values.at('P') * 1000.0 : 0.0);
        if (dwellMs > 0) {
            m_dwellUntilMs = motionNow(now) + dwellMs;
            m_dwellLine = number;
            return true;
        }
    }
    if (programEnd) {
        m_absolute = true;
        answer(number, "[MSG:Pgm End]\r\nok", now);
        return true;
    }
    if (motion) {
        Block block;
        for (int a = 0; a < 3; ++a) {
            block.target[a] = m_plannedEnd[a];
            if (words.values.count(axes[a]))
                block.target[a] = m_absolute ? words.values.at(axes[a]) + m_wco[a]
                                             : m_plannedEnd[a] + words.values.at(axes[a]);
        }
        std::copy(block.target, block.target + 3, m_plannedEnd);
        if (!m_rapidMode)
            m_feedMoves << m_feed * m_feedOverride / 100;
        if (m_motionMs <= 0 && m_planner.isEmpty() && m_state == "Idle") {
            std::copy(block.target, block.target + 3, m_mpos);
        } else {
            m_planner.append(block);
            if (m_state == "Idle")
                startBlock(now);
        }
    }
    answer(number, "ok", now);
    return true;
}

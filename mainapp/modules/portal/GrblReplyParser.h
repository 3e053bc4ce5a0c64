#pragma once
// Turns one Grbl reply line into values: the end of a program, errors,
// alarms, and from status reports ("<State|MPos:x,y,z|FS:f,s|WCO:x,y,z>")
// the machine position (whole units), the work position (machine position
// less the last work coordinate offset, which it keeps between reports),
// the state (and its status index, both from the state table) and the feed. Fields are found by plain scanning, never
// by a backtracking pattern: a line is bounded, but no longer than the
// reader's buffer. Keeps the offset, so one object must be used by one
// thread at a time. Knows nothing of ports or models.

#include <QByteArray>
#include <QPointF>

#include "modules/portal/GrblMachineState.h"

struct GrblReply {
    bool processEnded = false; // "Pgm End"
    bool error = false;        // "error:" (nothing else is taken from the line)
    bool alarm = false;        // "ALARM:"
    bool statusReport = false; // began with "<"
    bool hasMachinePos = false;
    QPointF machinePos;        // truncated toward zero
    bool hasWorkPos = false;
    QPointF workPos;           // single precision values
    int status = -1;           // the state's status index (its row's), -1 when none was read
    // The state as Grbl named it, substate included (statusReport only).
    grbl::MachineState machineState = grbl::MachineState::Unknown;
    bool hasFeed = false;
    int feed = 0;
    // A position field did not begin with a finite number that a float
    // holds, the work position would not fit one, or the line was longer
    // than Grbl sends: the later steps did not run.
    bool malformed = false;
    bool tooLong = false;      // refused whole, nothing was read from it
};

class GrblReplyParser {
public:
    // Grbl's longest line, a status report with every field, stays under
    // 128 bytes; twice that leaves room for builds with more axes.
    static constexpr int kMaxReplyLength = 256;

    GrblReplyParser() = default;

    GrblReply parse(const QByteArray &line);

    // The last work coordinate offset read ("WCO:"); starts at 0, 0, 0.
    double offsetX() const { return m_offsetX; }
    double offsetY() const { return m_offsetY; }
    double offsetZ() const { return m_offsetZ; }

private:
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    double m_offsetZ = 0.0;
};

#pragma once
// The command and reply layer over the serial port held by the gantry
// model: writes without answer, the exchange that writes one command and
// reads Grbl's replies until it is answered (sendCommand), the read of one
// reply line (readSerialLine), the parse that hands Grbl's values to the
// model's signals, and the check that the device on the port is Grbl. One
// read lock gives the replies of an exchange to one reader. The port is
// fetched from the model at each use, so a closed connection is seen at
// once. Serial errors are caught here; an I/O error marks the port lost.

#include <QByteArray>
#include <atomic>
#include <mutex>

#include "modules/portal/GrblReplyParser.h"

class ModelAreaScanPortal;

class GrblLink {
public:
    explicit GrblLink(ModelAreaScanPortal *model);

    // Bytes that await no answer; false without a port object or on an error.
    bool write(const QByteArray &bytes);
    bool flushInput();

    // Writes one command and reads until a line holds "ok", "error" or "End",
    // the port is gone or closed, a stop is requested (model's IsStopping or
    // *cancel), or timeoutMs (0: no limit) have passed; the time-out also
    // bounds the wait for the read lock. True when a line other than the
    // answer was parsed.
    bool sendCommand(QByteArray command, bool appendNewline, int timeoutMs = 0,
                     const std::atomic<bool> *cancel = nullptr);
    // Whether the calling thread's last exchange ended on its time limit.
    static bool lastExchangeTimedOut() { return s_timedOut; }

    // Reads and parses one line; the caller holds the read lock.
    bool readSerialLine();
    bool tryLockRead() { return m_readLock.try_lock(); }
    void unlockRead() { m_readLock.unlock(); }

    // Parses one reply line and emits the model's signals; ends a stop on a
    // report of "Hold:0" with feed 0 (after 100 ms, through IsStopping).
    // False when the line was malformed.
    bool parseFeedBackLine(const QByteArray &line);

    // True once the device answered as Grbl: its welcome line within
    // bootWaitMs, else the reply to "$I" within timeoutMs.
    bool identify(int bootWaitMs, int timeoutMs);

    // An I/O error showed that the port went away (cleared on each connection).
    bool isPortLost() const { return m_portLost.load(); }
    void clearPortLost() { m_portLost = false; }

private:
    QByteArray readLine();
    void noteError(const char *where, const std::exception &e);

    ModelAreaScanPortal *m_model;
    GrblReplyParser m_parser;
    std::timed_mutex m_readLock;
    static thread_local bool s_timedOut;
    std::atomic<bool> m_portLost{false};
};

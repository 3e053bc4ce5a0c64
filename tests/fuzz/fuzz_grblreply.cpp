// Fuzz target of Grbl's replies on the serial port. The first byte sets
// the link's situation (a stop under way, the G-code line of a run), the
// rest is what the board sent: cut into lines as the port's line read cuts
// them ("\n" ends a line and stays in it, at most 65536 bytes a piece) and
// handled as an exchange handles each line (answers recognised, everything
// else parsed by the link, which hands the values to the gantry model).
// Whatever arrives, the model must hold finite positions and a known state,
// a line longer than Grbl sends changes nothing, and a parser of its own
// beside the link gives only values a float holds.
#include <QByteArray>
#include <QPointF>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "modules/portal/GrblLink.h"
#include "modules/portal/GrblProtocol.h"
#include "modules/portal/GrblReplyParser.h"
#include "modules/portal/ModelAreaScanPortal.h"

namespace {
constexpr int kMaxLine = 65536; // the link's line read

ModelAreaScanPortal *g_model = nullptr;

bool finite(const QPointF &p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }
bool fitsFloat(const QPointF &p) { return finite(p) && std::abs(p.x()) <= FLT_MAX && std::abs(p.y()) <= FLT_MAX; }

// What the gantry window shows of the link's state.
struct Shown {
    QPointF machine, work;
    int status, feed;
    QString message;
    bool ended;

    explicit Shown(const ModelAreaScanPortal &m)
        : machine(m.getMachinePosXY()), work(m.getWorkPosXY()), status(m.getStatusIndex()), feed(m.getFeedRate()),
          message(m.getFeedBackMessage()), ended(m.getIsProcessEnded())
    {
    }
    bool operator==(const Shown &o) const
    {
        return machine == o.machine && work == o.work && status == o.status && feed == o.feed &&
               message == o.message && ended == o.ended;
    }
};

// A refused line gives nothing; the rest only values a float holds, the
// machine position in whole units, and a state that is known or none.
void checkReply(const GrblReply &r, const QByteArray &line, int states)
{
    VX_FUZZ_CHECK(r.tooLong == (line.size() > GrblReplyParser::kMaxReplyLength),
                  "exactly the lines longer than Grbl sends are refused");
    if (r.tooLong)
        VX_FUZZ_CHECK(!r.processEnded && !r.error && !r.alarm && !r.statusReport && !r.hasMachinePos &&
                          !r.hasWorkPos && r.status == -1 && !r.hasFeed,
                      "nothing is read from a refused line");
    VX_FUZZ_CHECK(!r.hasMachinePos || (fitsFloat(r.machinePos) && r.machinePos.x() == std::trunc(r.machinePos.x()) &&
                                       r.machinePos.y() == std::trunc(r.machinePos.y())),
                  "a machine position is finite, in whole units");
    VX_FUZZ_CHECK(!r.hasWorkPos || fitsFloat(r.workPos), "a work position holds in a float");
    VX_FUZZ_CHECK(r.status >= -1 && r.status < states, "the state read is known or none");
    VX_FUZZ_CHECK(r.statusReport || (!r.hasMachinePos && !r.hasWorkPos && r.status == -1 && !r.hasFeed),
                  "values come only from a status report");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    g_model = new ModelAreaScanPortal; // lives to the end, as the controller's model does
    // What the controller's connection does with the parser's signals,
    // delivered directly here (the parser runs on this thread).
    ModelAreaScanPortal *model = g_model;
    QObject::connect(model, &ModelAreaScanPortal::on_setStatusIndex, model,
                     [model](int index) { model->setStatusIndex(index); });
    QObject::connect(model, &ModelAreaScanPortal::on_setMachinePosXY, model,
                     [model](QPointF p) { model->setMachinePosXY(p); });
    QObject::connect(model, &ModelAreaScanPortal::on_setWorkPosXY, model,
                     [model](QPointF p) { model->setWorkPosXY(p); });
    QObject::connect(model, &ModelAreaScanPortal::on_setFeedRate, model,
                     [model](int feed) { model->setFeedRate(feed); });
    QObject::connect(model, &ModelAreaScanPortal::on_setFeedBackMessage, model,
                     [model](const QString &text) { model->setFeedBackMessage(text); });
    QObject::connect(model, &ModelAreaScanPortal::on_setIsProcessEnded, model,
                     [model](bool ended) { model->setIsProcessEnded(ended); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    ModelAreaScanPortal *model = g_model;
    model->setStatusIndex(0);
    model->setMachinePosXY(QPointF());
    model->setWorkPosXY(QPointF());
    model->setFeedRate(0);
    model->setIsProcessEnded(false);
    // The run's line from the upper seven bits, 0 outside a run (the lowest
    // bit is left over from when the parse ended a stop).
    const int runLine = data[0] >> 1;

    GrblLink link(model); // a new connection: no work offset seen yet
    GrblReplyParser parser;
    const QByteArray received(reinterpret_cast<const char *>(data + 1), int(size - 1));
    int at = 0;
    while (at < received.size()) {
        int end = received.indexOf('\n', at);
        end = end < 0 ? received.size() : end + 1;
        end = std::min(end, at + kMaxLine);
        const QByteArray line = received.mid(at, end - at);
        at = end;
        grbl::isGrblIdentification(line);
        checkReply(parser.parse(line), line, model->getStatusNameList().size());
        // An exchange ends on its answer without parsing it; a line longer
        // than Grbl sends is refused by the parse itself.
        if (line.size() <= GrblReplyParser::kMaxReplyLength && (grbl::isOk(line) || grbl::isError(line)))
            continue;
        const Shown before(*model);
        const bool parsed = link.parseFeedBackLine(line, runLine);
        if (line.size() > GrblReplyParser::kMaxReplyLength)
            VX_FUZZ_CHECK(!parsed && Shown(*model) == before, "a line longer than Grbl sends changes nothing");
        VX_FUZZ_CHECK(finite(model->getMachinePosXY()) && finite(model->getWorkPosXY()),
                      "the gantry's positions stay finite");
        VX_FUZZ_CHECK(model->getStatusIndex() >= 0 && model->getStatusIndex() < model->getStatusNameList().size(),
                      "the gantry's state stays a known one");
    }
    return 0;
}

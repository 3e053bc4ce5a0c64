// Fuzz target of Grbl's replies on the serial port. The first byte sets
// the link's situation (a stop under way, the G-code line of a run), the
// rest is what the board sent: cut into lines as the port's line read cuts
// them ("\n" ends a line and stays in it, at most 65536 bytes a piece) and
// handled as an exchange handles each line (answers recognised, everything
// else parsed by the link, which hands the values to the gantry model).
// Whatever arrives, the model must hold finite positions and a known state.
#include <QByteArray>
#include <QPointF>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "modules/portal/GrblLink.h"
#include "modules/portal/GrblProtocol.h"
#include "modules/portal/GrblReplyParser.h"
#include "modules/portal/ModelAreaScanPortal.h"

namespace {
constexpr int kMaxLine = 65536; // the link's line read

ModelAreaScanPortal *g_model = nullptr;

bool finite(const QPointF &p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

void check(bool condition)
{
    if (!condition)
        std::abort();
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
    // 1: a stop waits for the hold to come to rest (its end pauses 100 ms,
    // so it stays one value of 256); otherwise the run's line from the
    // upper seven bits, 0 outside a run.
    model->setIsStopping(data[0] == 1);
    const int runLine = data[0] >> 1;

    GrblLink link(model); // a new connection: no work offset seen yet
    const QByteArray received(reinterpret_cast<const char *>(data + 1), int(size - 1));
    int at = 0;
    while (at < received.size()) {
        int end = received.indexOf('\n', at);
        end = end < 0 ? received.size() : end + 1;
        end = std::min(end, at + kMaxLine);
        const QByteArray line = received.mid(at, end - at);
        at = end;
        grbl::isGrblIdentification(line);
        // An exchange ends on its answer without parsing it; a line longer
        // than Grbl sends is refused by the parse itself.
        if (line.size() <= GrblReplyParser::kMaxReplyLength && (grbl::isOk(line) || grbl::isError(line)))
            continue;
        link.parseFeedBackLine(line, runLine);
        check(finite(model->getMachinePosXY()) && finite(model->getWorkPosXY()));
        check(model->getStatusIndex() >= 0 && model->getStatusIndex() < model->getStatusNameList().size());
    }
    model->cancelStopQuietly();
    return 0;
}

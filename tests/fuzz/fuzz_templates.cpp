// Fuzz target of the marker-board templates from the backend: the bytes
// are the body of a successful reply to the template query, served by a
// loopback HTTP server on 127.0.0.1 to the real client. The records it
// accepts go to the marker stitching model, which scales each one to the
// canvas size the module takes from it, as a run does; what a run is given
// must be finite and lie across the canvas (the marker side follows the
// horizontal scale, so only the width bounds it). Every record kept is
// usable, and each one left out is named in the message.
#include <QByteArray>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzBackend.h"
#include "FuzzSupport.h"
#include "cloud/daoBack4App.h"
#include "modules/markers/ModelArucoMarkerIS.h"
#include "modules/markers/ModelArucoMarkerTemplate.h"

namespace {
LoopbackHttpStub *g_stub = nullptr;
ModelArucoMarkerIS *g_model = nullptr;
// The module's largest canvas side.
constexpr float kMaxCanvasSide = float(ModelArucoMarkerTemplate::kLargestCanvasSide);

int canvasSide(float value)
{
    return std::isfinite(value) ? static_cast<int>(std::min(std::max(value, 0.0f), kMaxCanvasSide)) : 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    g_stub = vxfuzz::serveBackendFromLoopback();
    g_model = new ModelArucoMarkerIS; // kept, as the module keeps its model
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), int(size));
    g_stub->setDefaultReply(StubReply::json(200, body));
    int statusCode = 0;
    int errorCode = 0;
    QString message;
    QStringList leftOut;
    const QVector<ModelArucoMarkerTemplate> templates =
        daoBack4App::instance()->getArucoMarkerTemplates("r:fuzz", statusCode, errorCode, message, &leftOut);
    g_stub->clear();
    for (const ModelArucoMarkerTemplate &record : templates)
        VX_FUZZ_CHECK(vxfuzz::isUsableTemplate(record), "every template kept is usable");
    VX_FUZZ_CHECK(leftOut.isEmpty() || message == leftOut.join(QLatin1Char('\n')),
                  "each template left out is named in the message, one line each");
    for (const QString &line : leftOut)
        VX_FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')),
                      "a template left out is named on one line");
    VX_FUZZ_CHECK(templates.isEmpty() || statusCode == 200, "templates come from a reply");

    g_model->setTemplateList(templates);
    for (int i = 0; i < templates.size(); ++i) {
        const ModelArucoMarkerTemplate &record = templates.at(i);
        g_model->setSelectedTemplateIndex(i);
        g_model->setStitchedImageWidth(canvasSide(record.getOutputImageWidth()));
        g_model->setStitchedImageHeight(canvasSide(record.getOutputImageHeight()));
        const ModelArucoMarkerTemplate scaled = g_model->getUpdatedArucoMakerTemplate();
        const float width = static_cast<float>(g_model->getStitchedImageWidth());
        const auto corners = scaled.getArucoMarkerCorners();
        for (auto it = corners.cbegin(); it != corners.cend(); ++it)
            for (const cv::Point_<float> &p : it.value())
                // A little slack: the side is scaled apart from the positions.
                VX_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && p.x >= 0.0f && p.y >= 0.0f &&
                                  p.x <= width * 1.001f + 1.0f,
                              "scaled marker corners are finite and lie across the canvas");
    }
    g_model->setTemplateList({});
    vxfuzz::stopAtExit(g_stub);
    return 0;
}

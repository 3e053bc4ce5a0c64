// Fuzz target of picture opening: the bytes, written as a file, are opened
// as the user opens a picture, through the whole main chain to contours and
// the editor; the modules' damage check runs over them as well. The pixel
// limit is lowered so each input stays quick. A picture that opens is
// within the limit, in 8 bits per channel, with facts that describe it,
// and its contours lie on it; one that does not leaves the previous
// picture and its facts in place.
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "settings/AppSettings.h"
#include "drawing/PictureHeader.h"
#include "drawing/PictureReader.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToRasCanny.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"

namespace {
constexpr int kLimitMegapixels = 2;

ModelPipeline *g_model = nullptr;

// What the input stage shows of the picture it holds.
struct Facts {
    QString path;
    const uchar *pixels;
    std::uint64_t publications;
    int width, height, channels, bitsPerChannel, bitsTotal;
    double fileSize;

    explicit Facts(const OpInpToRasImage &input)
        : path(input.getImagePath()), pixels(input.getOutputImage().data),
          publications(input.getObservableOutputImage().publicationCount()), width(input.getImageWidth()),
          height(input.getImageHeight()), channels(input.getChannels()),
          bitsPerChannel(input.getBitDepthPerChannel()), bitsTotal(input.getBitDepthTotal()),
          fileSize(input.getFileSize())
    {
    }
    bool operator==(const Facts &o) const
    {
        return path == o.path && pixels == o.pixels && publications == o.publications && width == o.width &&
               height == o.height && channels == o.channels && bitsPerChannel == o.bitsPerChannel &&
               bitsTotal == o.bitsTotal && fileSize == o.fileSize;
    }
};

bool withinLimit(const cv::Size &size) { return double(size.width) * size.height <= kLimitMegapixels * 1e6; }

// Every contour vertex is a pixel of the picture the contour stage was given.
bool contoursOnPicture()
{
    const cv::Mat edges = g_model->getOpRasToRasCanny()->getOutputImage();
    for (VxGraphicsElement *element : g_model->getOpRasToVecFindAndApproxContours()->getOutput()) {
        if (!element || element->getElementType() != VxGraphicsElement::PointType)
            continue;
        const QPointF p = static_cast<VxGraphicsElementPoint *>(element)->getPosition();
        if (!(p.x() >= 0.0 && p.y() >= 0.0 && p.x() < edges.cols && p.y() < edges.rows))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    QSettings(vx::kOrganisation, vx::kApplication).setValue("maxPictureMegapixels", kLimitMegapixels);
    // Kept to the end: the chain is built once, as in the program.
    g_model = new ModelPipeline;
    static ControllerPipeline *controller = new ControllerPipeline(g_model);
    (void)controller;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<cv::Size> declared = vx::pictureSizeFromHeader(reinterpret_cast<const char *>(data), size);
    vx::pictureDamage(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    // Two names in turn, so every input is a new path to the operator.
    static bool flip = false;
    flip = !flip;
    const QString path = vxfuzz::folder()->filePath(flip ? "picture-a" : "picture-b");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    OpInpToRasImage *input = g_model->getOpInpToRasImage();
    const Facts before(*input);
    const bool opened = input->loadImage(path);
    QCoreApplication::processEvents();
    if (!opened) {
        VX_FUZZ_CHECK(Facts(*input) == before, "a picture that does not open leaves the previous one and its facts");
        return 0;
    }
    const cv::Mat picture = input->getOutputImage();
    VX_FUZZ_CHECK(!picture.empty() && picture.depth() == CV_8U, "an opened picture has 8 bits per channel");
    VX_FUZZ_CHECK(withinLimit(picture.size()) && (!declared || withinLimit(*declared)),
                  "a picture above the limit, declared or decoded, does not open");
    VX_FUZZ_CHECK(input->getImagePath() == path && input->getImageWidth() == picture.cols &&
                      input->getImageHeight() == picture.rows && input->getChannels() == picture.channels() &&
                      input->getFileSize() == double(size),
                  "the facts describe the opened picture and its file");
    VX_FUZZ_CHECK(input->getBitDepthTotal() == input->getBitDepthPerChannel() * picture.channels(),
                  "the total depth is the depth of a channel times the channels");
    VX_FUZZ_CHECK(contoursOnPicture(), "contour vertices lie on the picture");
    return 0;
}

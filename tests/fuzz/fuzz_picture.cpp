// Fuzz target of picture opening: the bytes, written as a file, are opened
// as the user opens a picture, through the whole main chain to contours and
// the editor; the modules' damage check runs over them as well. The pixel
// limit is lowered so each input stays quick.
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "drawing/AppSettings.h"
#include "drawing/PictureHeader.h"
#include "drawing/PictureReader.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpInpToRasImage.h"

namespace {
ModelPipeline *g_model = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    QSettings(vx::kOrganisation, vx::kApplication).setValue("maxPictureMegapixels", 2);
    // Kept to the end: the chain is built once, as in the program.
    g_model = new ModelPipeline;
    static ControllerPipeline *controller = new ControllerPipeline(g_model);
    (void)controller;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vx::pictureSizeFromHeader(reinterpret_cast<const char *>(data), size);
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
    g_model->getOpInpToRasImage()->loadImage(path);
    QCoreApplication::processEvents();
    return 0;
}

#pragma once
// The one conversion from an OpenCV matrix to something Qt can show.
// The matrix buffer is wrapped by its channel count (4: RGBA8888, 3: RGB888,
// any other: 8-bit indexed without colour table) and red and blue are swapped
// into a new image: that swap is the only copy. Matrices that are not 8 bits
// deep are scaled into an 8-bit copy first (toEightBitPerChannel).

#include <QImage>
#include <QString>
#include <opencv2/core.hpp>

class QGraphicsPixmapItem;
class QGraphicsScene;

namespace vx {

// The matrix with 8 bits per channel, channels kept: 8-bit matrices are
// returned as they are (shared), 16-bit ones scaled by 1/257 (signed ones
// shifted by 128), floating-point ones by their range: 0..1 when every value
// lies within it, else stretched from the lowest to the highest value.
cv::Mat toEightBitPerChannel(const cv::Mat &mat);

// The matrix with three channels, as the pipeline, the files and the marker
// canvas take colour: one channel made grey colour, four without alpha;
// three (or any other count) returned as it is (shared).
cv::Mat asBgr(const cv::Mat &image);

// The name patterns of every picture file the program decodes (OpenCV's
// readers of this build, by content: 8- and 16-bit PNG and TIFF from
// scanners, JPEG and its .jfif name, BMP, WebP, JPEG 2000, netpbm, Sun
// raster, Radiance HDR), blank-separated for a file dialog's filter. EXR
// is left out: OpenCV reads it only when enabled from the environment.
QString readablePicturePatterns();

// A deep, display-ready image (null for an empty matrix).
QImage matToQImage(const cv::Mat &mat);

// The same picture for a pixmap: one and three channels go in one pass into
// Format_RGB32, the pixmaps' own format, which QPixmap::fromImage shares
// instead of converting a second time; other counts as matToQImage.
QImage matToDisplayImage(const cv::Mat &mat);

// Shows the picture in a pixmap item the caller keeps, and puts that item
// into scene when it is not there yet (a null scene only sets the pixmap).
void showInPixmapItem(QGraphicsPixmapItem &item, QGraphicsScene *scene, const cv::Mat &image);

// Adds a new pixmap item showing image at z-value z; the scene owns it. A null
// image still adds an (invisible) item with a null pixmap.
QGraphicsPixmapItem *addImageToScene(QGraphicsScene *scene, const QImage &image, int z);

} // namespace vx

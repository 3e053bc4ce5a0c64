#pragma once
// Mask stage: keeps the picture inside a four-cornered mask and paints the
// rest white (zero for pictures that are not 8-bit BGR). Owns the four mask
// corners and the polygon over them, rebuilt on the picture's corners when
// the picture's size changes. Publishes its input on the preview output and
// its result on the output at every run, whatever the preview flag, so the
// view shows the mask at once. Settings: `rectMaskActive`. Knows nothing of
// docks or chains. Declares no signals or slots of its own.

#include <QList>
#include <vector>

#include "drawing/VxGraphicsElementMaskOwner.h"
#include "drawing/VxGraphicsElementSet.h"
#include "pipeline/OpRasToRas.h"

class VxGraphicsElementMaskPoint;

class OpRasToRasMask : public OpRasToRas, public VxGraphicsElementMaskOwner {
public:
    explicit OpRasToRasMask(const QString &name);
    // Also frees the mask elements.
    ~OpRasToRasMask() override;

    void loadSettings() override;
    void saveSettings() override;
    // The chosen picture, the outline of the whole picture and, while active,
    // the draggable corners and the mask's edges.
    void addToScene(QGraphicsScene *scene, int z) override;
    void setInput(const cv::Mat &input) override;
    QString getStepTitle() const override;
    // Recomputes the last input: after a corner was released, or the dock
    // chose the picture to show.
    void refresh() override;
    // Plain flag; the caller refreshes.
    void setShowInputImage(bool showInputImage);
    // The four corners and the polygon over them; they stay the operator's.
    VxGraphicsElementSet getMaskElements() const;

    // The masking itself: a new 8-bit BGR picture, white outside the polygon
    // of corners (outline included); image types other than 8-bit BGR give
    // a picture of the image's own type that is zero outside.
    static cv::Mat applyMask(const cv::Mat &image, const std::vector<cv::Point> &corners);

private:
    void rebuildMask(int width, int height);
    // Corner positions in list order, truncated towards zero.
    std::vector<cv::Point> cornerPixels() const;

    QList<VxGraphicsElementMaskPoint *> m_maskPoints;
    VxGraphicsElementSet m_maskElements;
    bool m_showInputImage = false;
    // The mask dropped by the last rebuild: its scene items live until the
    // redraw that follows the rebuild, so it is freed at the next rebuild.
    VxGraphicsElementSet m_droppedMaskElements;
};

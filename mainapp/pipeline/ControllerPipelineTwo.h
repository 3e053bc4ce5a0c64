#pragma once
// Runs the second chain (ModelPipelineTwo) by hand, stage after stage, to
// turn a stitched picture into "<folder><name>.dxf" and
// "<folder><name>.gcode". Some values are fixed for this use: blur deviation,
// automatic threshold, inversion, outer contours only, epsilon and the
// G-code origin. The drawing editor takes no part. Owns the model.

#include <QObject>
#include <QString>
#include <opencv2/core.hpp>

struct ModelPipelineTwo;

class ControllerPipelineTwo : public QObject {
    Q_OBJECT
public:
    explicit ControllerPipelineTwo(ModelPipelineTwo *model);
    ~ControllerPipelineTwo() override;

    // folder ends with "/". True only when both files were written whole
    // from this picture; on false the files of an earlier run stay as they
    // were (unless the second of the two renames fails, which leaves the new
    // DXF beside the earlier G-code), and *failure says why: the step that
    // failed and its reason, or the path of a file that could not be written.
    bool executePipeline(cv::Mat image, QString folder, QString name, QString *failure = nullptr);

private:
    ModelPipelineTwo *m_model;
};

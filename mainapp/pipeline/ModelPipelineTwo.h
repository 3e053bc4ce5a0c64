#pragma once
// The second, shorter chain that turns a stitched picture into DXF and
// G-code files: its own blur, threshold, inversion, contour, drawing and
// export operators (names ending in "_2"), created in this order and deleted
// in the same order. The operators never store their settings: the values
// ControllerPipelineTwo forces would otherwise overwrite the keys the filters
// and the contour finder share with the main chain. The scale factor is the
// caller's; it is only used and must outlive the structure.

class ModelScaleFactor;
class OpRasToRasBinary;
class OpRasToRasBlur;
class OpRasToRasInvertColors;
class OpRasToVecFindAndApproxContours;
class OpVecToOutPullExport;
class OpVecToVecDrawing;

struct ModelPipelineTwo {
    explicit ModelPipelineTwo(ModelScaleFactor *scaleFactor);
    ~ModelPipelineTwo();
    ModelPipelineTwo(const ModelPipelineTwo &) = delete;
    ModelPipelineTwo &operator=(const ModelPipelineTwo &) = delete;

    OpRasToRasBlur *blur = nullptr;
    OpRasToRasBinary *binary = nullptr;
    OpRasToRasInvertColors *invertColors = nullptr;
    OpRasToVecFindAndApproxContours *findContours = nullptr;
    OpVecToVecDrawing *drawing = nullptr;
    OpVecToOutPullExport *exportOperator = nullptr;
    ModelScaleFactor *scaleFactor = nullptr;
};

#pragma once
// Weight maps and the per-row blends of the feature-based stitching. Every
// picture weighs 1 at its centre and 0 at its border; a canvas pixel is
// looked up in every picture (the first by offset, the others through their
// homography) and the weights decide what it shows: the heaviest picture's
// pixel (single band), or the weighted mean of the low bands plus the
// heaviest picture's high band (two bands). Plain data only: which rows run
// on which thread and what is reported is the caller's business.

#include <opencv2/core.hpp>
#include <vector>

// Everything a blend row reads; shared headers, never changed by a row.
struct StitchingBlendData {
    std::vector<cv::Mat> images;                   // 8-bit, three channels
    std::vector<cv::Mat> lowPassImages;            // two-band blends only
    std::vector<cv::Mat> highPassImages;           // two-band blends only, CV_16SC3
    std::vector<std::vector<double>> homographies; // entry k maps first-picture points into picture k+1
    std::vector<cv::Mat> weightMatrices;           // CV_64F, one per picture
    int offsetX = 0;                               // first-picture coordinates of canvas column 0
    int offsetY = 0;                               // ... and of canvas row 0
};

// (2 - |i - c| / c)^5 - 1 with c = (length - 1) / 2, divided by its largest
// value: 0 at both ends, 1 in the middle. Lengths without an inside (1, 2)
// weigh 0 everywhere.
std::vector<double> weightProfile(int length);

// height x width, CV_64F: the outer product of the height and width profiles.
cv::Mat calculateWeightMatrix(int width, int height);

// Low band: Gaussian blur with sigma 2 (kernel from sigma, reflect-101
// border); high band: picture minus low band, signed (CV_16SC3), so that low
// plus high band gives the picture back.
void splitBands(const cv::Mat &image, cv::Mat &lowPass, cv::Mat &highPass);

// Fills row y of output (CV_8UC3, canvas size) from the heaviest picture
// whose weight exceeds 0.001; other pixels keep their value. Returns y.
int blendSingleBandRow(const StitchingBlendData &data, cv::Mat &output, int y);

// Fills row y of the band canvases (low CV_8UC3, high CV_16SC3): the
// weight-normalised sum of the low bands and the heaviest picture's high band
// where any weight is above 0, 0 where none is (every pixel of the row is
// written, so the canvases need no clearing beforehand). Returns y.
int blendTwoBandsRow(const StitchingBlendData &data, cv::Mat &lowPassOutput, cv::Mat &highPassOutput, int y);

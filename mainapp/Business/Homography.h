#pragma once
// Homographies as the stitching modules hold them: nine doubles, the 3 x 3
// matrix read row by row (h1 h2 h3 / h4 h5 h6 / h7 h8 h9), h9 = 1 after every
// estimation and inversion; an empty list stands for "no model". Shared by
// the feature-based and the marker-based stitching.

#include <opencv2/core/types.hpp>
#include <vector>

// Maps (x, y): w = h7 x + h8 y + h9, taken as 1 when exactly 0; the result
// ((h1 x + h2 y + h3) / w, (h4 x + h5 y + h6) / w) is computed in double and
// returned in single precision. h must hold nine values.
cv::Point2f transformPoint(const std::vector<double> &h, const cv::Point2f &point);

// The 3 x 3 inverse (LU decomposition) divided by its last entry. A singular
// matrix gives non-finite entries (see isFiniteHomography); a list that is
// not nine values long gives an empty one.
std::vector<double> invertHomography(const std::vector<double> &h);

// Nine values, all finite.
bool isFiniteHomography(const std::vector<double> &h);

#pragma once
// Bitmap trace: a picture becomes closed polyline outlines of its ink.
// load_gray reads the picture, threshold makes the ink mask, trace follows the
// ink's boundaries. Images are OpenCV matrices: grey and mask images are 8-bit,
// one channel, rows from the top of the picture down.
#include <memory>
#include <vector>

#include <QString>
#include <opencv2/core.hpp>

#include "geom/entities/entity_poly.h"

namespace zorncad::files {

// Pictures above this many pixels are refused before they are decoded in full.
inline constexpr double MAX_TRACE_PIXELS = 50e6;

// The picture at `path` as an 8-bit grey image (0 black, 255 white). Transparent
// pixels become white; deeper pictures (16-bit, floating point) are brought to 8 bits.
// Throws std::runtime_error when the file cannot be read, base::ValueError
// "Could not read image" when it does not decode (or its size cannot be read from
// its header before decoding), and base::ValueError when it is larger than
// MAX_TRACE_PIXELS.
cv::Mat load_gray(const QString& path);

// The ink mask of a grey image: 255 where a pixel is at or below `level` (or, with
// `invert`, above it), 0 elsewhere. `blur` > 0 first smooths with a Gaussian kernel of
// 2 * blur + 1 pixels; `auto_level` picks the level by Otsu's method. `gray` is unchanged.
cv::Mat threshold(const cv::Mat& gray, int level = 128, bool invert = false, int blur = 1, bool auto_level = false);

// The boundaries (outer and hole alike) of the ink of mask `bw`, as closed polylines in
// inches with Y up, the whole picture `width_in` wide. `smooth` is twice the
// Douglas-Peucker tolerance in picture pixels; outlines of less than `min_area_px`
// picture pixels are left out; the mask is enlarged `upscale` times before tracing.
// Throws base::ValueError for a mask that is not 8-bit single-channel or a width not above 0.
std::vector<std::shared_ptr<geom::Poly>> trace(const cv::Mat& bw, double width_in, double smooth = 1.0,
                                               double min_area_px = 30, int upscale = 2);

// Chaikin's corner cutting of a closed point loop, `it` passes; each pass doubles the points.
std::vector<geom::Pt> chaikin(const std::vector<geom::Pt>& pts, int it = 2);

}  // namespace zorncad::files

#pragma once
// Bitmap trace: a picture becomes closed polyline outlines of its ink.
// load_gray reads the picture, threshold makes the ink mask, trace follows the
// ink's boundaries. The image work is done by OpenCV, which stays behind this
// header: grey pictures and masks are handed over as GrayImage.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::files {

// Pictures above this many pixels are refused before they are decoded in full.
inline constexpr double MAX_TRACE_PIXELS = 40e6;

// An 8-bit, one-channel picture: grey levels (0 black, 255 white) or an ink mask
// (255 ink, 0 none). Rows run from the top of the picture down.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row after row: width * height values

    GrayImage() = default;
    GrayImage(int width, int height, std::uint8_t fill = 0);
    std::uint8_t& at(int row, int col) { return pixels[index(row, col)]; }
    std::uint8_t at(int row, int col) const { return pixels[index(row, col)]; }

private:
    std::size_t index(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(col);
    }
};

// The picture at `path` as an 8-bit grey image (0 black, 255 white). Transparent
// pixels become white; deeper pictures (16-bit, floating point) are brought to 8 bits.
// Throws std::runtime_error when the file cannot be read, DamagedPicture
// (picture_check.h) when the file is cut short or broken, base::ValueError
// "Could not read image" when it does not decode (or its size cannot be read from
// its header before decoding), and base::ValueError when it is larger than
// MAX_TRACE_PIXELS.
GrayImage load_gray(const QString& path);

// The ink mask of a grey image: 255 where a pixel is at or below `level` (or, with
// `invert`, above it), 0 elsewhere. `blur` > 0 first smooths with a Gaussian kernel of
// 2 * blur + 1 pixels; `auto_level` picks the level by Otsu's method. `gray` is unchanged.
// Throws base::ValueError for an empty image or one whose pixels do not fill it.
GrayImage threshold(const GrayImage& gray, int level = 128, bool invert = false, int blur = 1, bool auto_level = false);

// The boundaries (outer and hole alike) of the ink of mask `bw`, as closed polylines in
// inches with Y up, the whole picture `width_in` wide. `smooth` is twice the
// Douglas-Peucker tolerance in picture pixels; outlines of less than `min_area_px`
// picture pixels are left out; the mask is enlarged `upscale` times before tracing.
// Throws base::ValueError for an empty mask, one whose pixels do not fill it, or a
// width not above 0.
std::vector<std::shared_ptr<geom::Poly>> trace(const GrayImage& bw, double width_in, double smooth = 1.0,
                                               double min_area_px = 30, int upscale = 2);

// Chaikin's corner cutting of a closed point loop, `it` passes; each pass doubles the points.
std::vector<geom::Pt> chaikin(const std::vector<geom::Pt>& pts, int it = 2);

}  // namespace zorncad::files

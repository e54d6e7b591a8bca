#pragma once
// A picture as brightness values, for the photo dot portrait: read through
// the program's picture reader and its limits, shrunk to a bounded size, and
// sampled as the mean of a small block around a fractional position.
#include <string>
#include <vector>

namespace zorncad::generators::decorative {

// Rows of brightness from 0.0 (black) to 1.0 (white), top row first, every
// row `width` values long: the value of column x, row y is values[y * width + x].
struct BrightnessGrid {
    int width = 0;
    int height = 0;
    std::vector<double> values;

    double at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

// The picture at `path` (UTF-8) as brightness: transparency shows as white,
// every value is an 8-bit grey level / 255.0. A picture whose longer side
// exceeds max_side pixels is first shrunk with smoothing to that side, keeping
// its proportions, but never to less than one pixel across. ValueError "Can't
// open that picture." for a file that is missing or no picture, and the
// picture reader's ValueError for one over its size limits.
BrightnessGrid load_gray(const std::string& path, int max_side = 900);

// The mean brightness of the 3 by 3 block (cut at the grid's edges) around
// column trunc(u * (width - 1)) and row trunc(v * (height - 1)), both held
// inside the grid; u runs from the left column (0) to the right (1), v from
// the top row (0) to the bottom (1). The grid must hold at least one value.
double _sample(const BrightnessGrid& gray, double u, double v);

}  // namespace zorncad::generators::decorative

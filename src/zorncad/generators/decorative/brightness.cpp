#include "zorncad/generators/decorative/brightness.h"

#include <QString>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "base/errors.h"
#include "zorncad/files/picture_check.h"
#include "zorncad/files/trace.h"

namespace zorncad::generators::decorative {

namespace {

constexpr const char* CANT_OPEN = "Can't open that picture.";

// The grey picture, with the reader's refusals told as this program's words:
// only a damaged picture and one over the reader's size limits keep the reader's reason.
files::GrayImage read_gray(const std::string& path) {
    try {
        return files::load_gray(QString::fromStdString(path));
    } catch (const files::DamagedPicture&) {
        throw;
    } catch (const base::ValueError& e) {
        if (std::string_view(e.what()).find("too large") != std::string_view::npos) throw;
        throw base::ValueError(CANT_OPEN);
    } catch (const std::runtime_error&) {
        throw base::ValueError(CANT_OPEN);
    }
}

// The picture's size with its longer side brought down to max_side, the
// shorter one in proportion (cut to whole pixels) but at least one pixel.
cv::Size shrunk_size(int w, int h, int max_side) {
    const auto side = static_cast<std::int64_t>(max_side);
    if (w >= h) return {max_side, static_cast<int>(std::max<std::int64_t>(1, side * h / w))};
    return {static_cast<int>(std::max<std::int64_t>(1, side * w / h)), max_side};
}

// The index t * (n - 1) cut toward zero and held within 0 .. n - 1.
int grid_index(double t, int n) {
    const double raw = std::trunc(t * (n - 1));
    if (!(raw > 0)) return 0;  // also NaN
    return raw >= n - 1 ? n - 1 : static_cast<int>(raw);
}

}  // namespace

BrightnessGrid load_gray(const std::string& path, int max_side) {
    files::GrayImage picture = read_gray(path);
    cv::Mat gray(picture.height, picture.width, CV_8UC1, picture.pixels.data());
    if (max_side < 1) max_side = 1;
    if (std::max(gray.cols, gray.rows) > max_side) {
        cv::Mat small;
        cv::resize(gray, small, shrunk_size(gray.cols, gray.rows, max_side), 0, 0, cv::INTER_AREA);
        gray = small;
    }
    BrightnessGrid grid{gray.cols, gray.rows, {}};
    grid.values.reserve(static_cast<std::size_t>(gray.cols) * static_cast<std::size_t>(gray.rows));
    for (int y = 0; y < gray.rows; ++y) {
        const std::uint8_t* row = gray.ptr<std::uint8_t>(y);
        for (int x = 0; x < gray.cols; ++x) grid.values.push_back(row[x] / 255.0);
    }
    return grid;
}

double detail::_sample(const BrightnessGrid& gray, double u, double v) {
    const int x = grid_index(u, gray.width);
    const int y = grid_index(v, gray.height);
    double sum = 0.0;
    int count = 0;
    for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, gray.height - 1); ++yy) {
        for (int xx = std::max(x - 1, 0); xx <= std::min(x + 1, gray.width - 1); ++xx) {
            sum += gray.at(xx, yy);
            ++count;
        }
    }
    return sum / count;
}

}  // namespace zorncad::generators::decorative

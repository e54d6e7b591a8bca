#include "zorncad/files/trace.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>  // its constants; the functions are loaded on use
#include <opencv2/imgproc.hpp>

#include "base/errors.h"
#include "geom/core/arc_fit.h"
#include "geom/core/simplify.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/files/picture_check.h"

namespace zorncad::files {

namespace {

// Picture files larger than this are not read into memory at all.
constexpr qint64 MAX_PICTURE_FILE_BYTES = 512LL * 1024 * 1024;

std::string too_large_message(qint64 width, qint64 height) {
    return "Image is too large to trace: " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels (the limit is " + std::to_string(static_cast<int>(MAX_TRACE_PIXELS / 1e6)) + " megapixels).";
}

void check_pixel_count(qint64 width, qint64 height) {
    if (static_cast<double>(width) * static_cast<double>(height) > MAX_TRACE_PIXELS)
        throw base::ValueError(too_large_message(width, height));
}

// cv::imdecode from the picture decoders, loaded on the first decode so that a
// start of the program does not map and relocate the hundred libraries they
// depend on; null when they cannot be loaded.
using Imdecode = cv::Mat (*)(cv::InputArray, int, cv::Mat*);
Imdecode picture_decoder() {
    static const Imdecode decode = [] {
        void* library = dlopen(OPENCV_CODECS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        // The mangled name of cv::imdecode(InputArray, int, Mat*).
        return library ? reinterpret_cast<Imdecode>(dlsym(library, "_ZN2cv8imdecodeERKNS_11_InputArrayEiPNS_3MatE"))
                       : nullptr;
    }();
    return decode;
}

QByteArray read_picture_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open " + path.toStdString() + ": " + file.errorString().toStdString());
    if (file.size() > MAX_PICTURE_FILE_BYTES)
        throw base::ValueError("Image file is too large to trace: " + path.toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("Cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    return bytes;
}

// GIF is decoded by Qt (OpenCV here has no GIF decoder), into BGRA like OpenCV's 4 channels.
cv::Mat decode_with_qt(QImageReader& reader) {
    QImage image = reader.read();
    if (image.isNull()) return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    cv::Mat bgra(image.height(), image.width(), CV_8UC4);
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(bgra.ptr(row), image.constScanLine(row), static_cast<std::size_t>(image.width()) * 4);
    return bgra;
}

// Deeper pictures are brought to 8 bits so the alpha, the thresholds and the contour
// finder all work on 0..255.
cv::Mat to_8bit(const cv::Mat& image) {
    switch (image.depth()) {
    case CV_8U: return image;
    case CV_16U: {
        cv::Mat out;
        image.convertTo(out, CV_8U, 1.0 / 257.0);
        return out;
    }
    case CV_32F:
    case CV_64F: {
        cv::Mat out;
        image.convertTo(out, CV_8U, 255.0);  // floating pictures run from 0 to 1
        return out;
    }
    default: throw base::ValueError("Could not read image");
    }
}

cv::Mat composite_on_white(const cv::Mat& bgra) {
    cv::Mat out(bgra.rows, bgra.cols, CV_8UC3);
    for (int row = 0; row < bgra.rows; ++row) {
        const std::uint8_t* src = bgra.ptr<std::uint8_t>(row);
        std::uint8_t* dst = out.ptr<std::uint8_t>(row);
        for (int col = 0; col < bgra.cols; ++col) {
            const float a = static_cast<float>(src[4 * col + 3]) / 255.0f;
            for (int ch = 0; ch < 3; ++ch) {
                const float v = static_cast<float>(src[4 * col + ch]) * a + 255.0f * (1.0f - a);
                dst[3 * col + ch] = static_cast<std::uint8_t>(v);  // truncation, not rounding
            }
        }
    }
    return out;
}

// True when the image is not empty and its pixels fill width x height exactly.
bool is_whole(const GrayImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

// The image's pixels as an OpenCV matrix, without a copy. OpenCV writes into a
// destination of the right size and type in place, so a view of a fresh
// GrayImage receives a result directly.
cv::Mat view(GrayImage& image) { return cv::Mat(image.height, image.width, CV_8UC1, image.pixels.data()); }

// Read-only use only: OpenCV's inputs take a non-const matrix header.
cv::Mat view(const GrayImage& image) { return view(const_cast<GrayImage&>(image)); }

GrayImage copy_of(const cv::Mat& gray) {
    const cv::Mat packed = gray.isContinuous() ? gray : gray.clone();
    GrayImage out;
    out.width = packed.cols;
    out.height = packed.rows;
    out.pixels.assign(packed.datastart, packed.dataend);
    return out;
}

}  // namespace

GrayImage::GrayImage(int width, int height, std::uint8_t fill)
    : width(width), height(height),
      pixels(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)), fill) {}

GrayImage load_gray(const QString& path) {
    QByteArray bytes = read_picture_file(path);
    check_picture_whole(bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the header, before any pixel memory is taken; a picture whose
    // size cannot be read first is not decoded at all.
    const QSize size = reader.size();
    if (!size.isValid()) throw base::ValueError("Could not read image");
    check_pixel_count(size.width(), size.height());

    // An 8-bit grey picture of the header's size is decoded straight into `gray`;
    // any other kind gets a matrix of its own from the decoder and is converted
    // into `gray` below.
    GrayImage gray(size.width(), size.height());
    cv::Mat image = view(gray);
    if (reader.format() == "gif") {
        image = decode_with_qt(reader);
    } else {
        const cv::Mat raw(1, static_cast<int>(bytes.size()), CV_8UC1, bytes.data());
        try {
            const Imdecode decode = picture_decoder();
            if (!decode) throw base::ValueError("Could not load the picture decoders (" OPENCV_CODECS_LIBRARY ")");
            decode(raw, cv::IMREAD_UNCHANGED, &image);
        } catch (const cv::Exception&) {
            image.release();  // a decoder that gives up counts as undecodable
        }
    }
    if (image.empty()) throw base::ValueError("Could not read image");
    if (image.data == gray.pixels.data()) return gray;
    check_pixel_count(image.cols, image.rows);
    image = to_8bit(image);
    if (image.channels() == 4) image = composite_on_white(image);
    if (image.channels() == 3) {
        if (gray.width != image.cols || gray.height != image.rows) gray = GrayImage(image.cols, image.rows);
        cv::Mat out = view(gray);
        cv::cvtColor(image, out, cv::COLOR_BGR2GRAY);
        return gray;
    }
    if (image.channels() != 1) throw base::ValueError("Could not read image");
    return copy_of(image);
}

GrayImage threshold(const GrayImage& gray, int level, bool invert, int blur, bool auto_level) {
    if (!is_whole(gray)) throw base::ValueError("Threshold needs an 8-bit single-channel grey picture.");
    const cv::Mat input = view(gray);
    // The blur goes to a matrix of its own: one sharing the input's pixels would
    // be written in place and the caller's picture blurred with it.
    cv::Mat work = input;
    if (blur > 0) {
        cv::Mat blurred;
        cv::GaussianBlur(input, blurred, cv::Size(2 * blur + 1, 2 * blur + 1), 0);
        work = blurred;
    }
    GrayImage result(gray.width, gray.height);
    cv::Mat mask = view(result);
    if (auto_level) {
        cv::threshold(work, mask, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    } else {
        cv::threshold(work, mask, level, 255, cv::THRESH_BINARY_INV);
    }
    if (invert) cv::bitwise_not(mask, mask);
    return result;
}

std::vector<std::shared_ptr<geom::Poly>> trace(const GrayImage& bw, double width_in, double smooth, double min_area_px,
                                               int upscale) {
    if (!is_whole(bw)) throw base::ValueError("Trace needs an 8-bit single-channel ink mask.");
    if (!(width_in > 0.0) || !std::isfinite(width_in)) throw base::ValueError("Trace width must be above 0.");
    const cv::Mat input = view(bw);
    cv::Mat mask = input;
    if (upscale > 1) {
        cv::Mat big;
        cv::resize(input, big, cv::Size(bw.width * upscale, bw.height * upscale), 0, 0, cv::INTER_CUBIC);
        cv::threshold(big, mask, 127, 255, cv::THRESH_BINARY);
    }
    const int H = mask.rows;
    const int W = mask.cols;
    // Pixel areas and tolerances scale with the enlargement; below 1 there is none.
    const double factor = std::max(upscale, 1);
    cv::Mat bordered;
    cv::copyMakeBorder(mask, bordered, 2, 2, 2, 2, cv::BORDER_CONSTANT, cv::Scalar(0));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(bordered, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);

    const double k = width_in / W;
    const double eps = std::max(0.25, smooth) * factor * 0.5;
    std::vector<std::shared_ptr<geom::Poly>> out;
    for (const auto& contour : contours) {
        if (cv::contourArea(contour) < min_area_px * factor * factor) continue;
        std::vector<cv::Point> reduced;
        cv::approxPolyDP(contour, reduced, eps, true);
        std::vector<geom::Pt> pts;
        pts.reserve(reduced.size());
        for (const cv::Point& p : reduced) pts.push_back({(p.x - 2) * k, (H - (p.y - 2)) * k});
        if (pts.size() < 3) continue;
        if (smooth > 0.6) pts = geom::simplify_poly_pts(chaikin(pts, 2), true, 0.25 * k);
        geom::ArcFit fitted = geom::arc_fit(pts, true, std::max(0.0008, 0.4 * k));
        out.push_back(std::make_shared<geom::Poly>(std::move(fitted.pts), std::move(fitted.bulges), true));
    }
    return out;
}

std::vector<geom::Pt> chaikin(const std::vector<geom::Pt>& pts, int it) {
    std::vector<geom::Pt> current = pts;
    for (int pass = 0; pass < it; ++pass) {
        const std::size_t n = current.size();
        std::vector<geom::Pt> next;
        next.reserve(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            const geom::Pt p0 = current[i];
            const geom::Pt p1 = current[(i + 1) % n];
            next.push_back({0.75 * p0.x + 0.25 * p1.x, 0.75 * p0.y + 0.25 * p1.y});
            next.push_back({0.25 * p0.x + 0.75 * p1.x, 0.25 * p0.y + 0.75 * p1.y});
        }
        current = std::move(next);
    }
    return current;
}

}  // namespace zorncad::files

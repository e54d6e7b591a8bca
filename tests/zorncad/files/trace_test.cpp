#include <cmath>
#include <string>
#include <vector>

#include <QFile>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "base/errors.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/files/trace.h"
#include "geom/core/paths.h"
#include "scratch_path.h"

namespace zorncad::files {
namespace {

QString write_png(const char* name, const cv::Mat& image) {
    std::vector<uchar> bytes;
    EXPECT_TRUE(cv::imencode(".png", image, bytes));
    const QString path = testing::scratch_path(QString::fromUtf8(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

// Signed area of a polyline's outline (arcs flattened finely), inches squared.
double area(const geom::Poly& poly) {
    const std::vector<geom::Pt> pts = geom::flatten_segs(poly.segs(), 1e-5);
    double twice = 0.0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) twice += pts[i].x * pts[i + 1].y - pts[i + 1].x * pts[i].y;
    return twice / 2.0;
}

GrayImage white(int width, int height) { return GrayImage(width, height, 255); }

// Sets the pixels of columns x..x+w-1 and rows y..y+h-1 to `level`.
void fill(GrayImage& image, int x, int y, int w, int h, std::uint8_t level) {
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) image.at(row, col) = level;
}

TEST(Trace, LoadGrayReadsEveryKindOfPictureAsEightBitGrey) {
    cv::Mat bgr(2, 2, CV_8UC3, cv::Scalar(0, 0, 255));  // pure red
    cv::Mat bgra(1, 3, CV_8UC4);
    bgra.at<cv::Vec4b>(0, 0) = {0, 0, 255, 0};  // red, fully transparent: white
    bgra.at<cv::Vec4b>(0, 1) = {0, 0, 0, 255};  // opaque black stays black
    bgra.at<cv::Vec4b>(0, 2) = {0, 0, 0, 128};  // 255 * (1 - 128/255) is 126.99998 in floats
    cv::Mat deep(1, 2, CV_16UC1);
    deep.at<std::uint16_t>(0, 0) = 65535;
    deep.at<std::uint16_t>(0, 1) = 257 * 100;

    const GrayImage from_bgr = load_gray(write_png("red.png", bgr));
    ASSERT_EQ(from_bgr.width, 2);
    EXPECT_EQ(from_bgr.at(0, 0), 76);  // 0.299 * 255

    const GrayImage from_bgra = load_gray(write_png("alpha.png", bgra));
    ASSERT_EQ(from_bgra.width, 3);
    EXPECT_EQ(from_bgra.at(0, 0), 255);
    EXPECT_EQ(from_bgra.at(0, 1), 0);
    EXPECT_EQ(from_bgra.at(0, 2), 126);  // truncated, not rounded

    const GrayImage from_deep = load_gray(write_png("deep.png", deep));
    ASSERT_EQ(from_deep.width, 2);
    EXPECT_EQ(from_deep.at(0, 0), 255);
    EXPECT_EQ(from_deep.at(0, 1), 100);

    // GIF comes through Qt's decoder.
    const GrayImage ring = load_gray(QStringLiteral(MENDREL_FIXTURES "/images/ring.gif"));
    EXPECT_EQ(ring.width, 40);
    EXPECT_EQ(ring.height, 30);
    ASSERT_EQ(ring.pixels.size(), 40u * 30u);
    EXPECT_EQ(ring.at(15, 20), 255);  // the hole
    EXPECT_EQ(ring.at(15, 30), 0);    // the ring
}

TEST(Trace, LoadGrayRefusesWhatItCannotOrShouldNotDecode) {
    const QString garbage = testing::scratch_path("garbage.png");
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no picture");
    f.close();
    try {
        load_gray(garbage);
        ADD_FAILURE() << "garbage decoded";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Could not read image");
    }
    EXPECT_THROW(load_gray(testing::scratch_path("missing.png")), std::runtime_error);
    // The header alone says 100 megapixels: refused before any pixel is decoded.
    try {
        load_gray(QStringLiteral(MENDREL_FIXTURES "/images/huge_header.png"));
        ADD_FAILURE() << "huge picture accepted";
    } catch (const base::ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("40 megapixels"), std::string::npos) << e.what();
    }
}

TEST(Trace, ThresholdMakesInkAtOrBelowTheLevel) {
    GrayImage gray(3, 1);
    gray.at(0, 0) = 128;
    gray.at(0, 1) = 129;
    gray.at(0, 2) = 0;
    const GrayImage mask = threshold(gray, 128, false, 0);
    EXPECT_EQ(mask.at(0, 0), 255);
    EXPECT_EQ(mask.at(0, 1), 0);
    EXPECT_EQ(mask.at(0, 2), 255);
    const GrayImage inverted = threshold(gray, 128, true, 0);
    EXPECT_EQ(inverted.at(0, 0), 0);
    EXPECT_EQ(inverted.at(0, 1), 255);
    EXPECT_EQ(gray.at(0, 1), 129);  // the input is untouched

    // A lone black pixel: a 3x3 blur lifts it above 40, a 5x5 blur further.
    GrayImage dot = white(9, 9);
    dot.at(4, 4) = 0;
    EXPECT_EQ(threshold(dot, 40, false, 0).at(4, 4), 255);
    const GrayImage before_blur = dot;
    EXPECT_EQ(threshold(dot, 40, false, 1).at(4, 4), 0);
    EXPECT_EQ(dot.pixels, before_blur.pixels) << "the blur went into the caller's picture";
    cv::Mat blurred;
    cv::GaussianBlur(cv::Mat(dot.height, dot.width, CV_8UC1, dot.pixels.data()), blurred, cv::Size(5, 5), 0);
    EXPECT_EQ(threshold(dot, blurred.at<uchar>(4, 4), false, 2).at(4, 4), 255);
    EXPECT_EQ(threshold(dot, blurred.at<uchar>(4, 4) - 1, false, 2).at(4, 4), 0);

    // Otsu finds the split between two grey levels whatever level is passed.
    GrayImage two(10, 10, 200);
    fill(two, 0, 0, 5, 10, 60);
    const GrayImage otsu = threshold(two, 0, false, 0, true);
    EXPECT_EQ(otsu.at(0, 0), 255);
    EXPECT_EQ(otsu.at(0, 9), 0);
    EXPECT_TRUE(trace(threshold(white(20, 20), 128, false, 0), 1.0).empty());
}

TEST(Trace, OutlinesHaveTheSizeAndPlaceOfTheInk) {
    // 100 x 50 picture, a black 40 x 20 block at columns 10..49, rows 5..24.
    GrayImage gray = white(100, 50);
    fill(gray, 10, 5, 40, 20, 0);
    const GrayImage mask = threshold(gray, 128, false, 0);
    const auto outlines = trace(mask, 10.0, 0.5);  // one picture pixel is 0.1 inch; no corner cutting
    ASSERT_EQ(outlines.size(), 1u);
    const geom::Poly& block = *outlines[0];
    EXPECT_TRUE(block.closed);
    const geom::Box box = block.bbox();
    EXPECT_NEAR(box.x0, 1.0, 0.06);
    EXPECT_NEAR(box.x1, 4.95, 0.06);
    EXPECT_NEAR(box.y1, 5.0 - 0.5, 0.06);  // Y up: row 5 from the top
    EXPECT_NEAR(box.y0, 5.0 - 2.45, 0.06);
    EXPECT_NEAR(std::fabs(area(block)), 3.95 * 1.95, 0.15);
    EXPECT_EQ(block.layer, "CUT");
    EXPECT_EQ(block.cut, "auto");
    EXPECT_EQ(mask.at(10, 20), 255);  // the mask is left as it was
    // Smoothing above 0.6 cuts the corners: the outline stays inside the block.
    const auto smoothed = trace(mask, 10.0, 1.0);
    ASSERT_EQ(smoothed.size(), 1u);
    EXPECT_LT(std::fabs(area(*smoothed[0])), std::fabs(area(block)) - 0.5);
    EXPECT_GT(smoothed[0]->pts.size(), block.pts.size());

    // A ring gives two outlines (outer boundary and hole); ink on the picture's
    // edge still closes along the edge.
    const auto ring = trace(threshold(load_gray(QStringLiteral(MENDREL_FIXTURES "/images/ring.gif"))), 4.0, 0.5);
    ASSERT_EQ(ring.size(), 2u);
    std::vector<double> areas{std::fabs(area(*ring[0])), std::fabs(area(*ring[1]))};
    std::sort(areas.begin(), areas.end());
    const double px = 4.0 / 40.0;
    // Boundaries run through the centres of the outermost ink pixels (radii 12 and 6).
    EXPECT_NEAR(areas[1], M_PI * 11.75 * 11.75 * px * px, 0.05 * areas[1]);
    EXPECT_NEAR(areas[0], M_PI * 6.25 * 6.25 * px * px, 0.1 * areas[0]);

    GrayImage edge = white(30, 30);
    fill(edge, 0, 0, 10, 30, 0);
    const auto edge_outline = trace(threshold(edge, 128, false, 0), 3.0);
    ASSERT_EQ(edge_outline.size(), 1u);
    EXPECT_TRUE(edge_outline[0]->closed);
    EXPECT_NEAR(edge_outline[0]->bbox().x0, 0.0, 1e-9);
}

TEST(Trace, AreaBoundUpscaleAndMapping) {
    // A 4 x 4 block at upscale 1: 16 pixels, contour through pixel centres has area 9.
    GrayImage mask(12, 12, 0);
    fill(mask, 2, 3, 4, 4, 255);
    EXPECT_EQ(trace(mask, 12.0, 0.25, 9, 1).size(), 1u);     // equal to the bound: traced
    EXPECT_EQ(trace(mask, 12.0, 0.25, 9.01, 1).size(), 0u);  // just above: dropped
    const auto one = trace(mask, 12.0, 0.25, 0, 1);
    ASSERT_EQ(one.size(), 1u);
    // Pixel (column x, row y) maps to (x k, (H - y) k): here k = 1 and H = 12.
    const geom::Box box = one[0]->bbox();
    EXPECT_DOUBLE_EQ(box.x0, 2.0);
    EXPECT_DOUBLE_EQ(box.x1, 5.0);
    EXPECT_DOUBLE_EQ(box.y1, 9.0);
    EXPECT_DOUBLE_EQ(box.y0, 6.0);
    // At the default upscale 2 the bound is in picture pixels: 9 * 4 upscaled pixels.
    EXPECT_EQ(trace(mask, 12.0, 0.25, 0).size(), 1u);

    EXPECT_THROW(trace(mask, 0.0), base::ValueError);
    // A mask whose pixels do not fill it (three channels' worth here, or none) is refused.
    GrayImage three_channels(4, 4);
    three_channels.pixels.resize(48);
    EXPECT_THROW(trace(three_channels, 1.0), base::ValueError);
    EXPECT_THROW(trace(GrayImage(), 1.0), base::ValueError);
    EXPECT_THROW(threshold(three_channels), base::ValueError);
}

TEST(Trace, ChaikinCutsCornersOfAClosedLoop) {
    const std::vector<geom::Pt> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<geom::Pt> once{{0.25, 0}, {0.75, 0}, {1, 0.25}, {1, 0.75},
                                     {0.75, 1}, {0.25, 1}, {0, 0.75}, {0, 0.25}};
    EXPECT_EQ(chaikin(square, 1), once);
    EXPECT_EQ(chaikin(square, 2).size(), 16u);
    EXPECT_EQ(chaikin(square, 0), square);
}

}  // namespace
}  // namespace zorncad::files

// The photo dot portrait: its grid, hole sizes, the metal kept between holes,
// plate shapes, hanging holes and the settings that are refused.
#include "zorncad/generators/decorative/dot_portrait.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QTemporaryDir>

#include "base/errors.h"
#include "decorative_test_support.h"
#include "zorncad/document/document.h"
#include "zorncad/files/native_file.h"

namespace zorncad::generators::decorative {
namespace {

using namespace testing;


// A picture of one brightness, so a test can name the exact hole diameter. The default is square,
// which makes a rectangle plate as high as it is wide.
BrightnessGrid flat(double value, int w = 10, int h = 10) {
    return {w, h, std::vector<double>(static_cast<std::size_t>(w) * h, value)};
}

// Dark at the left, light at the right, with a bright band across the middle.
BrightnessGrid gradient(int w, int h) {
    BrightnessGrid g{w, h, {}};
    for (int y = 0; y < h; ++y) {
        // Appended row by row, so pixel (x, y) has index y * w + x. At 80 by 60 the band |y - 30|
        // < 6 covers rows 25 to 35; elsewhere the ramp runs from 0 to 1. A width of 1 would divide
        // by zero.
        for (int x = 0; x < w; ++x) g.values.push_back(std::abs(y - h / 2) < h / 10 ? 0.9 : double(x) / (w - 1));
    }
    return g;
}

// Hanging holes are circles too, so the list is cut to the counted picture holes. This relies on
// the portrait listing its picture holes before the hanging ones.
std::vector<std::shared_ptr<const geom::Circle>> picture_holes(const DotPortrait& p) {
    auto all = circles(p.entities);
    all.resize(static_cast<std::size_t>(p.info.holes));
    return all;
}

// The x of every hole per row, rows from the bottom up.
std::map<double, std::vector<double>> rows_of(const DotPortrait& p) {
    std::map<double, std::vector<double>> rows;
    // Rounded to a millionth before it serves as a key, or floating-point noise could split one
    // row into several. The map sorts its keys, so begin() is the lowest row.
    for (const auto& h : picture_holes(p)) rows[std::round(h->c.y * 1e6) / 1e6].push_back(h->c.x);
    return rows;
}

TEST(DotPortrait, HexRowsAreHalfAPitchOverAndSquareRowsAlign) {
    DotPortraitSpec spec;
    spec.shape = "Rectangle";
    const DotPortrait hex = make_dot_portrait(flat(0.0), 18, spec);
    EXPECT_NEAR(hex.info.H, 18.0, 1e-12);
    const auto rows = rows_of(hex);
    ASSERT_EQ(rows.size(), 64u);
    // The rows are centred in the height: 64 rows leave 63 gaps of 0.3 * sqrt(3) / 2 = 0.259808,
    // together 16.367880, and half of what remains of 18 is 0.816060.
    EXPECT_NEAR(rows.begin()->first, 0.816060, 1e-6);
    EXPECT_NEAR(std::next(rows.begin())->first - rows.begin()->first, 0.3 * std::sqrt(3.0) / 2, 1e-6);
    const std::vector<double>& even = rows.begin()->second;
    const std::vector<double>& odd = std::next(rows.begin())->second;
    // 56 holes span 55 * 0.3 = 16.5, from 0.75 to 17.25. The shifted row loses 0.15 at each end
    // and so holds one hole less.
    ASSERT_EQ(even.size(), 56u);
    ASSERT_EQ(odd.size(), 55u);
    EXPECT_NEAR(even.front(), 0.75, 1e-9);
    EXPECT_NEAR(even.back(), 17.25, 1e-9);
    EXPECT_NEAR(odd.front(), 0.9, 1e-9);
    EXPECT_NEAR(odd.back(), 17.1, 1e-9);
    EXPECT_EQ(hex.info.holes, 32 * 56 + 32 * 55);

    spec.pattern = "Square";
    const auto square = rows_of(make_dot_portrait(flat(0.0), 18, spec));
    ASSERT_EQ(square.size(), 56u);
    EXPECT_NEAR(square.begin()->first, 0.75, 1e-9);
    for (const auto& [y, xs] : square) {
        ASSERT_EQ(xs.size(), 56u);
        EXPECT_NEAR(xs.front(), 0.75, 1e-9);
    }
}

TEST(DotPortrait, MetalBetweenHolesNeverDropsBelowTheLeastWeb) {
    for (const char* pattern : {"Hex", "Square"}) {
        for (const char* shape : {"Rectangle", "Oval"}) {
            DotPortraitSpec spec;
            spec.pattern = pattern;
            spec.shape = shape;
            spec.dmin = 0.02;
            spec.dmax = 0.3;  // more than the pitch allows: held to pitch - min_web
            const DotPortrait p = make_dot_portrait(gradient(80, 60), 12, spec);
            const auto holes = picture_holes(p);
            // Without enough holes the loops below could find no pair, and the check would pass on
            // the starting value of 1e9.
            ASSERT_GT(holes.size(), 500u);
            double least = 1e9;
            for (std::size_t i = 0; i < holes.size(); ++i) {
                for (std::size_t j = i + 1; j < holes.size(); ++j) {
                    // Later holes are at least as high, so the rest can be skipped; pairs over 0.5
                    // apart are not the closest.
                    if (std::abs(holes[j]->c.y - holes[i]->c.y) > 0.5) break;  // rows come bottom up
                    least = std::min(least, dist(holes[i]->c, holes[j]->c) - holes[i]->r - holes[j]->r);
                }
            }
            EXPECT_GE(least, spec.min_web - 1e-9) << pattern << " " << shape;
        }
    }
}

TEST(DotPortrait, HoleSizesFollowDarknessBetweenTheSmallestAndBiggest) {
    DotPortraitSpec spec;
    spec.shape = "Rectangle";
    struct Case {
        const char* what;
        double brightness;
        bool invert;
        double contrast;
        // Left unset, the biggest hole is the pitch less the least web, 0.3 - 0.06 = 0.24. A given
        // 0.26 is held to that same 0.24, while 0.2 is used as it is.
        std::optional<double> dmax;
        double dmin;
        double want_d;  // 0: no hole
        double want_dmax;
    };
    // Diameters run in a straight line from dmin at darkness 0 to dmax at 1. Brightness 0.979 is
    // darkness 0.021 and gives 0.08 + 0.16 * 0.021 = 0.08336; 0.981 is darkness 0.019 and gets no
    // hole. Contrast 0 turns the brightness of 0.1 into the middle size, 0.16.
    const Case cases[] = {
        {"black", 0.0, false, 1.0, std::nullopt, 0.08, 0.24, 0.24},
        {"black, dmax over the web limit", 0.0, false, 1.0, 0.26, 0.08, 0.24, 0.24},
        {"black, dmax given", 0.0, false, 1.0, 0.2, 0.08, 0.2, 0.2},
        {"white", 1.0, false, 1.0, std::nullopt, 0.08, 0.0, 0.24},
        {"white inverted", 1.0, true, 1.0, std::nullopt, 0.08, 0.24, 0.24},
        {"no contrast", 0.1, false, 0.0, std::nullopt, 0.08, 0.08 + 0.16 * 0.5, 0.24},
        {"darkness below the threshold", 0.981, false, 1.0, std::nullopt, 0.08, 0.0, 0.24},
        {"darkness above the threshold", 0.979, false, 1.0, std::nullopt, 0.08, 0.08 + 0.16 * 0.021, 0.24},
        {"smallest above the biggest", 0.0, false, 1.0, std::nullopt, 0.3, 0.0, 0.24},
    };
    for (const Case& c : cases) {
        // One spec serves all cases, so the four fields are set again on each pass.
        spec.invert = c.invert;
        spec.contrast = c.contrast;
        spec.dmax = c.dmax;
        spec.dmin = c.dmin;
        const DotPortrait p = make_dot_portrait(flat(c.brightness), 6, spec);
        EXPECT_NEAR(p.info.dmax, c.want_dmax, 1e-12) << c.what;
        const auto holes = picture_holes(p);
        if (c.want_d == 0) {
            EXPECT_TRUE(holes.empty()) << c.what;
            continue;
        }
        ASSERT_FALSE(holes.empty()) << c.what;
        for (const auto& h : holes) ASSERT_NEAR(2 * h->r, c.want_d, 1e-9) << c.what;
    }
}

TEST(DotPortrait, HangingHolesSitWhereThePlateHasRoom) {
    struct Case {
        const char* shape;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {"Rectangle", {0.45, 17.55}},
        {"Oval", {9.0}},
        {"Circle", {9.0}},
        {"Rounded rectangle", {}},                // the corners are rounded too far
        {"Customer DXF outline", {0.45, 17.55}},  // an unknown name is a plain rectangle
    };
    for (const Case& c : cases) {
        DotPortraitSpec spec;
        spec.shape = c.shape;
        const DotPortrait p = make_dot_portrait(flat(1.0, 20, 10), 18, spec);
        // The picture is white and gets no holes, so the circles left are the hanging holes alone.
        const auto hang = circles(p.entities);
        ASSERT_EQ(hang.size(), c.xs.size()) << c.shape;
        for (std::size_t i = 0; i < hang.size(); ++i) {
            EXPECT_NEAR(hang[i]->c.x, c.xs[i], 1e-12);
            EXPECT_NEAR(hang[i]->c.y, p.info.H - 0.3375, 1e-12);
            EXPECT_EQ(hang[i]->r, 0.125);
            EXPECT_EQ(hang[i]->cut, "inside");
        }
    }
    DotPortraitSpec none;
    none.shape = "Rectangle";
    none.hang_d = 0;
    EXPECT_TRUE(circles(make_dot_portrait(flat(1.0), 18, none).entities).empty());

    // A circle plate is square whatever the picture's proportions.
    DotPortraitSpec circle;
    circle.shape = "Circle";
    EXPECT_EQ(make_dot_portrait(flat(1.0, 20, 10), 18, circle).info.H, 18.0);
    // The height follows the picture inside the border: 18 less two borders of 0.75 is 16.5 wide,
    // half of that is 8.25 high, and the borders bring it to 9.75.
    EXPECT_EQ(make_dot_portrait(flat(1.0, 20, 10), 18, {}).info.H, 9.75);
}

TEST(DotPortrait, ACustomerOutlineIsThePlateWithItsHolesFilled) {
    // A customer's washer drawn in the program: a 4 by 2 plate with a round hole.
    QTemporaryDir dir;
    document::Document doc;
    doc.entities.push_back(rect_corners(10, 5, 14, 7));
    doc.entities.push_back(std::make_shared<geom::Circle>(Pt{12, 6}, 0.5));
    const QString path = dir.filePath("washer.zorncad");
    files::save_native(path, doc);

    DotPortraitSpec spec;
    spec.outline_file = path.toStdString();
    spec.shape = "Oval";  // plays no part
    const DotPortrait p = make_dot_portrait(flat(0.0, 10, 30), 12, spec);
    // The 4 by 2 plate is scaled by 12 / 4 = 3, giving 12 by 6 with an area of 72. The 10 by 30
    // picture has no say in the height.
    EXPECT_NEAR(p.info.H, 6.0, 1e-9);
    const geos::Geometry plate = region(outlines(p.entities));
    EXPECT_EQ(outlines(p.entities).size(), 1u);
    EXPECT_NEAR(plate.bounds().x1, 12.0, 1e-9);
    EXPECT_NEAR(plate.area(), 72.0, 1e-6);
    // Holes cover the filled hole too, and the hanging holes take the corners.
    const auto holes = circles(p.entities);
    // After scaling, the washer's hole would be centred at (6, 3) with radius 1.5; a picture hole
    // within 0.3 of that centre proves it is filled.
    EXPECT_TRUE(std::any_of(holes.begin(), holes.end(), [](const auto& h) { return dist(h->c, {6, 3}) < 0.3; }));
    EXPECT_EQ(holes.size() - static_cast<std::size_t>(p.info.holes), 2u);
}

TEST(DotPortrait, SettingsThatLeaveNoRoomAreRefused) {
    struct Case {
        const char* what;
        BrightnessGrid gray;
        double W;
        DotPortraitSpec spec;
        const char* message;
    };
    // Each spec breaks a single rule. A border of 6 on both sides of a plate 12 wide leaves
    // exactly 0.
    DotPortraitSpec wide_border;
    wide_border.margin = 6;
    DotPortraitSpec no_pitch;
    no_pitch.pitch = 0;
    DotPortraitSpec no_gamma;
    no_gamma.gamma = -1;
    const Case cases[] = {
        {"border", flat(0.5), 12, wide_border, "The border leaves no room for the picture."},
        {"pitch", flat(0.5), 12, no_pitch, "The hole spacing must be above 0."},
        {"gamma", flat(0.5), 12, no_gamma, "The gamma must be above 0."},
        {"no picture", BrightnessGrid{}, 12, {}, "The picture has no pixels."},
    };
    for (const Case& c : cases) {
        try {
            make_dot_portrait(c.gray, c.W, c.spec);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const base::ValueError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
    // A spacing above 0 can still be refused: 0.001 on a plate 120 wide would mean over 100,000
    // holes in one row.
    DotPortraitSpec fine;
    fine.pitch = 0.001;
    EXPECT_THROW(make_dot_portrait(flat(0.5), 120, fine), base::ValueError);
}

}  // namespace
}  // namespace zorncad::generators::decorative

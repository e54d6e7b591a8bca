/*
 * Runs fixtures and small generated bodies through the SVG import and compares the contours in
 * inches by area, length, vertices and position. import_svg gives the contours alone;
 * import_svg_counted adds tallies of elements that were skipped or cut short, which
 * svg_import_history_line turns into text. Expected positions allow for y being flipped to point
 * up and the whole drawing being lifted onto y = 0. The remaining tests cover the refusal of bad
 * input and of oversized work, and progress and cancellation.
 */
#include <algorithm>
#include <map>
#include <cmath>
#include <string>
#include <vector>

#include <QFile>
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/progress.h"
#include "svg/errors.h"
#include "zorncad/files/svg_import.h"
#include "svg_test_files.h"

namespace zorncad::files {
namespace {

using Polys = std::vector<std::shared_ptr<geom::Poly>>;

using testing::area;
using testing::write_svg;

using testing::svg_fixture;

// Keeps the order of the contours, because the expected areas are matched to them by index.
std::vector<double> areas(const Polys& polys) {
    std::vector<double> out;
    for (const auto& p : polys) out.push_back(area(*p));
    return out;
}

// Returns infinity for an empty list, so a comparison with 0 fails instead of passing by accident.
double lowest_y(const Polys& polys) {
    double low = INFINITY;
    for (const auto& p : polys) low = std::min(low, p->bbox().y0);
    return low;
}

TEST(SvgImport, HandMadeFilesGiveTheExpectedAreas) {
    struct Case {
        const char* file;
        std::vector<double> areas;  // square inches, in file order
        double tol;
    };
    // The last area of arcs.svg is that of a one-inch square with corners rounded to 0.2 inch:
    // each corner loses r^2 - pi r^2 / 4, so the four lose (4 - pi) * 0.04, leaving about 0.966.
    const std::vector<Case> cases = {
        {"arcs.svg", {M_PI / 4, M_PI / 8, M_PI / 8, 1.0 - (4.0 - M_PI) * 0.04}, 2e-3},
        {"transforms.svg", {0.125, 1.0, 1.0}, 1e-3},
        {"units_viewbox.svg", {1.0}, 1e-3},
        {"use.svg", {1.0, 1.0, 1.0, M_PI / 4}, 2e-3},
    };
    for (const Case& c : cases) {
        const Polys polys = import_svg(svg_fixture(c.file));
        // Guards the indexing below, where polys, got and c.areas share one index.
        ASSERT_EQ(polys.size(), c.areas.size()) << c.file;
        const std::vector<double> got = areas(polys);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.areas[i], c.tol) << c.file << " #" << i;
            EXPECT_TRUE(polys[i]->closed) << c.file << " #" << i;
            EXPECT_EQ(polys[i]->layer, "CUT");
            EXPECT_EQ(polys[i]->cut, "auto");
        }
        // The lift applies to the drawing as a whole: only its lowest contour has to touch 0, and
        // the others keep their height above it.
        EXPECT_NEAR(lowest_y(polys), 0.0, 1e-12) << c.file;
    }
}

TEST(SvgImport, ArcsComeBackAsBulgesAndUnitsAtTrueSize) {
    const Polys arcs = import_svg(svg_fixture("arcs.svg"));
    ASSERT_FALSE(arcs.empty());
    const auto& disc = *arcs[0];
    // Taken with the length check, this rules out plain chords: an inscribed polygon of 11 sides
    // has a perimeter of about 3.099, far outside 1e-3 of pi.
    EXPECT_LT(disc.pts.size(), 12u);  // fitted arcs, not hundreds of samples
    EXPECT_TRUE(std::any_of(disc.bulges.begin(), disc.bulges.end(), [](double b) { return b != 0.0; }));
    EXPECT_NEAR(disc.length(), M_PI, 1e-3);
    EXPECT_NEAR(disc.bbox().x0, 0.0, 1e-9);
    EXPECT_NEAR(disc.bbox().x1, 1.0, 1e-6);

    const Polys units = import_svg(svg_fixture("units.svg"));
    ASSERT_EQ(units.size(), 3u);
    EXPECT_NEAR(area(*units[0]), 1.0, 1e-6);
    EXPECT_NEAR(area(*units[1]), M_PI / 4, 2e-3);
    EXPECT_FALSE(units[2]->closed);
    // 103.4 mm is 4.0709 inches; with the start at x = 3 inches, checked next, that leaves a
    // length of 1.0709. Inches and millimetres therefore have to convert on the same scale.
    EXPECT_NEAR(units[2]->length(), 103.4 / 25.4 - 3.0, 1e-9);
    EXPECT_NEAR(units[2]->bbox().x0, 3.0, 1e-12);  // x is never shifted
}

TEST(SvgImport, SharpCornersAreNeverCutOff) {
    const Polys polys = import_svg(svg_fixture("corners.svg"));
    ASSERT_EQ(polys.size(), 2u);
    const double lift = 190.9 / 96.0;  // the star's lowest tip is moved to y = 0
    // Takes a vertex in the file's own units and applies the import's mapping: divide by 96, flip
    // y, add the lift. The star's top at y = 10 lands at (190.9 - 10) / 96 = 1.884. The match of
    // 1e-9 is tight enough that a vertex merely near a rounded-off corner does not count.
    const auto has = [lift](const geom::Poly& p, double x, double y) {
        const geom::Pt want{x / 96.0, -y / 96.0 + lift};
        return std::any_of(p.pts.begin(), p.pts.end(), [want](geom::Pt q) { return geom::dist(q, want) < 1e-9; });
    };
    const double star[][2] = {{100, 10},  {123.5, 77.6}, {195.1, 79.1}, {138, 122.4}, {158.8, 190.9},
                              {100, 150}, {41.2, 190.9}, {62, 122.4},   {4.9, 79.1},  {76.5, 77.6}};
    EXPECT_TRUE(polys[0]->closed);
    for (const auto& v : star) EXPECT_TRUE(has(*polys[0], v[0], v[1])) << v[0] << "," << v[1];
    EXPECT_FALSE(polys[1]->closed);
    // Both shapes share the star's lift, so the zigzag's lower points at y = 190 end up 0.9 / 96
    // inch above the base, not on it.
    const double zigzag[][2] = {{210, 190}, {217, 20}, {224, 190}, {231, 20}, {238, 190}};
    for (const auto& v : zigzag) EXPECT_TRUE(has(*polys[1], v[0], v[1])) << v[0] << "," << v[1];
}

TEST(SvgImport, LinesStandOnTheBaseAndKeepTheirX) {
    // The start has the larger y in the file, where y points down, so it becomes the point on the
    // base; the end rises 48 units to 0.5 inch. The points keep their drawing order.
    const Polys slanted = import_svg(write_svg("slanted.svg", R"(<line x1="0" y1="48" x2="96" y2="0"/>)"));
    ASSERT_EQ(slanted.size(), 1u);
    EXPECT_FALSE(slanted[0]->closed);
    ASSERT_EQ(slanted[0]->pts.size(), 2u);
    EXPECT_NEAR(slanted[0]->pts[0].x, 0.0, 1e-12);
    EXPECT_NEAR(slanted[0]->pts[0].y, 0.0, 1e-12);
    EXPECT_NEAR(slanted[0]->pts[1].x, 1.0, 1e-12);
    EXPECT_NEAR(slanted[0]->pts[1].y, 0.5, 1e-12);

    const Polys far = import_svg(write_svg("far.svg", R"(<path d="M960 10h96"/>)"));
    ASSERT_EQ(far.size(), 1u);
    EXPECT_NEAR(far[0]->pts[0].x, 10.0, 1e-12);

    // Without fill or stroke a shape is still a contour; text alone gives nothing.
    EXPECT_EQ(import_svg(write_svg("bare.svg", R"(<rect width="9" height="9" fill="none" stroke="none"/>)")).size(),
              1u);
    EXPECT_TRUE(import_svg(write_svg("text.svg", R"(<text x="1" y="1">Hi</text><g/>)")).empty());

    // An open polyline whose ends meet within 1e-5 inch comes in closed.
    const Polys nearly = import_svg(write_svg("nearly.svg", R"(<polyline points="0,0 96,0 96,96 0.0005,0"/>)"));
    ASSERT_EQ(nearly.size(), 1u);
    EXPECT_TRUE(nearly[0]->closed);
    // The last point lies 0.0005 / 96, or about 5.2e-6 inch, from the first. It is dropped as a
    // duplicate, leaving three of the four points.
    EXPECT_EQ(nearly[0]->pts.size(), 3u);
}

TEST(SvgImport, UnreadableFilesFailClearly) {
    EXPECT_THROW(import_svg(svg_fixture("no-such-file.svg")), svg::SvgError);
    const QString html = QStringLiteral(MENDREL_TEST_TMP "/page.svg");
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // This is well-formed XML with a different root element, so the refusal has to come from
    // recognising SVG, not from a parse error.
    f.write("<html><body/></html>");
    // Closing flushes the buffered text, which the import then reads through its own handle.
    f.close();
    EXPECT_THROW(import_svg(html), svg::SvgError);
    // The file itself is readable, so the zero argument alone causes this, and it is reported as a
    // different type from a file error.
    EXPECT_THROW(import_svg(svg_fixture("arcs.svg"), 0.0), base::ValueError);
}

TEST(SvgImport, PathsThatBreakKeepWhatTheyDrewAndAreCounted) {
    // The third subpath breaks after three sides: it stays as an open outline.
    const SvgImport broken = import_svg_counted(svg_fixture("broken.svg"));
    ASSERT_EQ(broken.contours.size(), 4u);
    EXPECT_NEAR(area(*broken.contours[0]), 1.0, 1e-3);
    EXPECT_NEAR(area(*broken.contours[1]), 1.0, 1e-3);
    EXPECT_FALSE(broken.contours[2]->closed);
    EXPECT_NEAR(broken.contours[2]->length(), 3.0, 1e-9);
    EXPECT_NEAR(area(*broken.contours[3]), 0.5, 1e-3);
    EXPECT_TRUE(broken.skipped.empty());
    EXPECT_EQ(broken.cut_short, (std::map<std::string, std::size_t>{{"path", 1}}));

    struct Case {
        const char* name;
        const char* body;
        std::size_t contours;
        std::map<std::string, std::size_t> skipped;
        std::map<std::string, std::size_t> cut_short;
    };
    // An element counts as skipped when nothing of it could be used, and as cut short when a part
    // came in. In the third case the triangle and the open run "h10 v10" survive the bare "h",
    // giving two contours and one cut path. Scaling 9 by 1e308 exceeds the largest double, about
    // 1.8e308, so the rect is skipped without an exception. Shapes with no extent give no contour
    // but are not counted as a loss.
    const std::vector<Case> cases = {
        {"whole", R"(<path d="M 10 10 L 100 10 L 100 100 Z"/>)", 1, {}, {}},
        {"no move-to", R"(<path d="L 10 10 L 100 100"/><rect width="9" height="9"/>)", 1, {{"path", 1}}, {}},
        {"second subpath breaks", R"(<path d="M0 0h10v10z M20 0 h10 v10 h"/>)", 2, {}, {{"path", 1}}},
        {"bad point list", R"(<polygon points="0,0 10,0 10,10 oops 0,10"/>)", 1, {}, {{"polygon", 1}}},
        {"overflowing transform",
         R"svg(<g transform="scale(1e308)"><rect width="9" height="9"/></g>)svg",
         0,
         {{"rect", 1}},
         {}},
        {"text, image and circular use",
         R"(<text>Hi</text><image width="5" height="5" href="a.png"/><g id="g"><use href="#g"/></g>)",
         0,
         {{"image", 1}, {"text", 1}, {"use", 1}},
         {}},
        {"empty and zero-size shapes lose nothing",
         R"(<path d=""/><rect width="0" height="5"/><path d="M5 5z"/>)",
         0,
         {},
         {}},
    };
    for (const Case& c : cases) {
        const SvgImport got = import_svg_counted(write_svg("losses.svg", c.body));
        EXPECT_EQ(got.contours.size(), c.contours) << c.name;
        EXPECT_EQ(got.skipped, c.skipped) << c.name;
        EXPECT_EQ(got.cut_short, c.cut_short) << c.name;
    }
}

TEST(SvgImport, HistoryLineSaysWhatWasLost) {
    // All n entries point to the same Poly, which is enough here because the history line uses
    // only how many there are.
    const auto contours = [](std::size_t n) {
        return std::vector<std::shared_ptr<geom::Poly>>(
            n, std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {1, 0}}, std::nullopt, false));
    };
    using Counts = std::map<std::string, std::size_t>;
    struct Case {
        std::size_t contours;
        Counts skipped, cut_short, unclipped, beyond_range;
        const char* line;
    };
    // Empty groups are left out, brackets included. Within a group the entries follow the map's
    // key order, which puts image before text whatever order they were added in.
    const std::vector<Case> cases = {
        {2, {}, {}, {}, {}, "Imported 2 contours from SVG"},
        {0, {{"text", 2}, {"image", 1}}, {}, {}, {}, "Imported 0 contours from SVG (skipped: 1 image, 2 text)"},
        {5, {}, {{"path", 1}}, {}, {}, "Imported 5 contours from SVG (cut short: 1 path)"},
        {3,
         {{"use", 1}},
         {{"path", 2}, {"polygon", 1}},
         {},
         {},
         "Imported 3 contours from SVG (skipped: 1 use; cut short: 2 path, 1 polygon)"},
        {1, {}, {}, {}, {{"rect", 2}}, "Imported 1 contours from SVG (beyond the working range: 2 rect)"},
        {4,
         {},
         {},
         {{"#c9 (missing)", 2}, {"#t (holds text)", 1}},
         {},
         "Imported 4 contours from SVG (clip-path not applied: 2 #c9 (missing), 1 #t (holds text))"},
    };
    for (const Case& c : cases) {
        SvgImport import;
        import.contours = contours(c.contours);
        import.skipped = c.skipped;
        import.cut_short = c.cut_short;
        import.unclipped = c.unclipped;
        import.beyond_range = c.beyond_range;
        EXPECT_EQ(svg_import_history_line(import).toStdString(), c.line);
    }
}

// About 1 KB of nested <use> that asks for 100,000 circles of an inch across: far
// more points than one import may take, so it is refused before any is sampled.
TEST(SvgImport, UseFanOutIsRefusedBeforeTheWork) {
    // Each level holds ten uses of the level below, so c1 draws 10 circles, c2 100 and c5 10^5.
    // Nothing inside defs is drawn by itself; the single use after it sets off the whole
    // expansion.
    std::string body = "<defs><circle id=\"c0\" cx=\"50\" cy=\"50\" r=\"48\"/>";
    for (int level = 1; level <= 5; ++level) {
        body += "<g id=\"c" + std::to_string(level) + "\">";
        for (int i = 0; i < 10; ++i)
            body += "<use href=\"#c" + std::to_string(level - 1) + "\" x=\"" + std::to_string(i) + "\"/>";
        body += "</g>";
    }
    body += "</defs><use href=\"#c5\"/>";
    // Keeps the input tiny, so that the refusal can only be about what the file expands to, not
    // about its size.
    ASSERT_LT(body.size(), 1500u);
    try {
        import_svg(write_svg("fan.svg", body));
        ADD_FAILURE() << "the fan-out was imported";
    } catch (const svg::SvgError& e) {
        // Other limits raise SvgError too, so the message must mention points to show that this
        // one was hit.
        EXPECT_NE(std::string(e.what()).find("points"), std::string::npos) << e.what();
    }
}

TEST(SvgImport, ReportsProgressAndStopsWhenCancelled) {
    base::Progress progress;
    EXPECT_EQ(import_svg(svg_fixture("arcs.svg"), 96.0, &progress).size(), 4u);
    // Exact equality: a finished import has to report the full fraction, not a value that rounding
    // left just short of it.
    EXPECT_EQ(progress.fraction(), 1.0);

    base::Progress cancelled;
    // Cancelled before the import starts, so the call must notice the flag and throw Cancelled
    // instead of returning contours.
    cancelled.cancel();
    EXPECT_THROW(import_svg(svg_fixture("arcs.svg"), 96.0, &cancelled), base::Cancelled);
}

}  // namespace
}  // namespace zorncad::files

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QFile>
#include <gtest/gtest.h>

#include "base/errors.h"
#include "svg/errors.h"
#include "zorncad/files/svg_import.h"
#include "zorncad/geom/paths.h"
#include "scratch_path.h"

namespace zorncad::files {
namespace {

using Polys = std::vector<std::shared_ptr<geom::Poly>>;

QString fixture(const char* name) { return QStringLiteral(MENDREL_FIXTURES "/svg/") + QString::fromUtf8(name); }

QString write_svg(const char* name, const std::string& body)
{
    const QString path = testing::scratch_path(QString::fromUtf8(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" height=\"200\">" + body + "</svg>";
    f.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

double area(const geom::Poly& poly)
{
    const std::vector<geom::Pt> pts = geom::flatten_segs(poly.segs(), 1e-6);
    double twice = 0.0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) twice += pts[i].x * pts[i + 1].y - pts[i + 1].x * pts[i].y;
    return std::fabs(twice / 2.0);
}

std::vector<double> areas(const Polys& polys)
{
    std::vector<double> out;
    for (const auto& p : polys) out.push_back(area(*p));
    return out;
}

double lowest_y(const Polys& polys)
{
    double low = INFINITY;
    for (const auto& p : polys) low = std::min(low, p->bbox().y0);
    return low;
}

TEST(SvgImport, HandMadeFilesGiveTheExpectedAreas)
{
    struct Case {
        const char* file;
        std::vector<double> areas;  // square inches, in file order
        double tol;
    };
    const std::vector<Case> cases = {
        {"arcs.svg", {M_PI / 4, M_PI / 8, M_PI / 8, 1.0 - (4.0 - M_PI) * 0.04}, 2e-3},
        {"transforms.svg", {0.125, 1.0, 1.0}, 1e-3},
        {"units_viewbox.svg", {1.0}, 1e-3},
        {"use.svg", {1.0, 1.0, 1.0, M_PI / 4}, 2e-3},
    };
    for (const Case& c : cases) {
        const Polys polys = import_svg(fixture(c.file));
        ASSERT_EQ(polys.size(), c.areas.size()) << c.file;
        const std::vector<double> got = areas(polys);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.areas[i], c.tol) << c.file << " #" << i;
            EXPECT_TRUE(polys[i]->closed) << c.file << " #" << i;
            EXPECT_EQ(polys[i]->layer, "CUT");
            EXPECT_EQ(polys[i]->cut, "auto");
        }
        EXPECT_NEAR(lowest_y(polys), 0.0, 1e-12) << c.file;
    }
}

TEST(SvgImport, APathInErrorKeepsWhatItDrew)
{
    // The third subpath breaks after three sides: it stays as an open outline.
    const Polys broken = import_svg(fixture("broken.svg"));
    ASSERT_EQ(broken.size(), 4u);
    EXPECT_NEAR(area(*broken[0]), 1.0, 1e-3);
    EXPECT_NEAR(area(*broken[1]), 1.0, 1e-3);
    EXPECT_FALSE(broken[2]->closed);
    EXPECT_NEAR(broken[2]->length(), 3.0, 1e-9);
    EXPECT_NEAR(area(*broken[3]), 0.5, 1e-3);
}

TEST(SvgImport, ArcsComeBackAsBulgesAndUnitsAtTrueSize)
{
    const Polys arcs = import_svg(fixture("arcs.svg"));
    ASSERT_FALSE(arcs.empty());
    const auto& disc = *arcs[0];
    EXPECT_LT(disc.pts.size(), 12u);  // fitted arcs, not hundreds of samples
    EXPECT_TRUE(std::any_of(disc.bulges.begin(), disc.bulges.end(), [](double b) { return b != 0.0; }));
    EXPECT_NEAR(disc.length(), M_PI, 1e-3);
    EXPECT_NEAR(disc.bbox().x0, 0.0, 1e-9);
    EXPECT_NEAR(disc.bbox().x1, 1.0, 1e-6);

    const Polys units = import_svg(fixture("units.svg"));
    ASSERT_EQ(units.size(), 3u);
    EXPECT_NEAR(area(*units[0]), 1.0, 1e-6);
    EXPECT_NEAR(area(*units[1]), M_PI / 4, 2e-3);
    EXPECT_FALSE(units[2]->closed);
    EXPECT_NEAR(units[2]->length(), 103.4 / 25.4 - 3.0, 1e-9);
    EXPECT_NEAR(units[2]->bbox().x0, 3.0, 1e-12);  // x is never shifted
}

TEST(SvgImport, SharpCornersAreNeverCutOff)
{
    const Polys polys = import_svg(fixture("corners.svg"));
    ASSERT_EQ(polys.size(), 2u);
    const double lift = 190.9 / 96.0;  // the star's lowest tip is moved to y = 0
    const auto has = [lift](const geom::Poly& p, double x, double y) {
        const geom::Pt want{x / 96.0, -y / 96.0 + lift};
        return std::any_of(p.pts.begin(), p.pts.end(),
                           [want](geom::Pt q) { return geom::dist(q, want) < 1e-9; });
    };
    const double star[][2] = {{100, 10},  {123.5, 77.6}, {195.1, 79.1}, {138, 122.4}, {158.8, 190.9},
                              {100, 150}, {41.2, 190.9}, {62, 122.4},   {4.9, 79.1},  {76.5, 77.6}};
    EXPECT_TRUE(polys[0]->closed);
    for (const auto& v : star) EXPECT_TRUE(has(*polys[0], v[0], v[1])) << v[0] << "," << v[1];
    EXPECT_FALSE(polys[1]->closed);
    const double zigzag[][2] = {{210, 190}, {217, 20}, {224, 190}, {231, 20}, {238, 190}};
    for (const auto& v : zigzag) EXPECT_TRUE(has(*polys[1], v[0], v[1])) << v[0] << "," << v[1];
}

TEST(SvgImport, LinesStandOnTheBaseAndKeepTheirX)
{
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
    EXPECT_EQ(import_svg(write_svg("bare.svg", R"(<rect width="9" height="9" fill="none" stroke="none"/>)")).size(), 1u);
    EXPECT_TRUE(import_svg(write_svg("text.svg", R"(<text x="1" y="1">Hi</text><g/>)")).empty());

    // An open polyline whose ends meet within 1e-5 inch comes in closed.
    const Polys nearly = import_svg(write_svg("nearly.svg", R"(<polyline points="0,0 96,0 96,96 0.0005,0"/>)"));
    ASSERT_EQ(nearly.size(), 1u);
    EXPECT_TRUE(nearly[0]->closed);
    EXPECT_EQ(nearly[0]->pts.size(), 3u);
}

TEST(SvgImport, UnreadableFilesFailClearly)
{
    EXPECT_THROW(import_svg(fixture("no-such-file.svg")), svg::SvgError);
    const QString html = QStringLiteral(MENDREL_TEST_TMP "/page.svg");
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body/></html>");
    f.close();
    EXPECT_THROW(import_svg(html), svg::SvgError);
    EXPECT_THROW(import_svg(fixture("arcs.svg"), 0.0), base::ValueError);
}

}  // namespace
}  // namespace zorncad::files

// Customer drawing files as art: what is read of them, how the art is
// placed, which files are refused, and the cache of loaded files.
#include "zorncad/generators/common/customer_art.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "base/errors.h"
#include "geos/geos.h"
#include "geom/entities/entity_kinds.h"
#include "zorncad/document/document.h"
#include "zorncad/files/native_file.h"
#include "zorncad/generators/common/clipart/clipart_table.h"

namespace zorncad::generators::decorative {
namespace {

const std::string DXF_DIR = std::string(MENDREL_FIXTURES) + "/dxf/";
const std::string LOGO = DXF_DIR + "customer_logo.dxf";

bool covers(const geos::GeomRef& g, base::Pt p) { return geos::covers(g, geos::point(p)); }

std::string copy_to(const QTemporaryDir& dir, const std::string& from, const QString& name) {
    const QString to = dir.filePath(name);
    EXPECT_TRUE(QFile::copy(QString::fromStdString(from), to));
    return to.toStdString();
}

// A drawing saved by the program: a 3 by 1 inch closed polyline standing at (5, 5).
std::string native_art(const QTemporaryDir& dir) {
    document::Document doc;
    doc.entities.push_back(
        std::make_shared<geom::Poly>(std::vector<geom::Pt>{{5, 5}, {8, 5}, {8, 6}, {5, 6}}, std::nullopt, true, "CUT"));
    const QString path = dir.filePath("plate.zorncad");
    files::save_native(path, doc);
    return path.toStdString();
}

TEST(CustomerArt, DxfArtIsJoinedCleanedOfAnnotationAndPlaced) {
    // The square's sides are loose lines 0.004 apart; dimensions, the reference
    // frame and the label are not art. The square is 2 inches, scaled to 4.
    const geos::Geometry art = common::file_art_region(LOGO, 4.0);
    EXPECT_TRUE(art.is_valid());
    const base::Box b = art.bounds();
    EXPECT_NEAR(b.x0, 0.0, 1e-12);
    EXPECT_NEAR(b.y0, 0.0, 1e-12);
    EXPECT_NEAR(b.x1, 4.0, 0.01);
    EXPECT_NEAR(b.y1, 4.0, 1e-12);
    // The round cut-out stays a hole; the joins close each 0.004 gap with a slight slant.
    EXPECT_NEAR(art.area(), 16.0 - std::numbers::pi, 0.06);
    EXPECT_FALSE(covers(art, {1.0, 2.0}));
    EXPECT_TRUE(covers(art, {3.0, 2.0}));

    const geos::Geometry mirrored = common::file_art_region(LOGO, 4.0, true);
    EXPECT_NEAR(mirrored.bounds().x0, 0.0, 1e-12);
    EXPECT_NEAR(mirrored.bounds().y1, 4.0, 1e-12);
    EXPECT_TRUE(covers(mirrored, {1.0, 2.0}));
    EXPECT_FALSE(covers(mirrored, {3.0, 2.0}));

    const common::ArtEntities ents = common::load_customer_entities(LOGO);
    for (const auto& e : *ents) {
        EXPECT_NE(e->layer, "Dimensions");
        EXPECT_NE(e->layer, "Reference lines");
    }
}

TEST(CustomerArt, SvgAndNativeFilesAreArtToo) {
    const geos::Geometry svg =
        common::file_art_region(std::string(MENDREL_FIXTURES) + "/svg/plate_with_holes.svg", 2.0);
    EXPECT_NEAR(svg.bounds().y1, 2.0, 1e-12);
    EXPECT_NEAR(svg.bounds().x1, 2.0 * 100.0 / 60.0, 0.01);   // the 100 by 60 mm plate
    EXPECT_GE(geos::normalized(svg).part(0).num_holes(), 3);  // slot and holes cut out

    QTemporaryDir dir;
    const geos::Geometry plate = common::file_art_region(native_art(dir), 2.0);
    EXPECT_NEAR(plate.bounds().x1, 6.0, 1e-9);
    EXPECT_NEAR(plate.area(), 12.0, 1e-9);
}

TEST(CustomerArt, FilesThatAreNoArtAreRefused) {
    QTemporaryDir dir;
    // The same outline with ends 0.006 apart is never joined.
    const std::string open_lines = DXF_DIR + "customer_open_lines.dxf";
    try {
        common::file_art_region(open_lines);
        ADD_FAILURE() << "open lines were taken as art";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "The customer file has no closed shapes (check it in Cut Check).");
    }
    const std::string dwg = copy_to(dir, LOGO, "logo.dwg");
    try {
        common::load_customer_entities(dwg);
        ADD_FAILURE() << "a .dwg file was read";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Customer art must be a DXF, SVG or Mendrel file.");
    }
    // Upper-case extensions are read.
    EXPECT_NO_THROW(common::file_art_region(copy_to(dir, LOGO, "LOGO.DXF")));
    EXPECT_THROW(common::load_customer_entities(dir.filePath("missing.dxf").toStdString()), std::runtime_error);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.dxf"));
    EXPECT_THROW(common::load_customer_entities(dir.filePath("folder.dxf").toStdString()), std::runtime_error);

    // A file past the size limit is refused before anything of it is read.
    QFile huge(dir.filePath("huge.svg"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(static_cast<qint64>(common::MAX_ART_FILE_BYTES) + 1));
    huge.close();
    EXPECT_THROW(common::load_customer_entities(huge.fileName().toStdString()), base::ValueError);
}

TEST(CustomerArt, ArtValuesReachTheReaderThroughTheClipartLookup) {
    EXPECT_TRUE(common::is_file_art("file:C:/art/logo.dxf"));
    EXPECT_FALSE(common::is_file_art("Pine tree"));
    EXPECT_FALSE(common::is_file_art("FILE:/art/logo.dxf"));
    EXPECT_TRUE(geos::equals_exact(common::clipart::clipart_region("file:" + LOGO, 3.0, true),
                                   common::file_art_region(LOGO, 3.0, true), 0.0));
    EXPECT_THROW(common::clipart::clipart_region("file:"), std::runtime_error);
}

TEST(CustomerArt, LoadedFilesAreKeptPerFileVersion) {
    QTemporaryDir dir;
    const std::string path = copy_to(dir, LOGO, "logo.dxf");
    const common::ArtEntities first = common::load_customer_entities(path);
    EXPECT_EQ(common::load_customer_entities(path), first);
    // Another path text to the same file finds the same entry.
    EXPECT_EQ(common::load_customer_entities(dir.path().toStdString() + "/./logo.dxf"), first);

    // Saved again: read afresh.
    const std::filesystem::path p(path);
    std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) + std::chrono::seconds(5));
    const common::ArtEntities again = common::load_customer_entities(path);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->size(), first->size());

    // The cache holds a bounded number of files: the oldest is dropped.
    for (std::size_t i = 0; i < common::ART_CACHE_FILES; ++i) {
        common::load_customer_entities(copy_to(dir, LOGO, QString("other%1.dxf").arg(i)));
    }
    EXPECT_NE(common::load_customer_entities(path), again);
}

}  // namespace
}  // namespace zorncad::generators::decorative

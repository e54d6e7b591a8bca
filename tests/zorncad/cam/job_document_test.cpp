// The job the engine reads is the job file: handed over in memory, the
// document gives the intake what the written file gives it read back.
#include <QFile>
#include <QTemporaryDir>

#include "cam_fixture.h"
#include "geom/core/tolerances.h"
#include "torvex/intake/dxf_intake.h"
#include "zorncad/files/dxf_export.h"

namespace zorncad::cam::test {
namespace {

class JobDocumentTest : public CamTest {};

TEST_F(JobDocumentTest, TheDocumentInMemoryReadsAsTheWrittenFile) {
    draw(full_job());
    // Loose lines closing a square on a side layer, an outline forced inside and a
    // shape on a bridge layer: every way a path reaches the job.
    draw({line({{20, 0}, {22, 0}}, "OUTSIDE"), line({{22, 0}, {22, 2}}, "OUTSIDE"),
          line({{22, 2}, {20, 2}}, "OUTSIDE"), line({{20, 2}, {20, 0}}, "OUTSIDE"),
          with(rect_size(24, 0, 2, 2), "inside"), rect_size(4.9, 4.4, 0.2, 1.2, "BRIDGE")});
    const std::vector<geom::EntityPtr> ents = doc.export_entities();
    files::DxfExportOptions options;
    options.arc_fit = false;
    options.sides = geom::classify_cuts(ents);
    options.flatten = geom::CUT_CHORD_TOL;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("job.dxf"));
    files::export_dxf(path, ents, doc.layers, options);
    const torvex::intake::LoadResult read_back = torvex::intake::load_dxf(path.toStdString());
    const torvex::intake::LoadResult in_memory =
        torvex::intake::load_doc(files::dxf_document(ents, doc.layers, options));

    ASSERT_EQ(in_memory.polylines.size(), read_back.polylines.size());
    for (std::size_t k = 0; k < read_back.polylines.size(); ++k) {
        EXPECT_EQ(in_memory.polylines[k].pts, read_back.polylines[k].pts) << k;
        EXPECT_EQ(in_memory.polylines[k].closed, read_back.polylines[k].closed) << k;
        EXPECT_EQ(in_memory.polylines[k].layer, read_back.polylines[k].layer) << k;
    }
    EXPECT_EQ(in_memory.drill_points, read_back.drill_points);
    ASSERT_EQ(in_memory.bridges.size(), read_back.bridges.size());
    for (std::size_t k = 0; k < read_back.bridges.size(); ++k)
        EXPECT_EQ(in_memory.bridges[k].wkt(), read_back.bridges[k].wkt());
    EXPECT_EQ(in_memory.stats->dump(), read_back.stats->dump());
    EXPECT_EQ(in_memory.warnings, read_back.warnings);
    EXPECT_EQ(in_memory.units, read_back.units);
    // Nothing was lost on the way: every path of the drawing, the bridge apart.
    EXPECT_EQ(read_back.polylines.size(), 22u);
    EXPECT_EQ(read_back.bridges.size(), 1u);
}

}  // namespace
}  // namespace zorncad::cam::test

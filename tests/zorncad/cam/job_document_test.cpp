// The job the engine reads is the job file: handed over in memory, whole or
// as it is made, the document gives the intake what the written file gives
// it read back.
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "cam_fixture.h"
#include "support/peak_memory.h"
#include "geom/core/tolerances.h"
#include "torvex/intake/dxf_intake.h"
#include "zorncad/cam/job_reading.h"
#include "zorncad/files/dxf_export.h"

namespace zorncad::cam::test {
namespace {

class JobDocumentTest : public CamTest {};

// The job's document read as it is made, as the job is read; `most_held` is
// the most entities the document held at a time, `taken` all it made.
torvex::intake::LoadResult read_while_made(const std::vector<geom::EntityPtr>& ents,
                                           const document::LayerTable& layers, const files::DxfExportOptions& options,
                                           std::size_t& most_held, std::size_t& taken) {
    return read_as_made({}, [&](const files::DxfDocumentSink& sink) {
        files::stream_dxf_document(ents, layers,
                                   {sink.start,
                                    [&](std::vector<dxf::Entity>& made) {
                                        most_held = std::max(most_held, made.size());
                                        taken += made.size();
                                        sink.take(made);
                                    }},
                                   options);
    });
}

TEST_F(JobDocumentTest, TheDocumentInMemoryAndAsItIsMadeReadsAsTheWrittenFile) {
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
    const dxf::Document whole = files::dxf_document(ents, doc.layers, options);
    const torvex::intake::LoadResult in_memory = torvex::intake::load_doc(whole);
    // Read as it is made, the document holds one object's entities at a time.
    std::size_t most_held = 0, taken = 0;
    const torvex::intake::LoadResult streamed = read_while_made(ents, doc.layers, options, most_held, taken);
    EXPECT_EQ(taken, whole.modelspace().size());
    EXPECT_LT(most_held, taken);

    for (const torvex::intake::LoadResult* load : {&in_memory, &streamed}) {
        ASSERT_EQ(load->polylines.size(), read_back.polylines.size());
        for (std::size_t k = 0; k < read_back.polylines.size(); ++k) {
            EXPECT_EQ(load->polylines[k].pts, read_back.polylines[k].pts) << k;
            EXPECT_EQ(load->polylines[k].closed, read_back.polylines[k].closed) << k;
            EXPECT_EQ(load->polylines[k].layer, read_back.polylines[k].layer) << k;
        }
        EXPECT_EQ(load->drill_points, read_back.drill_points);
        ASSERT_EQ(load->bridges.size(), read_back.bridges.size());
        for (std::size_t k = 0; k < read_back.bridges.size(); ++k)
            EXPECT_EQ(load->bridges[k].wkt(), read_back.bridges[k].wkt());
        EXPECT_EQ(load->stats->dump(), read_back.stats->dump());
        EXPECT_EQ(load->warnings, read_back.warnings);
        EXPECT_EQ(load->units, read_back.units);
    }
    // Nothing was lost on the way: every path of the drawing, the bridge apart.
    EXPECT_EQ(read_back.polylines.size(), 22u);
    EXPECT_EQ(read_back.bridges.size(), 1u);
}

TEST_F(JobDocumentTest, ReadAsItIsMadeTheJobIsNeverHeldWhole) {
    std::vector<geom::EntityPtr> circles;
    for (int k = 0; k < 4000; ++k) circles.push_back(circle_radius({12.0 * (k % 60), 12.0 * (k / 60)}, 5.0));
    draw(circles);
    const std::vector<geom::EntityPtr> ents = doc.export_entities();
    files::DxfExportOptions options;
    options.arc_fit = false;
    options.flatten = geom::CUT_CHORD_TOL;
    long long whole = 0, as_made = 0;
    std::size_t points = 0;
    {
        const test_support::PeakMemory peak;
        const torvex::intake::LoadResult load = torvex::intake::load_doc(files::dxf_document(ents, doc.layers, options));
        whole = peak.growth();
    }
    {
        const test_support::PeakMemory peak;
        std::size_t most_held = 0, taken = 0;
        const torvex::intake::LoadResult load = read_while_made(ents, doc.layers, options, most_held, taken);
        as_made = peak.growth();
        for (const torvex::intake::Polyline& line : load.polylines) points += line.pts.size();
    }
    // Each circle's chords, 16 bytes a point once read; the whole document
    // holds them once more, 40 bytes a vertex.
    ASSERT_GT(points, 400'000u);
    EXPECT_LT(as_made, whole / 2) << whole;
}

}  // namespace
}  // namespace zorncad::cam::test

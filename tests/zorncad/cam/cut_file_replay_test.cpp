// Cut files replayed by an outside checker (cut_file_check.py, Python with
// ezdxf and shapely, sharing no code with the program): drawings made in the
// program, a generator's part and DXF files from other CAD programs, each
// exported with the dialog's defaults and checked against the drawing for
// kerf side, closure, direction, pierces, cut order, marking and notes.
#include <QString>

#include <algorithm>
#include <filesystem>
#include <numbers>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cam_fixture.h"
#include "dxf/python_oracle.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_line.h"
#include "zorncad/cam/gcode_export.h"
#include "zorncad/files/dxf_export.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/generators/parts/sprocket.h"

namespace zorncad::cam::test {
namespace {

constexpr double KERF = 0.06;

std::vector<geom::EntityPtr> imported(const std::string& fixture) {
    return files::import_dxf(QString::fromStdString(std::string(MENDREL_FIXTURES) + "/" + fixture)).entities;
}

// An 8 x 5 plate with rounded corners and a slot, each drawn as lines and
// arcs, and four bolt holes.
std::vector<geom::EntityPtr> plate_of_lines_and_arcs() {
    constexpr double PI = std::numbers::pi;
    std::vector<geom::EntityPtr> ents{
        std::make_shared<geom::Line>(geom::Pt{0.5, 0}, geom::Pt{7.5, 0}),
        std::make_shared<geom::Arc>(geom::Pt{7.5, 0.5}, 0.5, -PI / 2, 0.0),
        std::make_shared<geom::Line>(geom::Pt{8, 0.5}, geom::Pt{8, 4.5}),
        std::make_shared<geom::Arc>(geom::Pt{7.5, 4.5}, 0.5, 0.0, PI / 2),
        std::make_shared<geom::Line>(geom::Pt{7.5, 5}, geom::Pt{0.5, 5}),
        std::make_shared<geom::Arc>(geom::Pt{0.5, 4.5}, 0.5, PI / 2, PI),
        std::make_shared<geom::Line>(geom::Pt{0, 4.5}, geom::Pt{0, 0.5}),
        std::make_shared<geom::Arc>(geom::Pt{0.5, 0.5}, 0.5, PI, 1.5 * PI),
        std::make_shared<geom::Line>(geom::Pt{3, 2.25}, geom::Pt{5, 2.25}),
        std::make_shared<geom::Arc>(geom::Pt{5, 2.5}, 0.25, -PI / 2, PI / 2),
        std::make_shared<geom::Line>(geom::Pt{5, 2.75}, geom::Pt{3, 2.75}),
        std::make_shared<geom::Arc>(geom::Pt{3, 2.5}, 0.25, PI / 2, 1.5 * PI),
    };
    for (const geom::Pt c : {geom::Pt{1, 1}, geom::Pt{7, 1}, geom::Pt{1, 4}, geom::Pt{7, 4}})
        ents.push_back(circle(c.x, c.y, 0.25));
    return ents;
}

std::vector<geom::EntityPtr> sprocket() {
    std::vector<geom::EntityPtr> out;
    for (const auto& e : generators::parts::make_sprocket(15, "40", 0.625, 0.1875, 0.09375).entities) out.push_back(e);
    return out;
}

class CutFileReplayTest : public CamTest {
protected:
    // Writes the job's cut file, drawing and notes beside each other; the
    // common name of the three files.
    std::string write_job(const std::string& name, const std::vector<geom::EntityPtr>& ents) {
        doc.clear();
        draw(ents);
        GCodeChoices choices;
        choices.corner = false;  // the file's coordinates are the drawing's
        const PlanRequest request = export_request();
        const GCodeText made = make_text(doc, choices, request);
        const std::filesystem::path base = dxf_test::temp_file("replay_" + name);
        std::ofstream(base.string() + ".ngc") << made.text;
        files::DxfExportOptions plain;
        plain.flatten = 0.0005;
        files::export_dxf(QString::fromStdString(base.string() + ".dxf"), doc.export_entities(), doc.layers, plain);
        nlohmann::json info{{"kerf", KERF}, {"notes", made.notes}, {"bridges", nlohmann::json::array()}};
        if (const PlanBuild build = build_plan(doc, request); build.editor)
            for (const geos::Geometry& b : build.editor->geometries()) info["bridges"].push_back(b.wkt());
        std::ofstream(base.string() + ".json") << info.dump();
        return base.string();
    }
};

TEST_F(CutFileReplayTest, EveryJobCutsWhatWasDrawn) {
    const std::vector<std::pair<std::string, std::vector<geom::EntityPtr>>> jobs{
        {"plate_with_island", plate_with_island()},
        {"full_job", full_job()},
        {"text_plate", {rect(0, 0, 12, 3), text("MENDREL", 0.4, 0.75)}},
        {"window_with_bolted_island", {rect(0, 0, 6, 6), circle(3, 3, 2.5), circle(3, 3, 1.5), circle(3, 3, 0.5)}},
        {"parts_closer_than_the_kerf", {rect(0, 0, 4, 3), rect(4.02, 0, 4, 3), circle(2, 1.5, 0.4)}},
        {"markup_layers",
         {rect(0, 0, 10, 8), circle(3, 3, 0.5, "NOTES"), rect(1, 6, 0.5, 0.5, "TAB"), line({{1, 1}, {5, 1}}, "ETCH"),
          circle(7, 3, 0.5)}},
        {"sprocket", sprocket()},
        {"plate_nudged_copy", {rect(0, 0, 4, 3), rect(0.0005, 0.0005, 4, 3), circle(2, 1.5, 0.5)}},
        {"plate_drawn_twice", {rect(0, 0, 4, 3), rect(0, 0, 4, 3), circle(1, 1, 0.3), circle(3, 2, 0.3)}},
        {"plate_of_lines_and_arcs", plate_of_lines_and_arcs()},
        {"nested_parts", imported("torvex/nested_parts.dxf")},
        {"customer_open_lines", imported("dxf/customer_open_lines.dxf")},
        {"curves", imported("dxf/curves.dxf")},
    };
    std::string argv = "['check'";
    for (const auto& [name, ents] : jobs) argv += ", '" + write_job(name, ents) + "'";
    const std::string checker = std::string(MENDREL_FIXTURES) + "/../zorncad/cam/cut_file_check.py";
    const std::string out = dxf_test::run_python("import runpy, sys\nsys.argv = " + argv + "]\nrunpy.run_path('" +
                                                 checker + "', run_name='__main__')\n");
    // A warning of the libraries may come with the output: only the verdicts count.
    EXPECT_EQ(out.find("FAIL "), std::string::npos) << out;
    std::size_t passed = 0;
    for (const auto& [name, ents] : jobs)
        if (out.find("ok replay_" + name + "\n") != std::string::npos) ++passed;
    EXPECT_EQ(passed, jobs.size()) << out;
}

}  // namespace
}  // namespace zorncad::cam::test

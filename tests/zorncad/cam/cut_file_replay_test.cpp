// Cut files replayed by an outside checker (cut_file_check.py, Python with
// ezdxf and shapely, sharing no code with the program): drawings made in the
// program, a generator's part and DXF files from other CAD programs, each
// exported with the dialog's defaults and checked against the drawing for
// kerf side, closure, direction, pierces, cut order, marking and notes, and
// the DXF export's side layers against the sides the cut file cuts.
#include <QString>

#include <algorithm>
#include <cmath>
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
#include "zorncad/generators/common/clipart/clipart_table.h"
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
        ents.push_back(circle_radius({c.x, c.y}, 0.25));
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
    // common name of the three files. layers: what the drawing's layers are
    // for, as the checker is to read them; drawing: the file the job was
    // imported from, which the checker reads instead of the program's copy.
    std::string write_job(const std::string& name, const std::vector<geom::EntityPtr>& ents,
                          const nlohmann::json& layers, const std::string& drawing) {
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
        files::DxfExportOptions with_sides;  // the Export DXF dialog's defaults
        with_sides.sides = request.sides;
        files::export_dxf(QString::fromStdString(base.string() + ".sides.dxf"), doc.export_entities(), doc.layers,
                          with_sides);
        nlohmann::json info{{"kerf", KERF},
                            {"notes", made.notes},
                            {"bridges", nlohmann::json::array()},
                            {"layers", layers},
                            {"sides", base.string() + ".sides.dxf"}};
        if (!drawing.empty()) info["drawing"] = std::string(MENDREL_FIXTURES) + "/" + drawing;
        if (const PlanBuild build = build_plan(doc, request); build.editor)
            for (const geos::Geometry& b : build.editor->geometries()) info["bridges"].push_back(b.wkt());
        std::ofstream(base.string() + ".json") << info.dump();
        return base.string();
    }
};

// A washer cut open by a slot narrower than the kerf, and a plate with a
// clipart figure of islands in holes in islands cut out of it.
std::vector<geom::EntityPtr> split_rings() {
    std::vector<geom::EntityPtr> out;
    for (const double gap : {0.04, 0.058}) {
        const double x = gap < 0.05 ? 0.0 : 3.0;
        const double a_out = std::asin(gap / 2), a_in = std::asin(gap / 2 / 0.5);
        std::vector<geom::Pt> pts;
        for (int k = 0; k <= 64; ++k) {
            const double t = a_out + (2 * std::numbers::pi - 2 * a_out) * k / 64;
            pts.push_back({x + std::cos(t), std::sin(t)});
        }
        for (int k = 0; k <= 64; ++k) {
            const double t = 2 * std::numbers::pi - a_in - (2 * std::numbers::pi - 2 * a_in) * k / 64;
            pts.push_back({x + 0.5 * std::cos(t), 0.5 * std::sin(t)});
        }
        out.push_back(std::make_shared<geom::Poly>(std::move(pts), std::nullopt, true, "CUT"));
    }
    return out;
}

// A square drawn as loose lines with both diagonals: three ends meet at each
// corner, so no piece is known to close a part and every piece is cut on its
// line.
std::vector<geom::EntityPtr> square_with_diagonals() {
    const geom::Pt c[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    std::vector<geom::EntityPtr> out;
    for (int i = 0; i < 4; ++i) out.push_back(line({c[i], c[(i + 1) % 4]}, "0"));
    out.push_back(line({c[0], c[2]}, "0"));
    out.push_back(line({c[1], c[3]}, "0"));
    return out;
}

// A plate outline drawn three times over as a polyline that ends a hair
// from where it began, not marked closed, round a hole: one plate.
std::vector<geom::EntityPtr> plate_of_stacked_open_outlines() {
    std::vector<geom::EntityPtr> out;
    for (int copy = 0; copy < 3; ++copy)
        out.push_back(std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0.002}, {0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0.004}},
                                                   std::nullopt, false, "CUT"));
    out.push_back(circle_radius({2, 1.5}, 0.5));
    return out;
}

// A star drawn as one outline crossing itself at every point's root.
geom::EntityPtr pentagram() {
    std::vector<geom::Pt> pts;
    for (int k = 0; k < 5; ++k) {
        const double t = std::numbers::pi / 2 + 4 * std::numbers::pi * k / 5;
        pts.push_back({3 + 2 * std::cos(t), 3 + 2 * std::sin(t)});
    }
    return std::make_shared<geom::Poly>(std::move(pts), std::nullopt, true, "CUT");
}

// A plate whose outline runs out along a line and back a hair beside it, as
// traced clipart does: the crossing leaves a sliver of no area, no shape.
geom::EntityPtr plate_with_a_doubled_back_spike() {
    std::vector<geom::Pt> pts{{0, 0}, {3, 0}, {3, 1.5}, {4, 1.5 + 1e-6}, {3.5, 1.5}, {3, 1.5}, {3, 3}, {0, 3}};
    return std::make_shared<geom::Poly>(std::move(pts), std::nullopt, true, "CUT");
}

// A plate with more holes narrower than the kerf than the notes place one by one.
std::vector<geom::EntityPtr> plate_of_holes_too_small() {
    std::vector<geom::EntityPtr> out{rect_size(0, 0, 16, 4)};
    for (int i = 0; i < 30; ++i) out.push_back(rect_size(0.5 + 0.5 * i, 2, 0.04, 0.04));
    return out;
}

// A window with an island whose sharp tip pokes out across the window's edge
// into the plate: overlapping artwork, the tip's kerf line mitred a kerf out.
std::vector<geom::EntityPtr> island_tip_through_its_window() {
    std::vector<geom::Pt> tip{{2, 2.9}, {4.52, 3}, {2, 3.1}};
    return {rect_size(0, 0, 6, 6), circle_radius({3, 3}, 1.5),
            std::make_shared<geom::Poly>(std::move(tip), std::nullopt, true, "CUT")};
}

// A plate and a window in it, each crossed by one tab of artwork, with a
// disc in the window: the crossings join all three outlines in one group,
// and the disc still lies two outlines deep, an island.
std::vector<geom::EntityPtr> island_in_a_window_of_crossing_artwork() {
    return {rect_size(0, 0, 6, 4), rect_size(5, 1, 2, 2), rect_size(3, 1.5, 2.5, 1), circle_radius({3.8, 2}, 0.3)};
}

// Holes a hair wider than the kerf: the torch's small circle takes each whole.
std::vector<geom::EntityPtr> plate_of_holes_just_wider_than_the_kerf() {
    std::vector<geom::EntityPtr> out{rect_size(0, 0, 4, 2)};
    for (int i = 0; i < 6; ++i) out.push_back(circle_radius({0.5 + 0.5 * i, 1}, 0.033));
    return out;
}

// A plate with a lobe cut out of it, coloured in by three fills, as clipart
// does: one takes the tip, one the base, and the middle one strays a hair
// past the lobe's edge. The fills are the lobe's colour, not cuts: only the
// lobe is cut.
std::vector<geom::EntityPtr> lobe_coloured_in_by_fills() {
    const auto closed = [](std::vector<geom::Pt> pts) {
        return std::make_shared<geom::Poly>(std::move(pts), std::nullopt, true, "CUT");
    };
    // Half way up the middle fill's left edge, 0.007 out of the lobe: more
    // than a copy may stray, less than a kerf could cut.
    const geom::Pt strayed{1.6 - 0.007 * 0.894, 2.2 + 0.007 * 0.447};
    return {rect_size(0, 0, 4, 4), closed({{1, 1}, {3, 1}, {2, 3}}), closed({{1.95, 2.9}, {2.05, 2.9}, {2, 3}}),
            closed({{1.25, 1.5}, {2.75, 1.5}, {2.05, 2.9}, {1.95, 2.9}, strayed}),
            closed({{1, 1}, {3, 1}, {2.75, 1.5}, {1.25, 1.5}})};
}

// A plate of loose lines and arcs in a frame, a line of no length left at
// one of its joints, a disc in the plate: the plate is a hole of the frame.
std::vector<geom::EntityPtr> frame_round_a_plate_with_a_dot_at_a_joint() {
    constexpr double PI = std::numbers::pi;
    return {rect_size(0, 0, 20, 10),
            line({{3, 2}, {15, 2}}, "0"),
            std::make_shared<geom::Arc>(geom::Pt{15, 5}, 3.0, -PI / 2, 0.0),
            std::make_shared<geom::Arc>(geom::Pt{15, 5}, 3.0, 0.0, PI / 2),
            std::make_shared<geom::Line>(geom::Pt{18, 5}, geom::Pt{18, 5}),
            line({{15, 8}, {3, 8}}, "0"),
            std::make_shared<geom::Arc>(geom::Pt{3, 7}, 1.0, PI / 2, PI),
            line({{2, 7}, {2, 3}}, "0"),
            std::make_shared<geom::Arc>(geom::Pt{3, 3}, 1.0, PI, 1.5 * PI),
            circle_radius({3.5, 5}, 0.5)};
}

std::vector<geom::EntityPtr> clipart_plate() {
    std::vector<geom::EntityPtr> out{rect_size(0, 0, 8, 9)};
    for (const auto& e : generators::common::clipart::clipart_entities("Horseshoe", 3.0))
        out.push_back(e->transformed(geom::Affine::translate(1, 1)));
    for (const auto& e : generators::common::clipart::clipart_entities("Horseshoe", 0.9))
        out.push_back(e->transformed(geom::Affine::translate(1.9, 2.05)));
    return out;
}

// A plate of windows, in each a frame round a hole, narrower than the kerf
// and closer than the kerf to the window's wall: left uncut and named lost,
// the frames past those the check lists only by places in their holes,
// each eaten by its window's kerf.
std::vector<geom::EntityPtr> frames_beside_windows() {
    std::vector<geom::EntityPtr> out{rect_size(0, 0, 9.5, 8)};
    for (int k = 0; k < 27; ++k) {
        const double x = 0.25 + (k % 6) * 1.5, y = 0.25 + (k / 6) * 1.5;
        out.insert(out.end(), {rect_size(x, y, 1.2, 1.2), rect_size(x + 0.2, y + 0.01, 0.8, 0.6),
                               rect_size(x + 0.22, y + 0.03, 0.76, 0.56)});
    }
    return out;
}

TEST_F(CutFileReplayTest, EveryJobCutsWhatWasDrawn) {
    struct Job {
        std::string name;
        std::vector<geom::EntityPtr> ents;
        nlohmann::json layers = nlohmann::json::object();
        std::string drawing{};  // the file imported, when the job came from one
    };
    const nlohmann::json markup{{"NOTES", "annotation"}, {"TAB", "bridge"}, {"ETCH", "mark"}};
    const nlohmann::json nested{{"DRILL", "drill"},     {"Drill_Spots", "drill"}, {"MARK", "mark"},
                                {"NOTES", "annotation"}, {"TAB", "bridge"},       {"Defpoints", "annotation"}};
    const nlohmann::json customer{{"Dimensions", "annotation"}};
    const std::vector<Job> jobs{
        {"plate_with_island", plate_with_island()},
        {"full_job", full_job(), {{"MARK", "mark"}, {"DRILL", "drill"}}},
        {"text_plate", {rect_size(0, 0, 12, 3), text("MENDREL", 0.4, 0.75)}},
        {"window_with_bolted_island",
         {rect_size(0, 0, 6, 6), circle_radius({3, 3}, 2.5), circle_radius({3, 3}, 1.5), circle_radius({3, 3}, 0.5)}},
        {"frames_narrower_than_the_kerf_beside_their_windows", frames_beside_windows()},
        // An O, its ring of scrap a hair wider than the kerf round a counter
        // too small to bridge: the hole's cut runs along the counter's kerf
        // line too, the other way round, a slot cut by either pass.
        {"letter_o_ringed_by_a_slot_a_hair_wider_than_the_kerf",
         {rect_size(0, 0, 2, 2), circle_radius({1, 1}, 0.1405), circle_radius({1, 1}, 0.08)}},
        {"parts_closer_than_the_kerf", {rect_size(0, 0, 4, 3), rect_size(4.02, 0, 4, 3), circle_radius({2, 1.5}, 0.4)}},
        {"markup_layers",
         {rect_size(0, 0, 10, 8), circle_radius({3, 3}, 0.5, "NOTES"), rect_size(1, 6, 0.5, 0.5, "TAB"),
          line({{1, 1}, {5, 1}}, "ETCH"), circle_radius({7, 3}, 0.5)},
         markup},
        {"sprocket", sprocket()},
        {"split_rings", split_rings()},
        {"clipart_plate", clipart_plate()},
        {"plate_nudged_copy", {rect_size(0, 0, 4, 3), rect_size(0.0005, 0.0005, 4, 3), circle_radius({2, 1.5}, 0.5)}},
        {"plate_of_stacked_open_outlines", plate_of_stacked_open_outlines()},
        {"plate_drawn_twice",
         {rect_size(0, 0, 4, 3), rect_size(0, 0, 4, 3), circle_radius({1, 1}, 0.3), circle_radius({3, 2}, 0.3)}},
        {"plate_of_lines_and_arcs", plate_of_lines_and_arcs()},
        {"frame_round_a_plate_with_a_dot_at_a_joint", frame_round_a_plate_with_a_dot_at_a_joint()},
        {"nested_parts", imported("torvex/nested_parts.dxf"), nested, "torvex/nested_parts.dxf"},
        {"customer_open_lines", imported("dxf/customer_open_lines.dxf"), customer},
        {"curves", imported("dxf/curves.dxf"), nlohmann::json::object(), "dxf/curves.dxf"},
        // A corner of a traced flag: a small island pierced unled beside outlines that cross.
        {"island_beside_crossing_artwork", imported("dxf/island_beside_crossing_artwork.dxf"),
         nlohmann::json::object(), "dxf/island_beside_crossing_artwork.dxf"},
        {"square_with_diagonals", square_with_diagonals()},
        {"pentagram", {pentagram()}},
        {"plate_with_a_doubled_back_spike", {plate_with_a_doubled_back_spike()}},
        {"plate_of_holes_too_small", plate_of_holes_too_small()},
        {"line_run_back_over_itself", {line({{2, 0}, {0, 0}}, "0"), line({{0, 0}, {5, 0}}, "0")}},
        {"island_tip_through_its_window", island_tip_through_its_window()},
        {"island_in_a_window_of_crossing_artwork", island_in_a_window_of_crossing_artwork()},
        {"plate_of_holes_just_wider_than_the_kerf", plate_of_holes_just_wider_than_the_kerf()},
        {"speck_beside_a_plate", {rect_size(0, 0, 4, 3), circle_radius({6, 1}, 0.0025)}},
        {"lobe_coloured_in_by_fills", lobe_coloured_in_by_fills()},
        // The hole lies in the plate and a third outline crosses both: what
        // stands in the hole is still an island.
        {"island_in_a_hole_crossed_by_a_third_outline",
         {rect_size(0, 0, 8, 6), rect_size(1, 1, 6, 4), rect_size(6, 2, 3, 2), circle_radius({3, 3}, 1)}},
        {"island_closer_to_its_window_than_the_kerf",
         {rect_size(0, 0, 10, 10), rect_size(2, 2, 6, 6), rect_size(3, 3, 4.95, 4)}},
        // Closer than the kerf all round and bridged: the scrap stays joined, named lost.
        {"bridged_island_closer_to_its_window_than_the_kerf_all_round",
         {rect_size(0, 0, 10, 10), rect_size(2, 2, 6, 6), rect_size(2.03, 2.03, 5.94, 5.94)}},
        // Too small to bridge, it falls out, and its kerf eats into the window's edge.
        {"speck_of_an_island_closer_to_its_window_than_the_kerf",
         {rect_size(0, 0, 4, 4), rect_size(1, 1, 2, 2), rect_size(1.03, 1.5, 0.1, 0.2)}},
        // A strip across a window leaves two slots narrower than the kerf,
        // named lost; strokes cut on their lines run along the window's kerf
        // line, above and below it, and are no cut of the window's.
        {"window_parted_into_slots_beside_strokes",
         {rect_size(0, 0, 4, 3), rect_size(1, 1, 0.31, 0.16), rect_size(1, 1.0375, 0.31, 0.075),
          line({{0.9, 1.19}, {1.4, 1.19}}, "0"), line({{0.9, 0.97}, {1.4, 0.97}}, "0")}},
    };
    std::string argv = "['check'";
    for (const Job& job : jobs) argv += ", '" + write_job(job.name, job.ents, job.layers, job.drawing) + "'";
    const std::string checker = std::string(MENDREL_FIXTURES) + "/../zorncad/cam/cut_file_check.py";
    const std::string out = dxf_test::run_python("import runpy, sys\nsys.argv = " + argv + "]\nrunpy.run_path('" +
                                                 checker + "', run_name='__main__')\n");
    // A warning of the libraries may come with the output: only the verdicts count.
    EXPECT_EQ(out.find("FAIL "), std::string::npos) << out;
    std::size_t passed = 0;
    for (const Job& job : jobs)
        if (out.find("ok replay_" + job.name + "\n") != std::string::npos) ++passed;
    EXPECT_EQ(passed, jobs.size()) << out;
}

}  // namespace
}  // namespace zorncad::cam::test

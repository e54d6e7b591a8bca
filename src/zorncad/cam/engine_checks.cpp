/*
 * Plans one small sample job and lets the stage checks look at different parts of the result. The
 * plan sits in a function-local static, so the first check that asks for it pays for building it
 * and later ones read the same object. If the build throws, the check that asked fails with that
 * error and the next one tries the build again. The export check makes its own plan through
 * make_text, and the lead-settings check needs none.
 */
#include "zorncad/cam/engine_checks.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "geom/entities/entity_poly.h"
#include "geom/regions/cut_sides.h"
#include "torvex/leads/lead_sides.h"
#include "torvex/rules/cut_rules.h"
#include "zorncad/cam/cut_plan.h"
#include "zorncad/cam/engine.h"
#include "zorncad/cam/gcode_export.h"
#include "zorncad/document/document.h"

namespace zorncad::cam {

namespace {

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// Corners run counter-clockwise from the lower left, with the first not repeated at the end:
// square(1.5, 1.5, 3) spans 1.5 to 4.5 on both axes.
geom::EntityPtr square(double x0, double y0, double side) {
    return std::make_shared<geom::Poly>(
        std::vector<geom::Pt>{{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}}, std::nullopt, true,
        "CUT");
}

// The sample job: a 6-inch plate, a 3-inch window and a 1-inch island in it.
const document::Document& sample() {
    static const std::unique_ptr<document::Document> doc = [] {
        auto d = std::make_unique<document::Document>();
        // The squares span 0 to 6, 1.5 to 4.5 and 2.5 to 3.5, so they nest without touching. The
        // contour count, island and bridge checks below rest on this nesting.
        d->add({square(0, 0, 6), square(1.5, 1.5, 3), square(2.5, 2.5, 1)});
        return d;
    }();
    return *doc;
}

// Fills in the cut sides alone; everything else stays at PlanRequest's defaults.
PlanRequest sample_request() {
    PlanRequest request;
    request.sides = geom::classify_cuts(sample().export_entities());
    return request;
}

const PlanBuild& sample_build() {
    static const PlanBuild build = build_plan(sample(), sample_request());
    return build;
}

// The predicate is a plain function pointer, so a lambda passed here can't capture anything. A
// plan without paths gives false.
bool any_path(bool (*pred)(const torvex::toolpaths::CutPath&)) {
    const auto& paths = sample_build().plan.paths;
    return std::any_of(paths.begin(), paths.end(), pred);
}

}  // namespace

const std::vector<StageCheck>& engine_stage_checks() {
    static const std::vector<StageCheck> checks = {
        {17, "engine intake",
         [] {
             // An exact comparison works because 0.25 has an exact binary form; a size such as 0.1
             // would need a tolerance.
             require(torvex::rules::parse_thickness("1/4\"") == 0.25, "plate thickness not read");
             const auto& contours = *sample_build().analysis->contours;
             require(contours.size() == 3, "the sample's three contours were not chained");
             require(std::any_of(contours.begin(), contours.end(), [](const auto& c) { return c.role == "ISLAND"; }),
                     "no island in the containment tree");
         }},
        {18, "engine check", [] { require(!sample_build().analysis->parts.empty(), "no steel left after cutting"); }},
        {19, "engine bridges",
         [] {
             // The editor can be null, so it is tested before its geometries are read.
             require(sample_build().editor && !sample_build().editor->geometries().empty(), "the island got no bridge");
         }},
        {20, "toolpath planning",
         [] {
             require(any_path([](const auto& p) { return p.kerf_side == "inside"; }) &&
                         any_path([](const auto& p) { return p.kerf_side == "outside"; }),
                     "kerf sides missing from the plan");
         }},
        {21, "leads",
         [] { require(any_path([](const auto& p) { return !p.lead_in.empty(); }), "no lead-in planned"); }},
        {22, "G-code writer", [] { check_engine(); }},
        {23, "G-code export",
         [] {
             // Default choices ask for the cut file, not the trace, so this takes make_text's
             // plan_to_gcode branch and passes both of its range checks on the way.
             const GCodeText out = make_text(sample(), GCodeChoices{}, sample_request());
             require(out.text.find("M3") != std::string::npos || out.text.find("M62") != std::string::npos,
                     "the cut file starts no cut");
         }},
        {24, "lead settings",
         [] {
             const torvex::leads::LeadSettings defaults = torvex::leads::load_sides("");
             // Compares the written forms: the settings are written, read back and written again,
             // and both texts must match.
             require(torvex::leads::sides_text(torvex::leads::load_sides(torvex::leads::sides_text(defaults))) ==
                         torvex::leads::sides_text(defaults),
                     "lead settings do not survive a save");
         }},
    };
    return checks;
}

}  // namespace zorncad::cam

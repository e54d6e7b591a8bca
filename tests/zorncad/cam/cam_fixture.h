#pragma once
// Drawings for the G-code export, drawn through the program's own entities:
// a plate with four holes and a window holding an island, a washer, a text,
// an open marking line and drill marks. Inches, lower-left at (0, 0).
#include <QSettings>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "geom/entities/drill.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"
#include "geom/regions/cut_sides.h"
#include "torvex/leads/lead_settings.h"
#include "zorncad/cam/cut_plan.h"
#include "zorncad/document/document.h"
#include "zorncad/text/text_build.h"
#include "support/shapes.h"

namespace zorncad::cam::test {

using test_support::circle_radius;
using test_support::rect_size;

inline geom::EntityPtr line(std::vector<geom::Pt> pts, const std::string& layer) {
    return std::make_shared<geom::Poly>(std::move(pts), std::nullopt, false, layer);
}

inline geom::EntityPtr with(geom::EntityPtr e, const std::string& cut, std::optional<geom::Record> lead = {}) {
    geom::MutableEntityPtr copy = e->copy();
    copy->id = e->id;
    copy->cut = cut;
    copy->lead = std::move(lead);
    return copy;
}

// A 10 x 6 plate with four 1-inch holes and a 3 x 3 window holding a 1 x 1
// island that falls out unless bridged.
inline std::vector<geom::EntityPtr> plate_with_island() {
    return {rect_size(0, 0, 10, 6),     circle_radius({1, 1}, 0.5), circle_radius({1, 5}, 0.5),
            circle_radius({9, 1}, 0.5), circle_radius({9, 5}, 0.5), rect_size(3.5, 1.5, 3, 3),
            rect_size(4.5, 2.5, 1, 1)};
}

// A washer: an outline with a hole, as two circles.
inline std::vector<geom::EntityPtr> washer(double x, double y) {
    return {circle_radius({x, y}, 1.0), circle_radius({x, y}, 0.4)};
}

inline geom::EntityPtr text(const std::string& t, double x, double y) {
    text::install_text_builder();
    return std::make_shared<geom::Text>(
        geom::Record{{"text", t},
                     {"font_file", "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
                     {"height", 1.5}},
        geom::Affine::translate(x, y));
}

// Everything at once: plate, washer, text, a marking line and two drill marks.
inline std::vector<geom::EntityPtr> full_job() {
    std::vector<geom::EntityPtr> job = plate_with_island();
    for (const geom::EntityPtr& e : washer(13, 3)) job.push_back(e);
    job.push_back(text("OB", 11.5, 5.5));
    job.push_back(line({{2, 3}, {3, 3}}, "MARK"));
    job.push_back(geom::drill_mark({7.5, 5}, 0.25));
    job.push_back(geom::drill_mark({7.5, 1}, 0.0));
    return job;
}

class CamTest : public testing::Test {
protected:
    CamTest() { settings.clear(); }
    void draw(const std::vector<geom::EntityPtr>& ents) { doc.add(ents); }
    // What the export hands the plan builder: the drawing's cut sides and
    // the default lead settings.
    PlanRequest export_request() const {
        PlanRequest r;
        r.sides = geom::classify_cuts(doc.export_entities());
        r.leads = torvex::leads::LeadSettings();
        return r;
    }

    document::Document doc;
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("Mendrel")};
};

}  // namespace zorncad::cam::test

#pragma once
// Trophy and award plates: a sign blank with an icon and the lines of the
// event, place, category and year cut through it, an optional border groove,
// bridged islands and a tab below, plus an optional slotted base the tab
// drops into, laid out below the plate.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::signs {

// Inches; the plate's blank lies in the box from (0, 0) to (W, H).
struct TrophySpec {
    std::string place_text;  // e.g. "FIRST PLACE"; may be empty
    std::string event;
    std::string category;
    std::string year;
    // A clipart name or "file:<path>"; anything else means no icon.
    std::string icon;
    std::string family = "Arial";
    std::string style = "Bold";
    double W = 10.0;
    double H = 12.0;
    std::string shape = "Shield";
    double radius = 0.75;
    double icon_frac = 0.38;  // icon height / inner height
    bool border = true;       // a groove just inside the outline
    double tab_w = 4.0;
    double tab_h = 0.75;  // how far the tab reaches below the blank
    bool base = true;
    double base_d = 4.0;        // depth of the base across the slot
    double thickness = 0.1345;  // metal thickness: the slot's nominal width
    double clearance = 0.03;    // play on every side of the slot
    double bridge_w = 0.15;
    std::string layer = "CUT";
};

struct Trophy {
    std::vector<std::shared_ptr<geom::Poly>> plate;
    std::vector<std::shared_ptr<geom::Poly>> base;  // empty without a base or a tab
};

// One award. The text is fitted inside the plate's inner area below the icon,
// trying the place text on one line and, when it has several words, one word
// a line, keeping the layout whose letters cover more area. ValueError for a
// blank size not above 0, and for text or an icon on a plate whose margins
// and border leave no inner area; errors of the icon and the text pass through.
Trophy make_trophy(const TrophySpec& spec);

}  // namespace zorncad::generators::signs

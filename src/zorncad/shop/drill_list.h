#pragma once
// The drill list: every drill size the drawing's drill marks use, and how
// many marks have it.
#include <vector>

#include "zorncad/document/document.h"

namespace zorncad::shop {

struct DrillGroup {
    double dia = 0.0;  // inches, rounded to 4 decimals
    int count = 0;
    friend bool operator==(const DrillGroup&, const DrillGroup&) = default;
};

// The drill marks (is_drill) on visible layers, grouped by their diameter
// rounded to 4 decimals of an inch (half to even on the exact value), largest
// first. Locked or non-exported drill layers count; the selection plays no part.
std::vector<DrillGroup> drill_groups(const document::Document& doc);

}  // namespace zorncad::shop

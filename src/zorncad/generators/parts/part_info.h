#pragma once
// Measuring a set of entities as one cut job: net area, torch travel while
// cutting, pierces, extents, pieces, holes and drill marks; and the material
// and sheet tables the shop dialogs weigh parts with. Inches.
#include <optional>
#include <string_view>
#include <vector>

#include "geom/entities/entity.h"
#include "zorncad/annotate/part_tables.h"

namespace zorncad::generators::parts {

// Density by material (pounds per cubic inch) and thickness by sheet gauge
// or plate size (inches), in the order the dialogs list them.
using annotate::GAUGES;
using annotate::MATERIALS;

struct PartInfo {
    // Even-odd net area of the cut contours (geom::cut_measures: loops of
    // loose pieces included, copies once), square inches: holes subtracted,
    // islands in holes counted again.
    double area = 0.0;
    // Length of every path the torch runs along, open ones included.
    double cut_length = 0.0;
    // One per path it runs along (a loop of loose pieces is one), plus one
    // per drill entity.
    long long pierces = 0;
    // Box of the cut and drill entities; nothing when there are neither. An
    // entity without segments adds the empty box.
    std::optional<geom::Box> extents;
    long long parts = 0;  // polygons of the region, islands included
    long long holes = 0;  // their interior rings
    long long drill_marks = 0;
    // {"area", "cut_length", "pierces", "extents" ([x0, y0, x1, y1] or null),
    //  "parts", "holes", "drill_marks"} in that order.
    geom::Record to_dict() const;
};

// Measures ents: dimensions and underlays are ignored, entities on a drill
// layer (any kind) are drill marks, everything else is measured as the
// drawing cuts it with a kerf of `kerf` inches: an opening narrower than the
// kerf is not cut, so it is no hole, its steel stays and its cut and pierce
// are not counted (a kerf of 0 cuts every opening). The region is built
// once, at a chord tolerance of 0.0005. Changes nothing.
PartInfo part_info(const std::vector<geom::EntityPtr>& ents, double kerf = 0.0);

// Weight in pounds of `area` square inches cut from `gauge` in `material`:
// area x thickness x density. KeyError for a name not in the tables.
double part_weight(double area, std::string_view material, std::string_view gauge);

}  // namespace zorncad::generators::parts

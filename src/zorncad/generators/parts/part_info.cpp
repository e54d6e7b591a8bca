/*
 * Sorts entities into cut shapes and drill marks, measures each group and gathers the figures in
 * one PartInfo. Annotations and null entries drop out first. A drill entity then adds a pierce, a
 * mark and its box, while area, pieces, holes and cut length come from a single cut_measures call.
 * Weighing is separate: it takes an area and looks up two tables by name.
 */
#include "zorncad/generators/parts/part_info.h"

#include <string>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/regions/cut_region.h"
#include "zorncad/annotate/annotation_reader.h"

namespace zorncad::generators::parts {

namespace {

template <std::size_t N>
double table_value(const std::array<std::pair<std::string_view, double>, N>& table, std::string_view key,
                   const char* what) {
    for (const auto& [name, value] : table) {
        if (name == key) return value;
    }
    throw base::KeyError(std::string("Unknown ") + what + ": '" + std::string(key) + "'.");
}

// The box of every entity's box, each coordinate taken separately; nothing for none.
std::optional<geom::Box> boxes_of(const std::vector<geom::EntityPtr>& ents) {
    if (ents.empty()) return std::nullopt;
    geom::Box box;
    for (const geom::EntityPtr& e : ents) box = base::merged(box, e->bbox());
    return box;
}

}  // namespace

geom::Record PartInfo::to_dict() const {
    geom::Record d;
    d["area"] = area;
    d["cut_length"] = cut_length;
    d["pierces"] = pierces;
    d["extents"] = extents ? geom::Record::array({extents->x0, extents->y0, extents->x1, extents->y1}) : nullptr;
    d["parts"] = parts;
    d["holes"] = holes;
    d["drill_marks"] = drill_marks;
    return d;
}

PartInfo part_info(const std::vector<geom::EntityPtr>& ents, double kerf) {
    std::vector<geom::EntityPtr> cut, drill;
    for (const geom::EntityPtr& e : ents) {
        // Nulls go no further than this test, so the later loops can dereference every pointer.
        if (!e || annotate::is_annotation(e.get())) continue;
        (geom::is_drill_layer(e->layer) ? drill : cut).push_back(e);
    }

    PartInfo info;
    info.drill_marks = static_cast<long long>(drill.size());
    // Drill marks start the total and the cut paths are added below: 3 marks and 5 paths give 8
    // pierces.
    info.pierces = info.drill_marks;
    const geom::CutMeasures measures = geom::cut_measures(cut, kerf);
    if (const std::optional<geom::Region>& region = measures.region) {
        info.area = region->area();
        info.parts = region->num_parts();
        for (int k = 0; k < region->num_parts(); ++k) info.holes += region->part(k).num_holes();
    }
    info.cut_length = measures.cut_length;
    info.pierces += measures.pierces;
    const std::optional<geom::Box> cut_box = boxes_of(cut);
    const std::optional<geom::Box> drill_box = boxes_of(drill);
    // Merging needs two boxes, so with one group empty the other's box is used alone, and with
    // both empty the extents stay unset.
    if (cut_box && drill_box) info.extents = base::merged(*cut_box, *drill_box);
    else info.extents = cut_box ? cut_box : drill_box;
    return info;
}

double part_weight(double area, std::string_view material, std::string_view gauge) {
    // At a thickness of 0.25 and a density of 0.28, 100 square inches weigh 7 pounds. With both
    // names unknown, C++ leaves open which one the error reports.
    return area * table_value(GAUGES, gauge, "thickness") * table_value(MATERIALS, material, "material");
}

}  // namespace zorncad::generators::parts

#pragma once
// One DXF entity (a block reference recursively) turned into entities of the
// drawing, in inches, Y up, Z dropped: the working part of one DXF import.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/progress.h"
#include "dxf/blocks.h"
#include "dxf/document.h"
#include "dxf/reader.h"
#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::files {

// What one import may make, so that a small hostile file cannot take hours or
// all memory: points (polyline vertices and flattened curve points) bound the
// work, bytes the memory of the made entities, expanded entities the walk
// through block references (text and other left-out kinds included). The walk
// may also place no more points than `points`, made into curves or not.
struct ConversionLimits {
    std::size_t points = 20'000'000;
    std::size_t bytes = std::size_t{1} << 30;
    std::size_t expanded_entities = dxf::ExpansionBudget::DEFAULT_MAX_ENTITIES;
    // The reader's own memory for the file (dxf::ReadOptions::memory_budget).
    std::size_t read_bytes = dxf::MEMORY_BUDGET;
};

class DxfConversion {
public:
    // Block references are expanded this deep; a reference found deeper is counted.
    static constexpr int MAX_DEPTH = 8;
    // Curves become chords no farther than this from them, in inches.
    static constexpr double TOLERANCE = 0.0005;

    // `k`: inches per drawing unit of the file. `progress`, when given, is
    // checked for every entity, also inside block references and long curves.
    DxfConversion(const dxf::Document& doc, double k, base::Progress* progress = nullptr,
                  const ConversionLimits& limits = {});

    // Converts `e` and appends what it makes to `entities`. Any failure costs only
    // this entity: it is counted as its type + " (error)", or + " (limit)" when a
    // limit stopped it (a block reference cut by a limit adds nothing), or
    // + " (beyond the working range)" for what lies past geom::WORKING_RANGE_IN; what an
    // error left made stays. An entity flagged invisible is counted as its type +
    // " (invisible)" and makes nothing. base::Cancelled passes through.
    void handle(const dxf::Entity& e, int depth = 0);

    // Adds n to the count of `key` in `skipped`.
    void skip(const std::string& key, std::size_t n = 1);

    std::vector<geom::MutableEntityPtr> entities;
    nlohmann::ordered_json skipped = nlohmann::ordered_json::object();  // key -> count, first occurrence first

private:
    void convert(const dxf::Entity& e, const std::string& layer, int depth);
    // A circle (no `arc`) or an arc of centre c and radius r in the entity's OCS.
    void convert_round(const dxf::Entity& e, dxf::Vec3 c, double r, const dxf::ArcData* arc,
                       const std::string& layer);
    void convert_polyline(const dxf::Entity& e, const dxf::PolylineData& d, const std::string& layer);
    void convert_polyline(const dxf::Entity& e, const std::vector<dxf::LwVertex>& vertices, bool closed,
                          double elevation, const std::string& layer);
    // A curve flattened in world coordinates, seen from above, fitted with arcs.
    void add_flattened(const dxf::Entity& e, const std::string& layer);
    void expand(const dxf::Entity& insert, int depth);
    // Counts once more `times` over what was skipped since `before`.
    void skip_again(const nlohmann::ordered_json& before, std::size_t times);
    // Keeps the entity when its numbers are finite and the limits allow it. A
    // curve costs the points it was flattened to, however few the arcs fitted
    // to them: those are the work.
    void add(geom::MutableEntityPtr e, std::size_t flattened = 0);
    geom::Pt P(const dxf::Vec3& v) const { return {v.x * k_, v.y * k_}; }

    const dxf::Document& doc_;
    double k_;
    base::Progress* progress_;
    dxf::ExpansionBudget expansion_;
    std::size_t points_left_;
    std::size_t bytes_left_;
};

}  // namespace zorncad::files

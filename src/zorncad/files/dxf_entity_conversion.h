#pragma once
// One DXF entity (a block reference recursively) turned into entities of the
// drawing, in inches, Y up, Z dropped: the working part of one DXF import.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dxf/blocks.h"
#include "dxf/document.h"
#include "zorncad/geom/entity.h"

namespace zorncad::files {

class DxfConversion {
public:
    // Block references are expanded this deep; a reference found deeper is counted.
    static constexpr int MAX_DEPTH = 8;
    // Flattened spline and ellipse points one import may make in total.
    static constexpr std::size_t MAX_TOTAL_POINTS = 20'000'000;

    // `k`: inches per drawing unit of the file.
    DxfConversion(const dxf::Document& doc, double k) : doc_(doc), k_(k) {}

    // Converts `e` and appends what it makes to `entities`. Any failure costs only
    // this entity: it is counted as its type + " (error)", or + " (limit)" when a
    // safety limit stopped it; what was made before the failure stays.
    void handle(const dxf::Entity& e, int depth = 0);

    std::vector<geom::MutableEntityPtr> entities;
    nlohmann::ordered_json skipped = nlohmann::ordered_json::object();  // type -> count, first occurrence first

private:
    void convert(const dxf::Entity& e, const std::string& type, const std::string& layer, int depth);
    void skip(const std::string& key);
    geom::Pt P(const dxf::Vec3& v) const { return {v.x * k_, v.y * k_}; }
    // Keeps the entity unless one of its numbers is not finite.
    void add(geom::MutableEntityPtr e);

    const dxf::Document& doc_;
    double k_;
    dxf::ExpansionBudget budget_;
    std::size_t points_left_ = MAX_TOTAL_POINTS;
};

}  // namespace zorncad::files

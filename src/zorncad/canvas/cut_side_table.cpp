#include "zorncad/canvas/cut_side_table.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace zorncad::canvas {
namespace {

CutSide code_of(const std::string& side) {
    if (side == "inside") return CutSide::Inside;
    if (side == "outside") return CutSide::Outside;
    if (side == "online") return CutSide::Online;
    return CutSide::Other;
}

}  // namespace

CutSideTable::CutSideTable(const geom::SideMap& sides, const std::vector<geom::EntityPtr>& entities)
    : offsets_(entities.size() + 1, 0) {
    // The map is sorted by id: walk it beside the positions sorted by id.
    std::vector<std::pair<std::string_view, std::size_t>> by_id;
    by_id.reserve(entities.size());
    for (std::size_t i = 0; i < entities.size(); ++i)
        if (entities[i]) by_id.emplace_back(entities[i]->id, i);
    std::sort(by_id.begin(), by_id.end());
    // (position, first entry of its id in the map)
    std::vector<std::pair<std::size_t, geom::SideMap::const_iterator>> placed;
    std::vector<std::uint32_t> counts(entities.size(), 0);
    auto entity = by_id.begin();
    for (auto first = sides.begin(); first != sides.end();) {
        const std::string& id = first->first.first;
        auto last = first;
        int max_path = -1;
        for (; last != sides.end() && last->first.first == id; ++last)
            max_path = std::max(max_path, last->first.second);
        while (entity != by_id.end() && entity->first < id) ++entity;
        for (; entity != by_id.end() && entity->first == id; ++entity)
            if (max_path >= 0) {
                counts[entity->second] = static_cast<std::uint32_t>(max_path) + 1;
                placed.emplace_back(entity->second, first);
            }
        first = last;
    }
    for (std::size_t i = 0; i < entities.size(); ++i) offsets_[i + 1] = offsets_[i] + counts[i];
    codes_.assign(offsets_.back(), CutSide::None);
    for (const auto& [i, first] : placed)
        for (auto it = first; it != sides.end() && it->first.first == first->first.first; ++it)
            if (it->first.second >= 0)
                codes_[offsets_[i] + static_cast<std::uint32_t>(it->first.second)] = code_of(it->second);
}

}  // namespace zorncad::canvas

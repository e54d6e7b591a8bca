/*
 * Holds the bridge set over one analysed job and turns it into geometry for a new check. Bridges
 * come from automatic suggestions or from the editing calls, and are found by id. On a re-check
 * each enabled bridge is resolved to its island, shaped against the job's outline and parts, and
 * handed over as polygons. The base analysis stays the starting point throughout, while the latest
 * result is kept apart for reporting.
 */
#include "torvex/bridges/bridge_editor.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/bridges/auto_bridge.h"
#include "torvex/check/entry_points.h"
#include "torvex/check/steel.h"

namespace torvex::bridges {

// The analysis is moved into base_ first, so the later members must read it through base_. Each
// index is built from the geometry declared before it, and last_ starts as the base so that
// report() has a summary before any re-check.
BridgeEditor::BridgeEditor(std::shared_ptr<const check::Analysis> analysis, const std::optional<rules::CutRules>& rules)
    : base_(std::move(analysis)), rules_(rules ? *rules : base_->rules),
      outline_(check::outer_outline(*base_->contours)), parts_(check::parts_union(base_->parts)),
      outline_index_(outline_), parts_index_(parts_), last_(base_) {}

BridgeEditor BridgeEditor::from_auto(std::shared_ptr<const check::Analysis> analysis,
                                     const std::optional<rules::CutRules>& rules, const std::string& orientation) {
    BridgeEditor editor(std::move(analysis), rules);
    const std::vector<Bridge> suggested =
        suggest_bridges(editor.base(), editor.rules_, orientation, editor.parts_index_, editor.outline_index_);
    for (const Bridge& s : suggested) {
        ManualBridge b;
        b.id = editor.take_id();
        b.cx = s.island_at.x;
        b.cy = s.island_at.y;
        b.width = s.width;
        b.angle = s.orientation == "vertical" ? 90.0 : 0.0;
        b.source = "auto";
        b.island = s.island;
        // Length stays 0.0 and mode "span", so the shape is fitted anew each time geometries()
        // runs.
        editor.bridges_.push_back(std::move(b));
    }
    return editor;
}

ManualBridge& BridgeEditor::get(int bid) {
    return const_cast<ManualBridge&>(static_cast<const BridgeEditor&>(*this).get(bid));
}

const ManualBridge& BridgeEditor::get(int bid) const {
    const auto it = std::find_if(bridges_.begin(), bridges_.end(), [&](const ManualBridge& b) { return b.id == bid; });
    if (it == bridges_.end()) throw base::KeyError("no bridge " + std::to_string(bid));
    return *it;
}

std::optional<std::size_t> BridgeEditor::island_near(double x, double y) const {
    const geos::Geometry point = geos::point({x, y});
    std::optional<std::size_t> best;
    double best_distance = 1e18;
    for (std::size_t k = 0; k < base_->islands.size(); ++k) {
        const geos::Geometry& island = base_->islands[k].poly;
        if (geos::covers(island, point)) return k;
        const double d = geos::distance(island, point);
        // Strictly less keeps the first of equals: distances 0.5, 0.2, 0.2 give position 1.
        if (d < best_distance) {
            best = k;
            best_distance = d;
        }
    }
    return best;
}

std::optional<std::size_t> BridgeEditor::island_of(const ManualBridge& b) const {
    // A stored position beyond the islands is passed over, and the centre decides instead.
    if (b.island && *b.island < base_->islands.size()) return b.island;
    return island_near(b.cx, b.cy);
}

std::vector<geos::Geometry> BridgeEditor::geometries() const {
    std::vector<geos::Geometry> out;
    // Shared by the whole loop: ties already placed help decide whether a later one would cover a
    // contour whole, so set order matters and switching one bridge off can change those after it.
    TieSpare spare{base_->contours.get(), rules_.kerf};
    for (const ManualBridge& b : bridges_) {
        if (!b.enabled) continue;
        const std::optional<std::size_t> island = island_of(b);
        const geos::Geometry area =
            b.polygon(outline_index_, parts_index_, island ? geos::GeomRef(base_->islands[*island].poly) : geos::GeomRef(), &spare);
        spare.place(area, b.width / 4);
        for (const geos::GeomRef& piece : check::detail::_polys(area)) out.push_back(piece.clone());
    }
    return out;
}

nlohmann::ordered_json BridgeEditor::bridge_dicts() const {
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    for (const ManualBridge& b : bridges_) listed.push_back(b.to_dict());
    return listed;
}

std::shared_ptr<const check::Analysis> BridgeEditor::recheck(base::Progress* progress) {
    // Starts from base_, not last_, so bridges of an earlier check do not pile up. If this throws,
    // last_ is still the previous check.
    auto result = std::make_shared<check::Analysis>(check::reanalyze(*base_, rules_, geometries(), progress));
    (*result->stats)["manual_bridges"] = bridge_dicts();
    result->bridge_editor = this;
    last_ = result;
    return result;
}

nlohmann::ordered_json BridgeEditor::report() const {
    nlohmann::ordered_json r = nlohmann::ordered_json::object();
    r["bridges"] = bridge_dicts();
    // The bridges listed are the current ones, but the summary is as old as the last recheck().
    r["summary"] = last_->summary();
    return r;
}

}  // namespace torvex::bridges

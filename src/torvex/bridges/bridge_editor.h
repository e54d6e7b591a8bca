#pragma once
// An editable set of bridges over one analysed job, seeded from the automatic
// bridges, edited by id, and re-checked on demand: the check runs again on
// the job's own contours with the enabled bridges as steel.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/progress.h"
#include "geos/geometry.h"
#include "geos/polygon_index.h"
#include "torvex/bridges/manual_bridge.h"
#include "torvex/check/analysis.h"
#include "torvex/rules/cut_rules.h"

namespace torvex::bridges {

class BridgeEditor {
public:
    // An empty set over `analysis` (which is shared, never changed), with
    // `rules` or else the analysis's own.
    explicit BridgeEditor(std::shared_ptr<const check::Analysis> analysis,
                          const std::optional<rules::CutRules>& rules = std::nullopt);

    // Seeded with one "auto" span bridge per suggested bridge (ids 1 to n in
    // suggestion order), centred on its island's centroid and serving that
    // island. orientation as for suggest_bridges, whose KeyError passes through.
    static BridgeEditor from_auto(std::shared_ptr<const check::Analysis> analysis,
                                  const std::optional<rules::CutRules>& rules = std::nullopt,
                                  const std::string& orientation = "auto");

    const check::Analysis& base() const { return *base_; }
    const rules::CutRules& rules() const { return rules_; }
    const std::vector<ManualBridge>& bridges() const { return bridges_; }
    // The union of the base job's outermost outlines.
    const geos::Geometry& outline() const { return outline_; }

    // The bridge with that id; base::KeyError "no bridge <id>" when there is none.
    ManualBridge& get(int bid);
    const ManualBridge& get(int bid) const;

    // Position in the base's islands of the island that covers (x, y) (the
    // first such), else of the nearest (the first at equal distance); nothing
    // when the job has no islands.
    std::optional<std::size_t> island_near(double x, double y) const;

    // The polygons of the enabled bridges, in set order, a bridge of several
    // pieces giving each.
    std::vector<geos::Geometry> geometries() const;
    // The job checked again with geometries() as bridges, listing every
    // bridge under the stats key "manual_bridges"; it becomes the latest check.
    // `progress` as for check::reanalyze; a cancelled re-check changes nothing.
    std::shared_ptr<const check::Analysis> recheck(base::Progress* progress = nullptr);
    // "bridges" (every bridge, enabled or not) and "summary" of the latest check.
    nlohmann::ordered_json report() const;

    // --- editing; none re-checks ---
    // A bridge for the island at or nearest (x, y), centred on its centroid
    // (at the point itself when the job has no islands), serving that island.
    ManualBridge& add_at(double x, double y, const std::string& orientation = "vertical",
                         std::optional<double> width = std::nullopt, const std::string& mode = "span");
    // A "manual" bridge at (cx, cy); angle 90 for "vertical", 0 for any other
    // word, unless given; a missing or zero width takes the rules' bridge width.
    ManualBridge& add(double cx, double cy, const std::string& orientation = "vertical",
                      std::optional<double> width = std::nullopt, double length = 0.0,
                      std::optional<double> angle = std::nullopt, const std::string& mode = "span");
    // To `to` when given, else shifted by (dx, dy); the island served stays.
    ManualBridge& move(int bid, double dx = 0.0, double dy = 0.0,
                       std::optional<std::pair<double, double>> to = std::nullopt);
    // Width and length no less than 0.001; a new length makes the bridge "fixed".
    ManualBridge& resize(int bid, std::optional<double> width = std::nullopt,
                         std::optional<double> length = std::nullopt);
    // Turned counter-clockwise, the angle kept in [0, 180); a span bridge
    // turned off the axes becomes "fixed" at its length (estimated when unset).
    ManualBridge& rotate(int bid, double degrees);
    // Angle 90 for "vertical", else 0; mode and length stay.
    ManualBridge& set_orientation(int bid, const std::string& orientation);
    // An id not in the set is no error; ids are never handed out again.
    void remove(int bid);
    void set_enabled(int bid, bool enabled);
    // Switches off every "auto" bridge serving the island at or nearest (x, y).
    void disable_auto_on(double x, double y);

    // The height of the bridge's island for a vertical bridge, else its
    // width, plus four bridge widths; without islands the larger of the
    // bridge width and 1.0.
    double span_length(const ManualBridge& b) const;

private:
    int take_id() { return next_++; }
    // The island a bridge serves: its own, else the one at or nearest its centre.
    std::optional<std::size_t> island_of(const ManualBridge& b) const;
    nlohmann::ordered_json bridge_dicts() const;

    std::shared_ptr<const check::Analysis> base_;
    rules::CutRules rules_;
    std::vector<ManualBridge> bridges_;
    int next_ = 1;
    geos::Geometry outline_;
    geos::Geometry parts_;  // the base's parts joined: every bridge's steel to reach
    geos::PolygonIndex outline_index_;
    geos::PolygonIndex parts_index_;
    std::shared_ptr<const check::Analysis> last_;
};

}  // namespace torvex::bridges

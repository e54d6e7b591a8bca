#pragma once
// Automatic bridges: one strip per island of an analysed job, the one that
// reaches steel on the most sides and adds the least steel, and the job
// checked again with them.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/pt.h"
#include "geos/geometry.h"
#include "geos/polygon_index.h"
#include "torvex/check/analysis.h"
#include "torvex/rules/cut_rules.h"

namespace torvex::bridges {

struct Bridge {
    geos::Geometry poly;      // the strip, inches
    base::Pt island_at;       // the island's centroid (the strip runs through the middle of its box)
    std::string orientation;  // "vertical" or "horizontal"
    int anchors = 0;          // sides on which the strip reaches steel, 0 to 2
    double width = 0.0;       // the rules' bridge width
    std::size_t island = 0;   // the island's position in the analysis's islands

    // "at" (3 decimals), "orientation", "anchors", "width" (4), "center" (a
    // point inside the strip, 3) and "area_sq_in" (the whole strip, 4).
    nlohmann::ordered_json to_dict() const;
};

// One bridge per island that a strip can tie, in island order; an island no
// strip reaches is left out. rules: the analysis's own when not given.
// orientation "vertical", "horizontal" or "auto" (both, ranked by most
// anchors, then least added area to the thousandth, then vertical); any
// other word throws base::KeyError before any island is looked at.
std::vector<Bridge> suggest_bridges(const check::Analysis& analysis,
                                    const std::optional<rules::CutRules>& rules = std::nullopt,
                                    const std::string& orientation = "auto");
// The same with the analysis's parts joined and its outer outline as the
// caller already holds them (check::parts_union, check::outer_outline).
std::vector<Bridge> suggest_bridges(const check::Analysis& analysis, const rules::CutRules& rules,
                                    const std::string& orientation, const geos::PolygonIndex& parts,
                                    const geos::PolygonIndex& outline);

// The suggested bridges, and the job checked again with them as steel (from
// what the first check was given, see check::reanalyze), listing them under
// the stats key "auto_bridges" and in its auto_bridges. The analysis given is
// not changed.
std::pair<check::Analysis, std::shared_ptr<const std::vector<Bridge>>> auto_bridge(
    const check::Analysis& analysis, const std::optional<rules::CutRules>& rules = std::nullopt,
    const std::string& orientation = "auto");

}  // namespace torvex::bridges

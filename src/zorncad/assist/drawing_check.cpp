#include "zorncad/assist/drawing_check.h"

#include <exception>
#include <limits>

#include "geom/core/points.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"
#include "geom/entities/marking_layers.h"
#include "geom/regions/auto_bridge.h"
#include "geom/regions/regions.h"

namespace zorncad::assist {

namespace {

constexpr double ROUND_CENTRE_TOL = 0.0001;

bool skipped_layer(std::string_view layer) {
    return geom::is_uncut_layer(layer) || geom::is_marking_layer(layer) || geom::is_drill_layer(layer) ||
           geom::layer_named_by(layer, REFERENCE_LAYERS);
}

}  // namespace

bool layer_ok(const document::Document& doc, const geom::Entity& e) {
    if (skipped_layer(e.layer) || !doc.editable(e)) return false;
    const document::Layer* layer = doc.layers.find(e.layer);
    return layer == nullptr || layer->exported;
}

std::optional<std::pair<geom::Pt, double>> round_hole(const geom::Entity& e) {
    if (const auto* c = e.as<geom::Circle>()) return std::pair{c->c, 2.0 * c->r};
    const auto* poly = e.as<geom::Poly>();
    if (poly == nullptr || !poly->closed) return std::nullopt;
    try {
        const std::vector<geom::Seg> segs = poly->segs();
        if (segs.empty()) return std::nullopt;
        const auto* first = std::get_if<geom::ArcSeg>(&segs.front());
        if (first == nullptr) return std::nullopt;
        double farthest = 0.0;
        for (const geom::Seg& s : segs) {
            const auto* arc = std::get_if<geom::ArcSeg>(&s);
            if (arc == nullptr) return std::nullopt;
            farthest = std::max(farthest, geom::dist(first->c, arc->c));
        }
        if (farthest < ROUND_CENTRE_TOL) return std::pair{first->c, 2.0 * first->r};
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

IssueRecord find_issues(const document::Document& doc, double min_hole, double /*gap_tol*/,
                        const base::Progress* progress) {
    std::vector<EntityPtr> checked;
    for (const EntityPtr& e : doc.entities)
        if (layer_ok(doc, *e)) checked.push_back(e);
    IssueRecord rec;
    static_cast<CutIssues&>(rec) = cut_issues(checked, min_hole, progress, std::numeric_limits<std::size_t>::max());
    rec.entities = static_cast<int>(checked.size());
    for (const EntityPtr& e : rec.small) {
        // A hole cut to a stated size is what its maker asked for: it is
        // reported, but no fix turns it into a drill mark.
        if (geom::is_sized_hole(*e)) rec.small_sized.push_back(e);
        else (round_hole(*e) ? rec.small_round : rec.small_other).push_back(e);
    }
    for (const auto& [layer, group] : bridge_groups(doc)) {
        if (progress != nullptr) progress->check();
        const auto [count, kind] = island_count(group);
        (kind == "union" ? rec.islands : rec.stencil_islands) += count;
    }
    return rec;
}

LayerGroups bridge_groups(const document::Document& doc) {
    LayerGroups groups;
    std::map<std::string, std::size_t> index;
    for (const EntityPtr& e : doc.entities) {
        if (!layer_ok(doc, *e)) continue;
        bool is_closed = false;
        try {
            is_closed = e->is_closed();
        } catch (const std::exception&) {
            continue;
        }
        if (!is_closed) continue;
        const auto [at, fresh] = index.try_emplace(e->layer, groups.size());
        if (fresh) groups.emplace_back(e->layer, std::vector<EntityPtr>{});
        groups[at->second].second.push_back(e);
    }
    return groups;
}

std::pair<int, std::optional<std::string>> island_count(const std::vector<EntityPtr>& group, double width) {
    try {
        const std::optional<geom::Region> region = geom::region_of(group);
        if (!region) return {0, std::nullopt};
        const geom::BridgeStrips found = geom::auto_bridge_region(*region, width, "vertical", false);
        int count = 0;
        for (const geos::Geometry& strip : found.strips) {
            if (!strip.is_null() && !strip.is_empty()) ++count;
        }
        return {count, found.op};
    } catch (const std::exception&) {
        return {0, std::nullopt};
    }
}

}  // namespace zorncad::assist

#include "zorncad/assist/drawing_check.h"

#include <QString>
#include <exception>
#include <limits>

#include "geom/core/points.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"
#include "geom/regions/auto_bridge.h"
#include "geom/regions/regions.h"
#include "zorncad/assist/duplicates.h"
#include "zorncad/assist/overlaps.h"

namespace zorncad::assist {

namespace {

constexpr double ROUND_CENTRE_TOL = 0.0001;
// Entities looked at between two looks at the progress.
constexpr std::size_t CHECK_EVERY = 256;

bool skipped_layer(std::string_view layer) {
    const std::string upper =
        QString::fromUtf8(layer.data(), static_cast<qsizetype>(layer.size())).toUpper().toStdString();
    for (std::string_view prefix : SKIP_LAYERS) {
        if (upper.starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace

bool layer_ok(const document::Document& doc, const geom::Entity& e) {
    if (skipped_layer(e.layer) || geom::is_drill_layer(e.layer) || !doc.editable(e)) return false;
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
    IssueRecord rec;
    DuplicateFinder duplicates;
    std::vector<EntityPtr> closed;
    for (std::size_t i = 0; i < doc.entities.size(); ++i) {
        if (progress != nullptr && i % CHECK_EVERY == 0) progress->check();
        const EntityPtr& e = doc.entities[i];
        if (!layer_ok(doc, *e)) continue;
        ++rec.entities;
        double length = 0.0;
        geom::Box box;
        try {
            length = e->length();
            box = e->bbox();
        } catch (const std::exception&) {
            continue;
        }
        if (length < TINY_LENGTH) {
            rec.tiny.push_back(e);
            continue;
        }
        if (duplicates.is_duplicate(e, box, length)) {
            rec.dup.push_back(e);
            continue;
        }
        if (e->is<geom::Text>()) continue;
        if (!e->is_closed()) {
            if (e->cut != "online") rec.open.push_back(e);
            continue;
        }
        closed.push_back(e);
        if (std::max(box.x1 - box.x0, box.y1 - box.y0) < min_hole) {
            // A hole cut to a stated size is what its maker asked for: it is
            // reported, but no fix turns it into a drill mark.
            if (geom::is_sized_hole(*e)) rec.small_sized.push_back(e);
            else (round_hole(*e) ? rec.small_round : rec.small_other).push_back(e);
        }
    }
    rec.overlap = overlapping(closed, std::numeric_limits<std::size_t>::max(), progress);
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

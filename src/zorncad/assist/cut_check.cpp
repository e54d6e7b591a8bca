#include "zorncad/assist/cut_check.h"

#include <QString>
#include <exception>

#include "geom/core/paths.h"
#include "geom/core/points.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "zorncad/assist/drawing_check.h"
#include "zorncad/assist/duplicates.h"
#include "zorncad/assist/overlaps.h"

namespace zorncad::assist {
namespace {

// Entities looked at between two looks at the progress.
constexpr std::size_t CHECK_EVERY = 256;

// Flattened outlines whose ends lie closer than this (inches) are closed.
constexpr double CLOSING_GAP = 1e-9;

}  // namespace

bool crosses_itself(const geom::Entity& e) {
    const auto* poly = e.as<geom::Poly>();
    if (poly == nullptr || poly->pts.size() <= SELF_TEST_MIN_VERTICES) return false;
    try {
        std::vector<geom::Pt> pts = geom::flatten_segs(poly->segs(), SELF_TEST_FLATTEN_TOL);
        // An arc that closes the outline ends where the arithmetic lands,
        // a rounding error off the start: that gap is no crossing.
        if (pts.size() > 1 && geom::dist(pts.front(), pts.back()) < CLOSING_GAP) pts.back() = pts.front();
        return !geos::is_simple(geos::linear_ring(pts));
    } catch (const std::exception&) {
        return false;  // a ring that cannot be built or tested is not reported
    }
}

CutIssues cut_issues(const std::vector<EntityPtr>& ents, double min_hole, const base::Progress* progress) {
    CutIssues found;
    DuplicateFinder duplicates;
    std::vector<EntityPtr> candidates;
    for (std::size_t i = 0; i < ents.size(); ++i) {
        if (progress != nullptr && i % CHECK_EVERY == 0) progress->check();
        const EntityPtr& e = ents[i];
        double length = 0.0;
        geom::Box box;
        try {
            length = e->length();
            box = e->bbox();
        } catch (const std::exception&) {
            continue;
        }
        if (length < TINY_LENGTH) {
            found.tiny.push_back(e);
            continue;
        }
        if (duplicates.is_duplicate(e, box, length)) found.dup.push_back(e);
        if (e->is<geom::Text>() || geom::is_drill_layer(e->layer)) continue;
        if (!e->is_closed()) {
            const bool mark = QString::fromStdString(e->layer).toUpper() == QLatin1String("MARK");
            if (!mark && e->cut != "online") found.open.push_back(e);
            continue;
        }
        candidates.push_back(e);
        if (std::max(box.x1 - box.x0, box.y1 - box.y0) < min_hole) found.small.push_back(e);
        if (crosses_itself(*e)) found.self.push_back(e);
    }
    for (const EntityPtr& e : ents) {
        if (e->is<geom::Text>()) candidates.push_back(e);
    }
    found.overlap = overlapping(candidates, OVERLAP_FLAG_LIMIT, progress);
    return found;
}

}  // namespace zorncad::assist

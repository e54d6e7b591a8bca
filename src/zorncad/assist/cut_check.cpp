#include "zorncad/assist/cut_check.h"

#include <exception>
#include <utility>

#include "geom/core/paths.h"
#include "geom/core/points.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"
#include "geom/entities/marking_layers.h"
#include "geom/regions/loose_loops.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "zorncad/assist/duplicates.h"
#include "zorncad/assist/overlaps.h"

namespace zorncad::assist {
namespace {

// Entities looked at between two looks at the progress.
constexpr std::size_t CHECK_EVERY = 256;

// Flattened outlines whose ends lie closer than this (inches) are closed.
constexpr double CLOSING_GAP = 1e-9;

// A loose piece the torch would run along where a part is meant: not set to
// the line and on no marking layer.
bool maybe_open(const geom::Entity& e) { return e.cut != "online" && !geom::is_marking_layer(e.layer); }

// The open pieces that close no loop with the others and copy none (geom::loose_loops, as
// the drawing and the engine join them): those are cut on their line.
// Taken, so that the list of them goes before the overlap scan.
std::vector<EntityPtr> left_open(std::vector<EntityPtr> pieces) {
    std::vector<geom::LoosePiece> ends;
    std::vector<std::size_t> owner;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (const geom::Path& path : pieces[i]->paths()) {
            if (path.closed || path.segs.empty()) continue;
            ends.push_back(geom::loose_piece(path.segs));
            owner.push_back(i);
        }
    std::vector<bool> looped(pieces.size(), false);
    const geom::LooseJoins joins = geom::loose_loops(ends);
    for (const geom::LooseLoop& loop : joins.loops)
        for (const geom::LooseLoop::Member& m : loop.members) looped[owner[m.piece]] = true;
    for (const std::uint32_t copy : joins.copies) looped[owner[copy]] = true;  // not cut: its twin is
    std::vector<EntityPtr> open;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!looped[i]) open.push_back(pieces[i]);
    return open;
}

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

namespace {

// What the look at each entity leaves for the scans of them all: the closed
// shapes and the texts, for overlaps, and the loose pieces, for loops.
struct Looked {
    std::vector<EntityPtr> candidates, texts, loose;
};

// Each entity on a cut layer, in drawing order: specks, copies, small holes
// and outlines crossing themselves go to `found`. What copies are looked for
// among is held through this look alone: on a drawing of hundreds of
// thousands of entities it would otherwise weigh on the scans after it.
Looked look_at_each(const std::vector<EntityPtr>& ents, double min_hole, const base::Progress* progress,
                    CutIssues& found) {
    Looked looked;
    DuplicateFinder duplicates;
    for (std::size_t i = 0; i < ents.size(); ++i) {
        if (progress != nullptr && i % CHECK_EVERY == 0) progress->check();
        const EntityPtr& e = ents[i];
        if (geom::is_uncut_layer(e->layer)) continue;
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
        if (duplicates.is_duplicate(e, box, length)) {
            found.dup.push_back(e);
            continue;
        }
        if (e->is<geom::Text>()) looked.texts.push_back(e);
        if (e->is<geom::Text>() || geom::is_drill_layer(e->layer)) continue;
        if (!e->is_closed()) {
            if (maybe_open(*e)) looked.loose.push_back(e);
            continue;
        }
        looked.candidates.push_back(e);
        if (std::max(box.x1 - box.x0, box.y1 - box.y0) < min_hole) found.small.push_back(e);
        if (crosses_itself(*e)) found.self.push_back(e);
    }
    return looked;
}

}  // namespace

CutIssues cut_issues(const std::vector<EntityPtr>& ents, double min_hole, const base::Progress* progress,
                     std::size_t overlap_limit) {
    CutIssues found;
    Looked looked = look_at_each(ents, min_hole, progress, found);
    found.open = left_open(std::move(looked.loose));
    looked.candidates.insert(looked.candidates.end(), looked.texts.begin(), looked.texts.end());
    found.overlap = overlapping(looked.candidates, overlap_limit, progress);
    return found;
}

}  // namespace zorncad::assist

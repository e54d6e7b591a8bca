/*
 * Flattens a text's paths into one segment array, with an index range and a box for each path, so
 * that the queries can pass over whole paths by box before reading their segments.
 * PlacedOutlines::of() shares these outlines by text object: a hit moves to the front of the list,
 * and a new outline pushes others off the back once the segment total exceeds the budget.
 */
#include "zorncad/canvas/placed_outlines.h"

#include <algorithm>
#include <limits>

#include "geom/core/paths.h"
#include "geom/entities/entity.h"

namespace zorncad::canvas {

namespace {

bool box_holds(const geom::Box& b, geom::Pt p, double pad) {
    return p.x >= b.x0 - pad && p.x <= b.x1 + pad && p.y >= b.y0 - pad && p.y <= b.y1 + pad;
}

// Whether a ray from p towards +x crosses the chord a-b (half-open in y, so a
// vertex shared by two chords counts once).
bool ray_crosses(geom::Pt p, geom::Pt a, geom::Pt b) {
    // For p.y = 1, a chord from y 0 to 1 has no end above p and is dropped, while one from 1 to 2
    // has one and goes on. A level chord always returns here, so the division below never meets
    // b.y == a.y.
    if ((a.y > p.y) == (b.y > p.y)) return false;
    return p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
}

}  // namespace

PlacedOutline::PlacedOutline(const geom::Entity& text) {
    std::vector<geom::Path> paths = text.paths();
    std::size_t count = 0;
    for (const geom::Path& path : paths) count += path.segs.size();
    segs_.reserve(count);
    pieces_.reserve(paths.size());
    for (geom::Path& path : paths) {
        // With no piece for an empty path, inside() can read a piece's first and last segments
        // unchecked.
        if (path.segs.empty()) continue;
        const std::size_t first = segs_.size();
        const geom::Box box = geom::segs_bbox(path.segs);
        segs_.insert(segs_.end(), path.segs.begin(), path.segs.end());
        pieces_.push_back({first, segs_.size(), box, path.closed});
    }
}

bool PlacedOutline::inside(geom::Pt p) const {
    bool in = false;
    for (const Piece& piece : pieces_) {
        // A closed path is crossed an even number of times from outside its box, so skipping it
        // leaves the parity as it was.
        if (!piece.closed || !box_holds(piece.box, p, 0.0)) continue;
        for (std::size_t i = piece.first; i < piece.last; ++i) {
            // A text's outline is straight: each segment is its own chord.
            if (ray_crosses(p, geom::start(segs_[i]), geom::end(segs_[i]))) in = !in;
        }
        // A piece that does not end on its start is closed by a chord.
        const geom::Pt a = geom::end(segs_[piece.last - 1]), b = geom::start(segs_[piece.first]);
        if ((a.x != b.x || a.y != b.y) && ray_crosses(p, a, b)) in = !in;
    }
    return in;
}

double PlacedOutline::distance(geom::Pt p, double reach) const {
    double best = std::numeric_limits<double>::infinity();
    for (const Piece& piece : pieces_) {
        if (!box_holds(piece.box, p, reach)) continue;
        for (std::size_t i = piece.first; i < piece.last; ++i) {
            const double d = geom::project(segs_[i], p).distance;
            if (d <= reach) best = std::min(best, d);
        }
    }
    return best;
}

void PlacedOutline::segs_near(const geom::Box& area, std::vector<geom::Seg>& out) const {
    for (const Piece& piece : pieces_) {
        if (geom::bbox_overlap(piece.box, area)) out.insert(out.end(), segs_.begin() + piece.first, segs_.begin() + piece.last);
    }
}

std::shared_ptr<const PlacedOutline> PlacedOutlines::of(const geom::EntityPtr& text) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const auto& entry) { return entry.first == text; });
    if (found != entries_.end()) {
        entries_.splice(entries_.begin(), entries_, found);
        return entries_.front().second;
    }
    auto outline = std::make_shared<const PlacedOutline>(*text);
    segments_ += outline->segs().size();
    entries_.emplace_front(text, outline);
    // An outline larger than the whole budget stays while it is the only entry, and goes when the
    // next one is made.
    while (segments_ > SEGMENT_BUDGET && entries_.size() > 1) {
        segments_ -= entries_.back().second->segs().size();
        // A caller still holding the dropped outline keeps it alive through its own pointer.
        entries_.pop_back();
    }
    return outline;
}

}  // namespace zorncad::canvas

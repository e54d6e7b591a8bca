/*
 * Treats a list of segments as one path measured by the length travelled from its start. Slicing
 * and projecting both carry a running total that turns a position on one segment into a position
 * on the path. The segments are taken to join end to end in list order; this is not checked. The
 * box test at the end is a separate helper for skipping distant pairs.
 */
#include "geom/core/paths.h"

#include <algorithm>
#include <limits>

#include "geom/core/tolerances.h"

namespace zorncad::geom {

std::vector<Pt> flatten_segs(const std::vector<Seg>& segs, double tol) {
    std::vector<Pt> pts;
    for (const Seg& s : segs) {
        const std::vector<Pt> piece = flatten(s, tol);
        // The first point of each following segment is its joint with the
        // previous one; it is dropped without comparing.
        auto first = piece.begin();
        // The first point is kept while pts is still empty, and an empty piece has none to skip.
        if (!pts.empty() && first != piece.end()) {
            ++first;
        }
        pts.insert(pts.end(), first, piece.end());
    }
    return pts;
}

double segs_len(const std::vector<Seg>& segs) {
    double total = 0.0;
    for (const Seg& s : segs) {
        total += length(s);
    }
    return total;
}

Box segs_bbox(const std::vector<Seg>& segs) {
    Box box;
    for (const Seg& s : segs) box = base::merged(box, bbox(s));
    return box;
}

std::vector<Seg> path_slice(const std::vector<Seg>& segs, double s0, double s1) {
    std::vector<Seg> pieces;
    double acc = 0.0;
    for (const Seg& s : segs) {
        const double a = acc;
        const double b = acc + length(s);
        const double lo = std::max(s0, a);
        const double hi = std::min(s1, b);
        // Each segment gives its overlap with s0..s1, rebased to its own start. With two segments
        // of length 10, the range 8 to 13 takes 8..10 of the first and 0..3 of the second.
        // Overlaps of EPS or less are dropped, so a reversed range gives nothing.
        if (hi - lo > EPS) {
            pieces.push_back(sub(s, lo - a, hi - a));
        }
        acc = b;
    }
    return pieces;
}

Projection path_projection(const std::vector<Seg>& segs, Pt p) {
    // An empty path returns this infinite distance, which path_positions then rejects.
    Projection best{std::numeric_limits<double>::infinity(), 0.0};
    double acc = 0.0;
    for (const Seg& s : segs) {
        const Projection pr = project(s, p);
        // Strict: at a joint the earlier segment keeps the point.
        if (pr.distance < best.distance) best = {pr.distance, acc + pr.along};
        acc = acc + length(s);
    }
    return best;
}

std::vector<double> path_positions(const std::vector<Seg>& segs, const std::vector<Pt>& pts) {
    std::vector<double> positions;
    for (const Pt& p : pts) {
        const Projection nearest = path_projection(segs, p);
        // Points off the path are left out, so the result can be shorter than pts and its indices
        // need not match.
        if (nearest.distance < ON_PATH_TOL) positions.push_back(nearest.along);
    }
    return positions;
}

// The boxes are apart once the gap on either axis exceeds pad; a gap of exactly pad still counts
// as overlap.
bool bbox_overlap(const Box& b1, const Box& b2, double pad) {
    if (b1.x1 + pad < b2.x0) {
        return false;
    }
    if (b2.x1 + pad < b1.x0) {
        return false;
    }
    if (b1.y1 + pad < b2.y0) {
        return false;
    }
    if (b2.y1 + pad < b1.y0) {
        return false;
    }
    return true;
}

}  // namespace zorncad::geom

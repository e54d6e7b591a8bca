#include "geom/regions/loose_loops.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zorncad::geom {
namespace {

using base::Pt;

constexpr std::uint32_t NONE = UINT32_MAX;

// End e of piece e / 2: its first point when e is even, its last when odd.
Pt end_point(std::span<const LoosePiece> pieces, std::uint32_t e) {
    const LoosePiece& piece = pieces[e / 2];
    return e % 2 == 0 ? piece.first : piece.last;
}

// The ends gathered into joints: an end within tol of a joint's first end
// belongs to it (the nearest such joint), and ends go in input order. Only
// the first ends of joints are filed, by square cells twice tol wide, so that
// the ends in reach of a point lie in at most four cells. First ends lie more
// than tol apart, so a cell holds a handful of them however many ends meet
// in it: the work stays linear in the number of ends.
class Joints {
public:
    Joints(std::span<const LoosePiece> pieces, double tol)
        : pieces_(pieces), tol_(tol), first_(2 * pieces.size(), NONE), count_(2 * pieces.size(), 0),
          second_(2 * pieces.size(), NONE), next_(2 * pieces.size(), NONE) {
        std::size_t size = 16;
        shift_ = 60;
        while (size < 2 * first_.size()) {
            size *= 2;
            --shift_;
        }
        slots_.assign(size, Slot{0, NONE});
        for (std::uint32_t e = 0; e < first_.size(); ++e) join(e);
    }

    std::uint32_t ends() const { return static_cast<std::uint32_t>(first_.size()); }
    // True when no other end meets `end`.
    bool alone(std::uint32_t end) const { return count_[first_[end]] == 1; }
    // The other end at the joint of `end`, when exactly two ends meet there.
    std::uint32_t partner(std::uint32_t end) const {
        const std::uint32_t joint = first_[end];
        if (count_[joint] != 2) return NONE;
        return end == joint ? second_[joint] : joint;
    }
    // How many ends meet at the joint that `end` begins; 0 when it begins none.
    std::uint32_t met_at(std::uint32_t end) const { return first_[end] == end ? count_[end] : 0; }

private:
    struct Cell {
        std::int64_t x, y;
    };
    struct Slot {
        std::uint64_t key;
        std::uint32_t head;  // the last first end filed under the key; NONE: empty
    };

    // Cells that share a key share a list: the distance test keeps their ends apart.
    static std::uint64_t key(Cell c) {
        return static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(c.y);
    }
    // Nothing for a point too far out for exact cell numbers, or not finite: it meets nothing.
    std::optional<Cell> cell_of(Pt p) const {
        constexpr double FAR = 1e15;
        const double x = p.x / (2 * tol_), y = p.y / (2 * tol_);
        if (!(std::fabs(x) < FAR) || !(std::fabs(y) < FAR)) return std::nullopt;
        return Cell{static_cast<std::int64_t>(std::floor(x)), static_cast<std::int64_t>(std::floor(y))};
    }
    // The slot that holds key's list, or the empty one where it would go. The
    // key's high bits after one more multiplication spread neighbouring cells
    // over the table, so that runs of taken slots stay short.
    std::size_t slot_of(std::uint64_t k) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = static_cast<std::size_t>((k * 0xD6E8FEB86659FD93ULL) >> shift_);
        while (slots_[at].head != NONE && slots_[at].key != k) at = (at + 1) & mask;
        return at;
    }

    void join(std::uint32_t e) {
        const Pt p = end_point(pieces_, e);
        const std::optional<Cell> own = cell_of(p), low = cell_of({p.x - tol_, p.y - tol_}),
                                  high = cell_of({p.x + tol_, p.y + tol_});
        if (!own || !low || !high) {
            first_[e] = e;
            count_[e] = 1;
            return;
        }
        const double tol_squared = tol_ * tol_;
        std::uint32_t best = NONE;
        double best_d = 0.0;  // squared
        for (std::int64_t cx = low->x; cx <= high->x; ++cx)
            for (std::int64_t cy = low->y; cy <= high->y; ++cy)
                for (std::uint32_t f = slots_[slot_of(key({cx, cy}))].head; f != NONE; f = next_[f]) {
                    const Pt q = end_point(pieces_, f);
                    const double d = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
                    if (d <= tol_squared && (best == NONE || d < best_d || (d == best_d && f < best))) {
                        best = f;
                        best_d = d;
                    }
                }
        if (best == NONE) {
            Slot& slot = slots_[slot_of(key(*own))];
            slot.key = key(*own);
            next_[e] = slot.head;
            slot.head = e;
            best = e;
        }
        first_[e] = best;
        if (++count_[best] == 2) second_[best] = e;
    }

    std::span<const LoosePiece> pieces_;
    double tol_;
    std::vector<std::uint32_t> first_;   // the first end of each end's joint
    std::vector<std::uint32_t> count_;   // ends at the joint, by its first end
    std::vector<std::uint32_t> second_;  // the second end to join it, by the joint's first end
    std::vector<std::uint32_t> next_;    // the first end filed before it under its key
    std::vector<Slot> slots_;            // open addressing, 2^(64 - shift_) of them
    int shift_ = 60;
};

// How a walk along pieces from joint to joint ended.
enum class Stop { Closed, FreeEnd, Knot };

// Walks from `end` on through joints where exactly two ends meet, taking the
// pieces it passes into `out` in the order met, each with whether the walk
// runs through it from its last point. Closed: it came back to the other end
// of `start`; FreeEnd: it reached an end that meets nothing, `end` then
// holding it; Knot: a joint where three or more ends meet.
Stop walk(const Joints& joints, std::uint32_t start, std::uint32_t& end, std::vector<char>& seen,
          std::vector<LooseLoop::Member>& out) {
    while (true) {
        const std::uint32_t next = joints.partner(end);
        if (next == NONE) return joints.alone(end) ? Stop::FreeEnd : Stop::Knot;
        const std::uint32_t piece = next / 2;
        if (piece == start) return Stop::Closed;
        seen[piece] = 1;
        const bool from_last = next % 2 == 1;
        out.push_back({piece, from_last});
        end = from_last ? next - 1 : next + 1;
    }
}

// A signed area and its first moment about a point (a loop's start, or a
// piece's first point), summed region by region.
struct Bounded {
    double area = 0.0;
    Pt moment{};
    void add(double a, Pt m) {
        area += a;
        moment = {moment.x + m.x, moment.y + m.y};
    }
    // The triangle o, p, q, its moment about o.
    void add_triangle(Pt o, Pt p, Pt q) {
        const double a = cross(o, p, q) / 2.0;
        add(a, {a * (p.x + q.x - 2 * o.x) / 3.0, a * (p.y + q.y - 2 * o.y) / 3.0});
    }
};

// The signed area a loop bounds and its moment about the loop's start: the
// polygon of its members' starts, in travel order, and what each member's
// path adds beyond its chord.
Bounded loop_bounds(std::span<const LoosePiece> pieces, const LooseLoop& loop) {
    const auto start_of = [&](const LooseLoop::Member& m) {
        return m.reversed ? pieces[m.piece].last : pieces[m.piece].first;
    };
    const Pt origin = start_of(loop.members.front());
    Bounded bounds;
    for (std::size_t k = 0; k < loop.members.size(); ++k) {
        const LooseLoop::Member& m = loop.members[k];
        bounds.add_triangle(origin, start_of(m), start_of(loop.members[(k + 1) % loop.members.size()]));
        const LoosePiece& piece = pieces[m.piece];
        const double sign = m.reversed ? -1.0 : 1.0, a = piece.chord_area;
        bounds.add(sign * a, {sign * (piece.chord_moment.x + (piece.first.x - origin.x) * a),
                              sign * (piece.chord_moment.y + (piece.first.y - origin.y) * a)});
    }
    return bounds;
}

double loop_length(std::span<const LoosePiece> pieces, const LooseLoop& loop) {
    double length = 0.0;
    for (const LooseLoop::Member& m : loop.members) length += pieces[m.piece].length;
    return length;
}

// A loop that runs back along itself bounds no area: its sides lie on
// average closer than points that count as one (least_piece_length), and
// the area's moment is as small, taken as far as the loop is long. A loop
// crossing itself whose lobes' areas cancel has its lobes apart, and their
// moments do not cancel.
bool runs_back(std::span<const LoosePiece> pieces, const LooseLoop& loop, double tol) {
    const double length = loop_length(pieces, loop), least_area = least_piece_length(tol) * length / 2.0;
    const Bounded bounds = loop_bounds(pieces, loop);
    return std::fabs(bounds.area) < least_area && std::hypot(bounds.moment.x, bounds.moment.y) < least_area * length;
}

// The members of a loop that runs back along itself from the first joint
// where half its length lies behind: the copies of those before it. None
// when it turns back within a piece.
void add_copies(std::span<const LoosePiece> pieces, const LooseLoop& loop, double tol,
                std::vector<std::uint32_t>& copies) {
    const double half = loop_length(pieces, loop) / 2.0;
    double behind = 0.0;
    for (std::size_t k = 0; k + 1 < loop.members.size(); ++k) {
        behind += pieces[loop.members[k].piece].length;
        if (std::fabs(behind - half) > tol) continue;
        for (std::size_t c = k + 1; c < loop.members.size(); ++c) copies.push_back(loop.members[c].piece);
        return;
    }
}

// A chain of pieces whose free ends are a little farther apart than the join
// tolerance closes when the gap is at most LOOSE_GAP_FACTOR tolerances and
// LOOSE_GAP_SHARE of the chain's length, and the chain is more than one
// straight segment.
bool closes_across_gap(std::span<const LoosePiece> pieces, const LooseLoop& chain, Pt a, Pt b, double tol) {
    const double length = loop_length(pieces, chain);
    const double gap = std::hypot(b.x - a.x, b.y - a.y);
    const bool one_line = chain.members.size() == 1 && pieces[chain.members.front().piece].straight;
    return !one_line && gap <= LOOSE_GAP_FACTOR * tol && gap <= LOOSE_GAP_SHARE * length;
}

// Takes a loop found, unless it runs back along itself: its copies then.
void take_loop(std::span<const LoosePiece> pieces, LooseLoop loop, double tol, LooseJoins& out) {
    if (runs_back(pieces, loop, tol)) add_copies(pieces, loop, tol, out.copies);
    else out.loops.push_back(std::move(loop));
}

}  // namespace

LoosePiece loose_piece(std::span<const Pt> pts) {
    LoosePiece piece{pts.front(), pts.back(), 0.0, pts.size() == 2};
    Bounded chord;
    for (std::size_t k = 1; k < pts.size(); ++k) {
        piece.length += std::hypot(pts[k].x - pts[k - 1].x, pts[k].y - pts[k - 1].y);
        chord.add_triangle(pts.front(), pts[k - 1], pts[k]);
    }
    piece.chord_area = chord.area;
    piece.chord_moment = chord.moment;
    return piece;
}

LoosePiece loose_piece(std::span<const Seg> segs) {
    LoosePiece piece{start(segs.front()), end(segs.back()), 0.0,
                     segs.size() == 1 && std::holds_alternative<LineSeg>(segs.front())};
    Bounded chord;
    for (const Seg& s : segs) {
        piece.length += std::visit([](const auto& seg) { return seg.length(); }, s);
        chord.add_triangle(piece.first, start(s), end(s));
        if (const auto* arc = std::get_if<ArcSeg>(&s)) {
            // The circular segment between the arc and its chord: its centroid
            // lies on the arc's middle radius.
            const double a = arc->r * arc->r * (arc->sw - std::sin(arc->sw)) / 2.0;
            const double off = 2.0 / 3.0 * std::pow(arc->r * std::sin(arc->sw / 2.0), 3);
            const double mid = arc->a0 + arc->sw / 2.0;
            chord.add(a, {a * (arc->c.x - piece.first.x) + off * std::cos(mid),
                          a * (arc->c.y - piece.first.y) + off * std::sin(mid)});
        }
    }
    piece.chord_area = chord.area;
    piece.chord_moment = chord.moment;
    return piece;
}

LooseJoins loose_loops(std::span<const LoosePiece> pieces, double tol) {
    LooseJoins out;
    if (pieces.empty()) return out;
    const Joints joints(pieces, tol);
    for (std::uint32_t e = 0; e < joints.ends(); ++e)
        if (const std::uint32_t ends = joints.met_at(e); ends >= 3) out.knots.push_back({end_point(pieces, e), ends});
    std::vector<char> seen(pieces.size(), 0);
    for (std::uint32_t start = 0; start < pieces.size(); ++start) {
        if (seen[start]) continue;
        seen[start] = 1;
        std::vector<LooseLoop::Member> ahead, behind;
        std::uint32_t head = 2 * start + 1, tail = 2 * start;
        const Stop forward = walk(joints, start, head, seen, ahead);
        if (forward == Stop::Closed) {
            if (ahead.empty() && pieces[start].straight) continue;  // a speck of a line, no outline
            LooseLoop loop{{{start, false}}};
            loop.members.insert(loop.members.end(), ahead.begin(), ahead.end());
            take_loop(pieces, std::move(loop), tol, out);
            continue;
        }
        // Pieces met by a walk that did not close lie in no loop unless the
        // chain ends in two free ends on either side of a small gap. The walk
        // back runs either way, so that no piece of the chain is walked again.
        const Stop backward = walk(joints, start, tail, seen, behind);
        if (forward == Stop::Knot || backward != Stop::FreeEnd) continue;
        LooseLoop chain;
        for (auto it = behind.rbegin(); it != behind.rend(); ++it) chain.members.push_back({it->piece, !it->reversed});
        chain.members.push_back({start, false});
        chain.members.insert(chain.members.end(), ahead.begin(), ahead.end());
        chain.across_gap = true;
        if (closes_across_gap(pieces, chain, end_point(pieces, tail), end_point(pieces, head), tol))
            take_loop(pieces, std::move(chain), tol, out);
    }
    std::sort(out.copies.begin(), out.copies.end());
    return out;
}

}  // namespace zorncad::geom

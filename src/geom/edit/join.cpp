#include "geom/edit/join.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <variant>

#include "geom/entities/entity.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::geom {

namespace {

// Whether p and q lie less than tol apart, exactly as dist(p, q) < tol decides:
// the distance is never below either coordinate difference, so pieces far
// apart on one axis are turned away without computing it.
bool touches(Pt p, Pt q, double tol) {
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    return std::abs(dx) < tol && std::abs(dy) < tol && dist(p, q) < tol;
}

// One joinable entity as chaining sees it. Pieces name their entities by
// position in the input, so chaining never touches the entities' shared counts.
struct Piece {
    Pt head;                  // start of its first segment
    Pt tail;                  // end of its last segment
    std::uint32_t source;     // position of its entity in the input
    std::uint32_t first_seg;  // its stored segments start here
    std::uint32_t head_cell;  // the grid cells its ends lie in
    std::uint32_t tail_cell;
};

// The joinable pieces in input order. Arcs and polylines keep their segments
// in one shared buffer; a line, the common piece, is just its two ends, so
// chaining lines reads nothing beyond the pieces themselves.
struct Pieces {
    std::vector<Piece> list;
    std::vector<Seg> segs;

    std::size_t size() const { return list.size(); }
    const Piece& operator[](std::size_t i) const { return list[i]; }

    // The stored segments of piece i: none for a line.
    std::span<const Seg> stored_segs(std::size_t i) const {
        const std::size_t last = i + 1 < list.size() ? list[i + 1].first_seg : segs.size();
        return std::span<const Seg>(segs).subspan(list[i].first_seg, last - list[i].first_seg);
    }
    // Where piece i starts and ends when it runs backwards. Each is read off
    // a reversed segment, as the laid-out chain will hold it.
    Pt reversed_start(std::size_t i) const {
        const std::span<const Seg> stored = stored_segs(i);
        return stored.empty() ? list[i].tail : start(reversed(stored.back()));
    }
    Pt reversed_end(std::size_t i) const {
        const std::span<const Seg> stored = stored_segs(i);
        return stored.empty() ? list[i].head : end(reversed(stored.front()));
    }
};

// Refills pieces from ents (Lines, Arcs and open Polys of two or more
// vertices), keeping the buffers' memory.
void collect_pieces(const std::vector<EntityPtr>& ents, Pieces& pieces) {
    pieces.list.clear();
    pieces.segs.clear();
    pieces.list.reserve(ents.size());
    for (std::size_t k = 0; k < ents.size(); ++k) {
        const Entity* e = ents[k].get();
        if (e == nullptr) continue;
        const auto source = static_cast<std::uint32_t>(k);
        const auto first_seg = static_cast<std::uint32_t>(pieces.segs.size());
        if (const Line* line = e->as<Line>()) {
            pieces.list.push_back({line->p0, line->p1, source, first_seg, 0, 0});
            continue;
        }
        if (const Arc* arc = e->as<Arc>()) {
            pieces.segs.push_back(arc->seg());
        } else if (const Poly* poly = e->as<Poly>(); poly != nullptr && !poly->closed && poly->pts.size() >= 2) {
            const std::vector<Seg> own = poly->segs();
            pieces.segs.insert(pieces.segs.end(), own.begin(), own.end());
        } else {
            continue;
        }
        pieces.list.push_back({start(pieces.segs[first_seg]), end(pieces.segs.back()), source, first_seg, 0, 0});
    }
}

// The pieces by the grid cells their two ends fall in, in one flat table built
// once in linear time; taken pieces are only marked. Cells are several
// tolerances wide, so the neighbourhood of a chain end mostly lies in one cell,
// and a chain end that is a piece's end finds that cell without a search.
class EndGrid {
public:
    static constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

    // A point of a chain end, with the cell it lies in when that is known
    // (NONE when not).
    struct End {
        Pt at;
        std::uint32_t cell = NONE;
    };

    // Indexes pieces, all free, reusing the memory of the last index; records
    // in each piece the cells of its ends.
    void build(Pieces& pieces, double tol) {
        pieces_ = &pieces;
        tol_ = tol;
        cell_ = CELL_TOLERANCES * tol;
        free_.assign(pieces.size(), true);
        // At most three quarters full even when every end has a cell of its own.
        std::size_t capacity = 16;
        while (3 * capacity < 8 * pieces.size()) capacity *= 2;
        keys_.assign(capacity, EMPTY);
        // Count the pieces of each cell, give each cell its range of the
        // table in slot order, then fill the ranges in input order.
        starts_.assign(capacity + 1, 0);
        for (Piece& piece : pieces.list) {
            const std::uint64_t head_key = key_of(piece.head);
            const std::uint64_t tail_key = key_of(piece.tail);
            piece.head_cell = insert(head_key);
            piece.tail_cell = tail_key == head_key ? piece.head_cell : insert(tail_key);
            ++starts_[piece.head_cell + 1];
            if (piece.tail_cell != piece.head_cell) ++starts_[piece.tail_cell + 1];
        }
        for (std::size_t slot = 0; slot < capacity; ++slot) starts_[slot + 1] += starts_[slot];
        order_.resize(starts_[capacity]);
        // Each start serves as its cell's fill position, which leaves it at the
        // next cell's start; shifting them back restores the starts.
        for (std::uint32_t i = 0; i < pieces.size(); ++i) {
            const Piece& piece = pieces[i];
            order_[starts_[piece.head_cell]++] = i;
            if (piece.tail_cell != piece.head_cell) order_[starts_[piece.tail_cell]++] = i;
        }
        std::copy_backward(starts_.begin(), starts_.end() - 1, starts_.end());
        starts_[0] = 0;
    }

    bool is_free(std::size_t i) const { return free_[i]; }
    void take(std::size_t i) { free_[i] = false; }

    // The first free piece at index `from` or later with an end less than tol
    // from a or from b; NONE when there is none.
    std::uint32_t first_touching(std::uint32_t from, End a, End b) const {
        std::uint32_t best = NONE;
        auto scan_cell = [&](Pt p, std::uint32_t cell) {
            // Cells list their pieces in input order.
            const std::uint32_t* const cell_end = order_.data() + starts_[cell + 1];
            for (const std::uint32_t* k = std::lower_bound(order_.data() + starts_[cell], cell_end, from);
                 k != cell_end && *k < best; ++k) {
                const Piece& piece = (*pieces_)[*k];
                if (free_[*k] && (touches(p, piece.head, tol_) || touches(p, piece.tail, tol_))) best = *k;
            }
        };
        auto scan = [&](End e) {
            // Every cell that a point less than tol from p can fall in: such a
            // point lies strictly between p - tol and p + tol, and rounding
            // keeps that order, so the cells of those bounds enclose its cell.
            const std::int32_t x0 = cell_of(e.at.x - tol_);
            const std::int32_t x1 = cell_of(e.at.x + tol_);
            const std::int32_t y0 = cell_of(e.at.y - tol_);
            const std::int32_t y1 = cell_of(e.at.y + tol_);
            if (x0 == x1 && y0 == y1 && e.cell != NONE) return scan_cell(e.at, e.cell);
            for (std::int32_t x = x0; x <= x1; ++x) {
                for (std::int32_t y = y0; y <= y1; ++y) scan_cell(e.at, find(pack(x, y)));
            }
        };
        scan(b);
        scan(a);
        return best;
    }

private:
    static constexpr double CELL_TOLERANCES = 32.0;
    // Cell coordinates are clamped here (over 4e6 in at the default tolerance):
    // farther points share the border cells, which costs time but never misses
    // a neighbour.
    static constexpr double CELL_LIMIT = 1073741824.0;  // 2^30
    // No cell has this key: coordinates never reach -2^31.
    static constexpr std::uint64_t EMPTY = 0x8000000080000000ULL;

    std::int32_t cell_of(double v) const {
        const double q = std::floor(v / cell_);
        // Not a number only for an infinite tolerance (its window bounds divided
        // by an infinite cell; every finite point lies in cell 0 then) and for a
        // coordinate that is not a number, which joins nothing anyway. Not a
        // product with the reciprocal: for a tolerance near the smallest double
        // that overflows, and a window would span the whole grid.
        if (std::isnan(q)) return 0;
        return static_cast<std::int32_t>(std::clamp(q, -CELL_LIMIT, CELL_LIMIT));
    }
    static std::uint64_t pack(std::int32_t x, std::int32_t y) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    }
    std::uint64_t key_of(Pt p) const { return pack(cell_of(p.x), cell_of(p.y)); }

    // The slot holding key, or the empty slot where it would go; the range of
    // an empty slot is empty.
    std::uint32_t find(std::uint64_t key) const {
        std::uint64_t h = key * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 32;
        const std::size_t mask = keys_.size() - 1;
        for (std::size_t at = static_cast<std::size_t>(h) & mask;; at = (at + 1) & mask) {
            if (keys_[at] == key || keys_[at] == EMPTY) return static_cast<std::uint32_t>(at);
        }
    }
    std::uint32_t insert(std::uint64_t key) {
        const std::uint32_t slot = find(key);
        keys_[slot] = key;
        return slot;
    }

    const Pieces* pieces_ = nullptr;
    double tol_ = 0.0;
    double cell_ = 0.0;
    std::vector<bool> free_;
    std::vector<std::uint64_t> keys_;    // cell key of each slot; never full, so every search ends
    std::vector<std::uint32_t> starts_;  // slot s holds order_[starts_[s], starts_[s + 1])
    std::vector<std::uint32_t> order_;   // piece indices, cell after cell
};

// A growing chain as the pieces it is made of, each with the direction it
// runs in; its segments are laid out once, when it is complete. One chain is
// reused for all, so its buffers are allocated once.
struct Link {
    std::uint32_t piece;
    bool reversed;
};

struct Chain {
    std::vector<Link> front;           // put in front, in the order they came
    std::vector<Link> back;            // the first piece, then those appended
    std::vector<std::uint32_t> taken;  // every piece, in the order it was taken
    EndGrid::End head;                 // where the chain starts
    EndGrid::End tail;                 // where it ends

    void start(const Piece& first, std::uint32_t i) {
        front.clear();
        back.assign(1, {i, false});
        taken.assign(1, i);
        head = {first.head, first.head_cell};
        tail = {first.tail, first.tail_cell};
    }
};

// A chain end at p, which is the end `known` of a piece in cell `cell` when
// the two are the same point (a reversed arc may end a rounding step away).
EndGrid::End end_at(Pt p, Pt known, std::uint32_t cell) {
    return {p, p.x == known.x && p.y == known.y ? cell : EndGrid::NONE};
}

// Attaches piece i, which touches a chain end, by the first test that holds.
// A piece put in reversed runs backwards: its segments in reverse order, each
// reversed; the chain's new end is read off that reversed segment.
void attach(Chain& chain, const Pieces& pieces, std::uint32_t i, double tol) {
    const Piece& piece = pieces[i];
    chain.taken.push_back(i);
    if (touches(chain.tail.at, piece.head, tol)) {
        chain.back.push_back({i, false});
        chain.tail = {piece.tail, piece.tail_cell};
    } else if (touches(chain.tail.at, piece.tail, tol)) {
        chain.back.push_back({i, true});
        chain.tail = end_at(pieces.reversed_end(i), piece.head, piece.head_cell);
    } else if (touches(chain.head.at, piece.tail, tol)) {
        chain.front.push_back({i, false});
        chain.head = {piece.head, piece.head_cell};
    } else {  // its start at the chain's start
        chain.front.push_back({i, true});
        chain.head = end_at(pieces.reversed_start(i), piece.tail, piece.tail_cell);
    }
}

// Fills segs with the chain's segments in travel order, each line's start
// moved onto the end before it (arcs stay). A closed chain's last line also
// ends exactly on the first start, so the closing gap is absorbed rather than
// kept as an extra corner.
void lay_out(const Chain& chain, const Pieces& pieces, bool closed, std::vector<Seg>& segs) {
    segs.clear();
    auto lay = [&](const Link& link) {
        const std::span<const Seg> stored = pieces.stored_segs(link.piece);
        if (stored.empty()) {
            const Piece& line = pieces[link.piece];
            segs.push_back(link.reversed ? LineSeg{line.tail, line.head} : LineSeg{line.head, line.tail});
        } else if (!link.reversed) {
            segs.insert(segs.end(), stored.begin(), stored.end());
        } else {
            for (auto s = stored.rbegin(); s != stored.rend(); ++s) segs.push_back(reversed(*s));
        }
    };
    for (auto link = chain.front.rbegin(); link != chain.front.rend(); ++link) lay(*link);
    for (const Link& link : chain.back) lay(link);

    for (std::size_t i = 1; i < segs.size(); ++i) {
        LineSeg* line = std::get_if<LineSeg>(&segs[i]);
        const Pt prev_end = end(segs[i - 1]);
        if (line != nullptr && dist(line->p0, prev_end) > EPS) line->p0 = prev_end;
    }
    if (closed && segs.size() > 1) {
        if (LineSeg* last = std::get_if<LineSeg>(&segs.back())) last->p1 = start(segs.front());
    }
}

// The working memory of a join, kept per thread between calls: memory handed
// back to the system after one join comes back as fresh pages in the next,
// and on large drawings faulting those in costs more than the join itself.
struct Workspace {
    Pieces pieces;
    EndGrid grid;
    Chain chain;
    std::vector<Seg> segs;                   // the chain being laid out
    std::vector<std::uint32_t> consumed_at;  // each piece's place in the consumed list, or NONE
};

// Past this many pieces the memory is released after the join instead.
constexpr std::size_t KEPT_PIECES = 1 << 16;

}  // namespace

JoinResult join_entities(const std::vector<EntityPtr>& ents, double tol) {
    thread_local Workspace workspace;
    JoinResult out;
    const Pieces& pieces = workspace.pieces;
    EndGrid& grid = workspace.grid;
    Chain& chain = workspace.chain;
    collect_pieces(ents, workspace.pieces);
    // No distance is below a tolerance of 0 or less (or not a number).
    const bool can_touch = tol > 0;
    grid.build(workspace.pieces, can_touch ? tol : 1.0);
    workspace.consumed_at.assign(pieces.size(), EndGrid::NONE);
    std::uint32_t consumed = 0;

    for (std::uint32_t first = 0; first < pieces.size(); ++first) {
        if (!grid.is_free(first)) continue;
        grid.take(first);
        chain.start(pieces[first], first);

        // One pass takes, in input order, every free piece that touches the
        // chain's ends as they stand when the scan reaches it; passes repeat
        // while one of them grew the chain.
        for (bool grew = can_touch; grew;) {
            grew = false;
            for (std::uint32_t next = grid.first_touching(0, chain.head, chain.tail); next != EndGrid::NONE;
                 next = grid.first_touching(next + 1, chain.head, chain.tail)) {
                attach(chain, pieces, next, tol);
                grid.take(next);
                grew = true;
            }
        }

        const bool closed = touches(chain.head.at, chain.tail.at, tol);
        // A lone piece stays unless it is a polyline closing on itself: a lone
        // line or arc would become a polyline of one vertex.
        if (chain.taken.size() == 1 && !(closed && pieces.stored_segs(first).size() > 1)) continue;
        lay_out(chain, pieces, closed, workspace.segs);
        out.result.push_back(Poly::from_segs(workspace.segs, closed, ents[pieces[first].source]->layer));
        for (std::uint32_t i : chain.taken) workspace.consumed_at[i] = consumed++;
    }
    // Copied in input order, the order the entities most likely lie in memory.
    out.consumed.resize(consumed);
    for (std::uint32_t i = 0; i < pieces.size(); ++i) {
        if (workspace.consumed_at[i] != EndGrid::NONE) out.consumed[workspace.consumed_at[i]] = ents[pieces[i].source];
    }
    if (pieces.size() > KEPT_PIECES) workspace = Workspace{};
    return out;
}

}  // namespace zorncad::geom

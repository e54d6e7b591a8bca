#include "zorncad/geom/join.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include "zorncad/geom/entity_arc.h"
#include "zorncad/geom/entity_line.h"

namespace zorncad::geom {

namespace {

// The joinable pieces in input order, their segments in one buffer. Pieces
// name their entities by position in the input, so chaining never touches the
// entities' shared counts.
struct Pieces {
    std::vector<std::size_t> source;     // position of each piece's entity in the input
    std::vector<Seg> segs;               // piece after piece
    std::vector<std::size_t> seg_begin;  // piece i: segs[seg_begin[i], seg_begin[i + 1])
    std::vector<Pt> heads;               // start of each piece's first segment
    std::vector<Pt> tails;               // end of each piece's last segment

    std::size_t size() const { return source.size(); }
    auto segs_begin(std::size_t i) const { return segs.begin() + static_cast<std::ptrdiff_t>(seg_begin[i]); }
    auto segs_end(std::size_t i) const { return segs.begin() + static_cast<std::ptrdiff_t>(seg_begin[i + 1]); }
    std::size_t seg_count(std::size_t i) const { return seg_begin[i + 1] - seg_begin[i]; }
};

Pieces collect_pieces(const std::vector<EntityPtr>& ents) {
    Pieces pieces;
    // Most pieces are single lines or arcs: one segment each.
    pieces.source.reserve(ents.size());
    pieces.segs.reserve(ents.size());
    pieces.seg_begin.reserve(ents.size() + 1);
    pieces.heads.reserve(ents.size());
    pieces.tails.reserve(ents.size());
    pieces.seg_begin.push_back(0);
    for (std::size_t k = 0; k < ents.size(); ++k) {
        const EntityPtr& e = ents[k];
        if (e == nullptr) continue;
        const Poly* poly = e->as<Poly>();
        // A polyline without a segment has no ends to chain by.
        const bool open_poly = poly != nullptr && !poly->closed && poly->pts.size() >= 2;
        if (!(e->is<Line>() || e->is<Arc>() || open_poly)) continue;
        std::vector<Seg> segs = e->all_segs();
        if (segs.empty()) continue;
        pieces.source.push_back(k);
        pieces.heads.push_back(start(segs.front()));
        pieces.tails.push_back(end(segs.back()));
        pieces.segs.insert(pieces.segs.end(), segs.begin(), segs.end());
        pieces.seg_begin.push_back(pieces.segs.size());
    }
    return pieces;
}

// The pieces by the grid cells their two ends fall in, in one flat table
// built once; taken pieces are only marked. Cells are several tolerances wide,
// so the neighbourhood of a chain end mostly lies in one cell, and the table
// stays small (16 bytes a cell).
class EndGrid {
public:
    EndGrid(const Pieces& pieces, double tol)
        : pieces_(pieces), tol_(tol), cell_(CELL_TOLERANCES * tol), free_(pieces.size(), true) {
        std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;  // (cell, piece)
        entries.reserve(2 * pieces.size());
        for (std::uint32_t i = 0; i < pieces.size(); ++i) {
            const std::uint64_t h = key_of(pieces.heads[i]);
            const std::uint64_t t = key_of(pieces.tails[i]);
            entries.emplace_back(h, i);
            if (t != h) entries.emplace_back(t, i);
        }
        // By cell, and within a cell by input order.
        std::sort(entries.begin(), entries.end());
        std::size_t cells = 0;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            if (k == 0 || entries[k].first != entries[k - 1].first) ++cells;
        }
        std::size_t capacity = 16;
        while (capacity < 2 * cells) capacity *= 2;
        slots_.resize(capacity);
        order_.reserve(entries.size());
        for (const auto& [key, piece] : entries) {
            const auto next = static_cast<std::uint32_t>(order_.size());
            Slot& slot = probe(key);
            if (slot.end == 0) slot = Slot{key, next, next};
            order_.push_back(piece);
            slot.end = next + 1;
        }
    }

    bool is_free(std::size_t i) const { return free_[i]; }
    void take(std::size_t i) { free_[i] = false; }

    // The first free piece at index `from` or later with an end less than tol
    // from a or from b.
    std::optional<std::size_t> first_touching(std::size_t from, Pt a, Pt b) const {
        std::optional<std::size_t> best;
        auto scan = [&](Pt p) {
            // Every cell that a point less than tol from p can fall in; the
            // bounds step one unit outward so rounding cannot narrow the range.
            constexpr double inf = std::numeric_limits<double>::infinity();
            const std::int32_t x0 = cell_of(std::nextafter(p.x - tol_, -inf));
            const std::int32_t x1 = cell_of(std::nextafter(p.x + tol_, inf));
            const std::int32_t y0 = cell_of(std::nextafter(p.y - tol_, -inf));
            const std::int32_t y1 = cell_of(std::nextafter(p.y + tol_, inf));
            for (std::int32_t x = x0; x <= x1; ++x) {
                for (std::int32_t y = y0; y <= y1; ++y) {
                    const Slot& slot = probe(pack(x, y));
                    for (std::uint32_t k = slot.begin; k < slot.end; ++k) {
                        const std::size_t i = order_[k];
                        if (best && i >= *best) break;  // cells list pieces in input order
                        if (i < from || !free_[i]) continue;
                        if (dist(p, pieces_.heads[i]) < tol_ || dist(p, pieces_.tails[i]) < tol_) best = i;
                    }
                }
            }
        };
        scan(b);
        scan(a);
        return best;
    }

private:
    // One cell of the open-addressing table: its pieces are order_[begin, end);
    // an empty slot has end 0 (a filled one holds at least one piece).
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

    static constexpr double CELL_TOLERANCES = 32.0;
    // Cell coordinates are clamped here (over 4e6 in at the default tolerance):
    // farther points share the border cells, which costs time but never misses
    // a neighbour.
    static constexpr double CELL_LIMIT = 1073741824.0;  // 2^30

    std::int32_t cell_of(double v) const {
        const double q = std::floor(v / cell_);
        // Not a number only for an infinite tolerance (its window bounds divided
        // by an infinite cell; every finite point lies in cell 0 then) and for a
        // coordinate that is not a number, which joins nothing anyway.
        if (std::isnan(q)) return 0;
        return static_cast<std::int32_t>(std::clamp(q, -CELL_LIMIT, CELL_LIMIT));
    }
    static std::uint64_t pack(std::int32_t x, std::int32_t y) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    }
    std::uint64_t key_of(Pt p) const { return pack(cell_of(p.x), cell_of(p.y)); }

    // The slot holding key, or the empty slot where it would go.
    const Slot& probe(std::uint64_t key) const {
        std::uint64_t h = key * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 32;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = static_cast<std::size_t>(h) & mask;; at = (at + 1) & mask) {
            if (slots_[at].end == 0 || slots_[at].key == key) return slots_[at];
        }
    }
    Slot& probe(std::uint64_t key) { return const_cast<Slot&>(std::as_const(*this).probe(key)); }

    const Pieces& pieces_;
    double tol_;
    double cell_;
    std::vector<bool> free_;
    std::vector<Slot> slots_;           // at most half full, so every probe ends
    std::vector<std::uint32_t> order_;  // piece indices, cell after cell
};

// A growing chain as the pieces it is made of, each with the direction it
// runs in; its segments are laid out once, when it is complete.
struct Link {
    std::size_t piece;
    bool reversed;
};

struct Chain {
    std::vector<Link> front;  // put in front, in the order they came
    std::vector<Link> back;   // the first piece, then those appended
    Pt head;                  // where the chain starts
    Pt tail;                  // where it ends
};

// Attaches piece i, which touches a chain end, by the first test that holds.
// A piece put in reversed runs backwards: its segments in reverse order, each
// reversed; the chain's new end is read off that reversed segment.
void attach(Chain& chain, const Pieces& pieces, std::size_t i, double tol) {
    if (dist(chain.tail, pieces.heads[i]) < tol) {
        chain.back.push_back({i, false});
        chain.tail = pieces.tails[i];
    } else if (dist(chain.tail, pieces.tails[i]) < tol) {
        chain.back.push_back({i, true});
        chain.tail = end(reversed(*pieces.segs_begin(i)));
    } else if (dist(chain.head, pieces.tails[i]) < tol) {
        chain.front.push_back({i, false});
        chain.head = pieces.heads[i];
    } else {  // its start at the chain's start
        chain.front.push_back({i, true});
        chain.head = start(reversed(*(pieces.segs_end(i) - 1)));
    }
}

// The chain's segments in travel order, each line's start moved onto the end
// before it (arcs stay). A closed chain's last line also ends exactly on the
// first start, so the closing gap is absorbed rather than kept as an extra corner.
std::vector<Seg> laid_out(const Chain& chain, const Pieces& pieces, bool closed) {
    std::vector<Seg> segs;
    auto lay = [&](const Link& link) {
        if (!link.reversed) {
            segs.insert(segs.end(), pieces.segs_begin(link.piece), pieces.segs_end(link.piece));
            return;
        }
        for (auto s = pieces.segs_end(link.piece); s != pieces.segs_begin(link.piece);) segs.push_back(reversed(*--s));
    };
    std::size_t count = 0;
    for (const std::vector<Link>* side : {&chain.front, &chain.back}) {
        for (const Link& link : *side) count += pieces.seg_count(link.piece);
    }
    segs.reserve(count);
    for (auto link = chain.front.rbegin(); link != chain.front.rend(); ++link) lay(*link);
    for (const Link& link : chain.back) lay(link);

    for (std::size_t i = 1; i < segs.size(); ++i) {
        LineSeg* line = std::get_if<LineSeg>(&segs[i]);
        const Pt prev_end = end(segs[i - 1]);
        if (line != nullptr && dist(line->p0, prev_end) > 1e-9) line->p0 = prev_end;
    }
    if (closed && segs.size() > 1) {
        if (LineSeg* last = std::get_if<LineSeg>(&segs.back())) last->p1 = start(segs.front());
    }
    return segs;
}

}  // namespace

JoinResult join_entities(const std::vector<EntityPtr>& ents, double tol) {
    JoinResult out;
    const Pieces pieces = collect_pieces(ents);
    if (pieces.source.empty()) return out;
    // No distance is below a tolerance of 0 or less (or not a number).
    const bool can_touch = tol > 0;
    EndGrid grid(pieces, can_touch ? tol : 1.0);
    out.consumed.reserve(pieces.size());

    for (std::size_t first = 0; first < pieces.size(); ++first) {
        if (!grid.is_free(first)) continue;
        grid.take(first);
        Chain chain{{}, {{first, false}}, pieces.heads[first], pieces.tails[first]};
        std::vector<std::size_t> members{first};

        // One pass takes, in input order, every free piece that touches the
        // chain's ends as they stand when the scan reaches it; passes repeat
        // while one of them grew the chain.
        for (bool grew = can_touch; grew;) {
            grew = false;
            std::size_t from = 0;
            while (auto next = grid.first_touching(from, chain.head, chain.tail)) {
                attach(chain, pieces, *next, tol);
                grid.take(*next);
                members.push_back(*next);
                from = *next + 1;
                grew = true;
            }
        }

        const bool closed = dist(chain.head, chain.tail) < tol;
        // A lone piece stays unless it is a polyline closing on itself: a lone
        // line or arc would become a polyline of one vertex.
        if (members.size() == 1 && !(closed && pieces.seg_count(first) > 1)) continue;
        out.result.push_back(Poly::from_segs(laid_out(chain, pieces, closed), closed, ents[pieces.source[first]]->layer));
        for (std::size_t member : members) out.consumed.push_back(ents[pieces.source[member]]);
    }
    return out;
}

}  // namespace zorncad::geom

#include "geom/regions/cut_sides.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <span>
#include <thread>

#include "base/numbers.h"
#include "geos/geos.h"
#include "geos/ops.h"
#include "geom/core/paths.h"
#include "geom/entities/entity_text.h"
#include "geom/entities/marking_layers.h"
#include "geom/entities/side_layers.h"
#include "geom/regions/burnt_steel.h"
#include "geom/regions/contour_copies.h"
#include "geom/regions/even_odd.h"
#include "geom/regions/even_odd_nesting.h"
#include "geom/regions/fill_tiles.h"
#include "geom/regions/joined_islands.h"
#include "geom/regions/kerf_inset.h"
#include "geom/regions/loose_loops.h"
#include "geom/regions/outline_nesting.h"
#include "geom/regions/ring_measures.h"

namespace zorncad::geom {

namespace {

// Entities between two looks at the job's cancel.
constexpr std::size_t CANCEL_LOOK_EVERY = 256;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A contour's side as the user gave it: set on its entity (Own), or carried
// by its layer's name or by the loose pieces it is joined from.
enum class Given : std::uint8_t {
    None,
    OwnOutside,
    OwnInside,
    OwnOnline,
    CarriedOutside,
    CarriedInside,
    CarriedOnline
};

bool is_own(Given g) { return g == Given::OwnOutside || g == Given::OwnInside || g == Given::OwnOnline; }
bool is_online(Given g) { return g == Given::OwnOnline || g == Given::CarriedOnline; }
// +1 for outside, -1 for inside: a side that frames the contours inside it.
int frame_sign(Given g) {
    if (g == Given::OwnOutside || g == Given::CarriedOutside) return 1;
    if (g == Given::OwnInside || g == Given::CarriedInside) return -1;
    return 0;
}

// "outside", "inside" or "online" as given on an entity or by a layer.
Given given_side(std::string_view side, bool own) {
    if (side == "outside") return own ? Given::OwnOutside : Given::CarriedOutside;
    if (side == "inside") return own ? Given::OwnInside : Given::CarriedInside;
    if (side == "online") return own ? Given::OwnOnline : Given::CarriedOnline;
    return Given::None;
}

std::string_view side_text(Given g) {
    if (frame_sign(g) > 0) return "outside";
    if (frame_sign(g) < 0) return "inside";
    return is_online(g) ? "online" : "";
}

// The same side, carried: by a loop of the piece that was given it.
Given carried(Given g) { return is_own(g) ? given_side(side_text(g), false) : g; }

CutClass carried_class(Given g) {
    if (is_online(g)) return CutClass::CarriedOnline;
    return frame_sign(g) > 0 ? CutClass::CarriedOutside : CutClass::CarriedInside;
}

// The closed paths that take part in the depth count, with the place and
// given side of each. Most bound a valid polygon and are kept as their ring
// alone; those that cross themselves as the pieces cut of them (odd_pieces),
// GEOS areas.
struct Contours {
    NestingOutlines outlines;
    std::vector<std::uint32_t> slots;  // place of each in PathClasses::classes
    std::vector<std::uint32_t> owners;  // position of the entity
    std::vector<Given> given;
    bool any_set = false;

    std::size_t size() const { return slots.size(); }

    void add(std::uint32_t slot, std::vector<Pt> ring, double area, std::optional<geos::PreparedGeometry> area_geom,
             std::uint32_t owner, Given side) {
        any_set = any_set || frame_sign(side) != 0;
        outlines.add(std::move(ring), area, std::move(area_geom));
        slots.push_back(slot);
        owners.push_back(owner);
        given.push_back(side);
    }

    // Moves contour i of other to the end of this list.
    void take(Contours& other, std::size_t i, std::uint32_t slot_base = 0, std::uint32_t owner_base = 0) {
        any_set = any_set || frame_sign(other.given[i]) != 0;
        outlines.take(other.outlines, i);
        slots.push_back(slot_base + other.slots[i]);
        owners.push_back(owner_base + other.owners[i]);
        given.push_back(other.given[i]);
    }
};

bool all_finite(const std::vector<Pt>& pts) {
    return std::all_of(pts.begin(), pts.end(), [](Pt p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// The owner and given side of a contour being added.
struct ContourOf {
    std::uint32_t owner;
    Given side;
};

// Adds the contour through pts (a closed outline, flattened) and answers
// Outside until the depth count settles its side; or TooSmall when it holds
// less than least_cut_area, a speck, and Tangled when it crosses itself too
// often to cut: the engine leaves both out too.
CutClass add_ring(Contours& contours, std::uint32_t slot, std::vector<Pt> pts, ContourOf of) {
    // The ring as a polygon would hold it, closed: a loop of loose pieces
    // comes without its closing point, and three lines make a triangle.
    if (pts.size() >= 3 && pts.back() != pts.front()) pts.push_back(pts.front());
    if (pts.size() < 4) return CutClass::TooSmall;
    if (all_finite(pts)) {
        // Its area taken before repeated points go, as GEOS takes it.
        const double area = ring_area(pts);
        pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
        if (pts.size() >= 4 && ring_is_simple(pts)) {
            if (area < least_cut_area()) return CutClass::TooSmall;
            contours.add(slot, std::move(pts), area, std::nullopt, of.owner, of.side);
            return CutClass::Outside;
        }
    }
    try {
        geos::Geometry poly = geos::polygon(pts);
        if (!poly.is_valid()) {
            // The area it cuts: the pieces the engine cuts of it; nothing
            // when it is too tangled to cut.
            std::optional<geos::Geometry> pieces = odd_pieces_area(pts, LOOSE_JOIN_TOL);
            if (!pieces) return CutClass::Tangled;
            poly = std::move(*pieces);
        }
        const double area = poly.area();
        if (poly.is_empty() || area < least_cut_area()) return CutClass::TooSmall;
        if (poly.type() == geos::GeomType::Polygon && poly.num_holes() == 0)
            if (std::optional<PartRing> ring = part_ring(poly.exterior(), 0)) {
                contours.add(slot, std::move(ring->coords), area, std::nullopt, of.owner, of.side);
                return CutClass::Outside;
            }
        // The outline as drawn stays beside its pieces: a copy of it is told by it.
        contours.add(slot, std::move(pts), area, geos::PreparedGeometry(std::move(poly)), of.owner, of.side);
        return CutClass::Outside;
    } catch (const geos::GeosError&) {
        return CutClass::TooSmall;
    }
}

// Adds the contour of one closed path, as add_ring.
CutClass add_contour(Contours& contours, std::uint32_t slot, const Path& path, ContourOf of) {
    return add_ring(contours, slot, flatten_segs(path.segs, CUT_CHORD_TOL), of);
}

// Work on items 0..count-1 cut into stretches of at least min_items, run on
// threads of their own: work(begin, end, k) for stretch k of the
// stretches() it returns. The calling thread takes the first stretch.
constexpr unsigned MAX_THREADS = 8;

template <class Work>
std::size_t on_threads(std::size_t count, std::size_t min_items, const Work& work) {
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, MAX_THREADS);
    const std::size_t stretches = std::clamp<std::size_t>(count / min_items, 1, threads);
    const auto run = [&](std::size_t k) { work(count * k / stretches, count * (k + 1) / stretches, k); };
    // The helpers stop at the cancel of the job that started them.
    const base::Progress* job = geos::stopping_progress();
    const auto run_for_job = [&](std::size_t k) {
        const geos::StopWhenCancelled stop(job);
        run(k);
    };
    std::vector<std::jthread> workers;
    for (std::size_t k = 1; k < stretches; ++k) workers.emplace_back(run_for_job, k);
    run(0);
    return stretches;
}

// The nearest contour around one whose side the user set, and how many
// steps out it lies.
struct Frame {
    std::size_t anchor;
    std::size_t steps;
};

// The sides of the contours. A contour given outside or inside (on its
// entity, by its layer or by its pieces), which lies in no other contour of
// that entity, keeps that side: the user set it. Every contour inside such a
// one alternates from it, one turn per step out, so the holes of a plate set
// to outside stay holes, and the counters of letters set to inside stay
// islands. A contour given on-line is cut on its line and frames nothing:
// its holes stay holes. Contours framed by no given side go by the parity of
// their depth.
void settle_sides(const Contours& contours, const OutlineNesting& nesting, std::vector<CutClass>& classes) {
    const std::size_t n = contours.size();
    std::vector<std::optional<Frame>> frame(n);
    std::vector<char> anchor(n, 0), done(n, 0);
    std::vector<std::size_t> path;
    // Each contour after the contours around it: its parent is larger.
    for (std::size_t i = 0; i < n && contours.any_set; ++i) {
        for (std::size_t k = i; !done[k] && path.size() <= n;) {
            path.push_back(k);
            if (!nesting.parent[k]) break;
            k = *nesting.parent[k];
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            const std::size_t k = *it;
            if (const std::optional<std::size_t> p = nesting.parent[k]; p && done[*p]) {
                if (anchor[*p]) frame[k] = Frame{*p, 1};
                else if (frame[*p]) frame[k] = Frame{frame[*p]->anchor, frame[*p]->steps + 1};
            }
            anchor[k] = frame_sign(contours.given[k]) != 0 &&
                        !(frame[k] && contours.owners[frame[k]->anchor] == contours.owners[k]);
            done[k] = 1;
        }
        path.clear();
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Given given = contours.given[i];
        CutClass c = CutClass::Outside;
        if (anchor[i] || is_online(given)) {
            c = is_own(given) ? CutClass::Explicit : carried_class(given);
        } else if (frame[i]) {
            const bool outside = (frame_sign(contours.given[frame[i]->anchor]) > 0) == (frame[i]->steps % 2 == 0);
            c = outside ? CutClass::FramedOutside : CutClass::FramedInside;
        } else if (const std::optional<int> depth = nesting.depth[i]; depth && *depth % 2 == 1) {
            c = CutClass::Inside;
        }
        classes[contours.slots[i]] = c;
    }
}

// Whether a contour's settled class cuts it on its inner side.
bool cut_inside(CutClass c, Given given) {
    return c == CutClass::Inside || c == CutClass::FramedInside || c == CutClass::CarriedInside ||
           (c == CutClass::Explicit && given == Given::OwnInside);
}

// The polygon a contour bounds: its repaired area, or its ring.
geos::Geometry contour_polygon(const NestingOutlines& outlines, std::size_t i) {
    if (outlines.repaired[i]) return outlines.repaired[i]->geometry().clone();
    return geos::polygon(outlines.rings[i].coords);
}

// Contours tested for the kerf on one thread at the least: each test is a buffer.
constexpr std::size_t MIN_KERF_TESTS = 2048;

// The contours cut inside that leave the torch no line half a kerf in are
// not cut, as the cutting engine's plan leaves them (narrower_than_kerf):
// their class becomes TooNarrow. One the geometry library cannot offset is
// cut, as the engine tries to.
void leave_out_narrow(const Contours& contours, double kerf, std::vector<CutClass>& classes) {
    std::vector<std::size_t> inside;
    for (std::size_t i = 0; i < contours.size(); ++i)
        if (cut_inside(classes[contours.slots[i]], contours.given[i])) inside.push_back(i);
    std::vector<char> narrow(inside.size(), 0);
    std::vector<std::exception_ptr> failures(MAX_THREADS);
    on_threads(inside.size(), MIN_KERF_TESTS, [&](std::size_t begin, std::size_t end, std::size_t k) {
        try {
            for (std::size_t j = begin; j < end; ++j) {
                if (j % CANCEL_LOOK_EVERY == 0) geos::stop_if_cancelled();
                try {
                    narrow[j] = narrower_than_kerf(contour_polygon(contours.outlines, inside[j]), kerf) ? 1 : 0;
                } catch (const geos::GeosError&) {
                    narrow[j] = 0;
                }
            }
        } catch (...) {
            failures[k] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    for (std::size_t j = 0; j < inside.size(); ++j)
        if (narrow[j] != 0) classes[contours.slots[inside[j]]] = CutClass::TooNarrow;
}

// Whether a contour's settled class cuts it on its outer side.
bool cut_outside(CutClass c, Given given) {
    return c == CutClass::Outside || c == CutClass::FramedOutside || c == CutClass::CarriedOutside ||
           (c == CutClass::Explicit && given == Given::OwnOutside);
}

// The parts and islands the kerf burns away beside other steel are not
// cut, as the cutting engine's plan leaves them (burnt_beside_steel_pieces):
// their class becomes BurntAway.
void leave_out_burnt_steel(const Contours& contours, const OutlineNesting& nesting, double kerf,
                           std::vector<CutClass>& classes) {
    NestedOutlines outlines{.parent = nesting.parent,
                            .depth = nesting.depth,
                            .polygon = [&contours](std::size_t i) { return contour_polygon(contours.outlines, i); }};
    for (std::size_t i = 0; i < contours.size(); ++i) {
        const CutClass settled = classes[contours.slots[i]];
        outlines.cut_outside.push_back(cut_outside(settled, contours.given[i]) ? 1 : 0);
        outlines.cut_inside.push_back(cut_inside(settled, contours.given[i]) || settled == CutClass::TooNarrow ? 1 : 0);
        outlines.boxes.push_back(contours.outlines.box(i));
    }
    const std::vector<char> burnt = burnt_beside_steel_pieces(outlines, kerf);
    for (std::size_t i = 0; i < contours.size(); ++i)
        if (burnt[i] != 0) classes[contours.slots[i]] = CutClass::BurntAway;
}

// A hole cut inside whose islands the drawing joins to the steel round it,
// closer than the kerf to it all round (joined_closer_than_kerf), is not cut,
// nor are they, as the cutting engine's plan leaves them. Islands the kerf
// burns away (BurntAway by now) are none of them: the hole's pass burns them.
void leave_out_joined_windows(const Contours& contours, const OutlineNesting& nesting, double kerf,
                              std::vector<CutClass>& classes) {
    std::vector<std::vector<std::size_t>> islands(contours.size());
    for (std::size_t i = 0; i < contours.size(); ++i) {
        const std::optional<std::size_t> hole = nesting.parent[i];
        if (hole && nesting.depth[i] && *nesting.depth[i] % 2 == 0 &&
            cut_outside(classes[contours.slots[i]], contours.given[i]))
            islands[*hole].push_back(i);
    }
    for (std::size_t h = 0; h < contours.size(); ++h) {
        if (islands[h].empty() || !cut_inside(classes[contours.slots[h]], contours.given[h])) continue;
        std::vector<geos::Geometry> steel;
        for (std::size_t i : islands[h]) steel.push_back(contour_polygon(contours.outlines, i));
        if (!joined_closer_than_kerf(contour_polygon(contours.outlines, h), steel, kerf)) continue;
        classes[contours.slots[h]] = CutClass::TooNarrow;
        for (std::size_t i : islands[h]) classes[contours.slots[i]] = CutClass::BurntAway;
    }
}

// The classes of the paths of a stretch of entities, with slots counted
// from its first path, and the contours among them.
// An open path that may close a loop with others: where its class lies, and
// which path of which entity it is.
struct LooseRef {
    std::uint32_t slot;
    std::uint32_t entity;
    std::uint32_t path;
    Given side;  // as given on its entity or by its layer
};

struct Chunk {
    std::vector<std::uint32_t> counts;  // paths per entity; its contours' owners count from its first entity
    std::vector<CutClass> classes;
    Contours contours;
    std::vector<LoosePiece> loose;  // the open paths cut on their line unless they close a loop
    std::vector<LooseRef> loose_refs;
    std::vector<std::uint32_t> self_closed;  // open paths cut as the loop they close alone
    std::exception_ptr failure;
};

// What an entity gives each of its paths.
struct EntitySide {
    bool explicit_side;  // a side of its own, copied to its entries unchanged
    bool online_layer;   // a marking, drill or given mark layer: cut on the line
    Given given;         // its own side, else the side its layer's name carries
};

EntitySide entity_side(const Entity& e, const std::set<std::string>& mark_layers) {
    EntitySide side{!e.cut.empty() && e.cut != "auto",
                    mark_layers.count(upper(e.layer)) > 0 || is_marking_layer(e.layer) || is_drill_layer(e.layer),
                    Given::None};
    if (side.explicit_side) side.given = given_side(e.cut, true);
    else if (const std::optional<std::string_view> layer_side = side_of_layer(e.layer))
        side.given = given_side(*layer_side, false);
    return side;
}

// Whether an open path ends where it began, within the join tolerance: a
// closed outline not marked closed, as the cutting engine reads it, so that
// copies of it stacked are copies of one contour, not a knot of loose ends.
// A line that short is a speck to the engine, not a piece whose two ends
// would make a knot of the joint it lies at.
bool ends_where_it_began(const Path& path) {
    if (path.segs.empty()) return false;
    const Pt a = start(path.segs.front()), b = end(path.segs.back());
    return std::hypot(b.x - a.x, b.y - a.y) <= LOOSE_JOIN_TOL;
}

// The class of one path, before the depth count settles a contour's: a
// closed path goes into the count with the side it is given (a plate on the
// line too: its holes are holes all the same), an open one may close a loop
// with others. A speck is left out whatever side it is given: nothing cuts it.
CutClass classify_path(const Path& path, LooseRef ref, const EntitySide& side, Chunk& out) {
    if (side.online_layer || (side.explicit_side && side.given == Given::None))
        return side.explicit_side ? CutClass::Explicit : CutClass::Online;
    if (!path.closed && ends_where_it_began(path)) {
        // Its last point stands for the first and is left out, as the engine
        // leaves it out: kept, the edge closing the ring from it could cross
        // the edge leaving the first point where the engine's ring does not.
        std::vector<Pt> ring = flatten_segs(path.segs, CUT_CHORD_TOL);
        ring.pop_back();
        const CutClass added = add_ring(out.contours, ref.slot, std::move(ring), {ref.entity, side.given});
        if (added == CutClass::Outside) out.self_closed.push_back(ref.slot);
        return added;
    }
    if (!path.closed) {
        if (!path.segs.empty()) {
            out.loose.push_back(loose_piece(path.segs));
            out.loose_refs.push_back(ref);
        }
        return side.explicit_side ? CutClass::Explicit : CutClass::Online;
    }
    return add_contour(out.contours, ref.slot, path, {ref.entity, side.given});
}

void classify_chunk(std::span<const EntityPtr> ents, const std::set<std::string>& mark_layers, Chunk& out) noexcept {
    try {
        for (std::size_t i = 0; i < ents.size(); ++i) {
            if (i % CANCEL_LOOK_EVERY == 0) geos::stop_if_cancelled();
            const EntityPtr& e = ents[i];
            const std::size_t before = out.classes.size();
            if (e && is_uncut_layer(e->layer)) {
                out.classes.insert(out.classes.end(), e->paths().size(), CutClass::Uncut);
            } else if (e) {
                const EntitySide side = entity_side(*e, mark_layers);
                const auto owner = static_cast<std::uint32_t>(out.counts.size());
                const std::vector<Path> paths = e->paths();
                for (std::uint32_t k = 0; k < paths.size(); ++k) {
                    const auto slot = static_cast<std::uint32_t>(out.classes.size());
                    out.classes.push_back(classify_path(paths[k], {slot, owner, k, side.given}, side, out));
                }
            }
            out.counts.push_back(static_cast<std::uint32_t>(out.classes.size() - before));
        }
    } catch (...) {
        out.failure = std::current_exception();
    }
}

// Stretches of entities classified on threads of their own: flattening and
// checking the contours is most of the work, and each stands alone.
constexpr std::size_t MIN_CHUNK_ENTITIES = 8192;

std::vector<Chunk> classify_chunks(const std::vector<EntityPtr>& ents, const std::set<std::string>& mark_layers) {
    // Text outlines are laid out on first use and kept in the entity: lay
    // them out here, so that the threads only read them.
    for (const EntityPtr& e : ents)
        if (e && e->type() == Text::TYPE) e->paths();
    std::vector<Chunk> chunks(MAX_THREADS);
    const std::size_t count = on_threads(ents.size(), MIN_CHUNK_ENTITIES, [&](std::size_t begin, std::size_t end, std::size_t k) {
        classify_chunk(std::span<const EntityPtr>(ents.data() + begin, end - begin), mark_layers, chunks[k]);
    });
    chunks.resize(count);
    for (const Chunk& chunk : chunks)
        if (chunk.failure) std::rethrow_exception(chunk.failure);
    return chunks;
}

// Appends a piece's flattened points to an outline in travel order; each
// joint keeps the point the outline arrived at.
void append_piece(std::vector<Pt>& outline, const Path& piece, bool reversed, double tol) {
    std::vector<Pt> pts = flatten_segs(piece.segs, tol);
    if (reversed) std::reverse(pts.begin(), pts.end());
    outline.insert(outline.end(), pts.begin() + (outline.empty() || pts.empty() ? 0 : 1), pts.end());
}

// The outline of a loop of open paths, flattened, in travel order. Where
// its ends meet, the last point stands for the first and is left out, as
// the engine leaves it out: kept, the closing edge from it back to the first
// point could cross the edge leaving the first, and the outline would cross
// itself where the engine's does not.
std::vector<Pt> loop_points(const std::vector<EntityPtr>& ents, const std::vector<LooseRef>& refs, const LooseLoop& loop) {
    std::vector<Pt> pts;
    for (const LooseLoop::Member& m : loop.members) {
        const LooseRef& ref = refs[m.piece];
        append_piece(pts, ents[ref.entity]->paths()[ref.path], m.reversed, CUT_CHORD_TOL);
    }
    if (!loop.across_gap && pts.size() > 1) pts.pop_back();
    return pts;  // closed back to its first point as a contour is
}

// The side a loop's pieces carry: the side given to most of its length
// among the pieces given one (on a tie, the first of them); a note for the
// user when they disagree.
Given loop_side(const LooseLoop& loop, const std::vector<LoosePiece>& pieces, const std::vector<LooseRef>& refs,
                std::vector<std::string>& notes) {
    std::vector<std::pair<Given, double>> lengths;  // in the order the sides first come
    for (const LooseLoop::Member& m : loop.members) {
        const Given side = carried(refs[m.piece].side);
        if (side == Given::None) continue;
        auto it = std::find_if(lengths.begin(), lengths.end(), [side](const auto& l) { return l.first == side; });
        if (it == lengths.end()) it = lengths.insert(lengths.end(), {side, 0.0});
        it->second += pieces[m.piece].length;
    }
    if (lengths.empty()) return Given::None;
    const auto won = std::max_element(lengths.begin(), lengths.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    if (lengths.size() > 1) {
        std::string sides;
        for (const auto& [side, length] : lengths)
            sides += (sides.empty() ? "" : " and ") + std::string(side_text(side));
        const Pt at = pieces[loop.members.front().piece].first;
        notes.push_back("WARNING: the outline of " + std::to_string(loop.members.size()) + " loose pieces at (" +
                        base::format_fixed(at.x, 2) + ", " + base::format_fixed(at.y, 2) + ") is given the sides " +
                        sides + "; it is cut " + std::string(side_text(won->first)) +
                        ", the side of most of its length.");
    }
    return won->first;
}

// A piece of a loop that takes the class of its first: (its slot, the slot
// it follows).
using Follower = std::pair<std::uint32_t, std::uint32_t>;

// Adds the loops that open paths close together as contours, each under the
// slot of its first piece with the side its pieces carry; the other pieces
// follow the class it is given. The pieces of a loop that closes a speck are
// left out, all of them. Pieces stacked on others are copies, cut on the
// line as the pieces they copy are.
std::vector<Follower> add_loose_loops(const std::vector<EntityPtr>& ents, const std::vector<LoosePiece>& pieces,
                                      const std::vector<LooseRef>& refs, Contours& contours, PathClasses& out) {
    std::vector<Follower> followers;
    const LooseJoins joins = loose_loops(pieces);
    for (const std::uint32_t copy : joins.copies) out.copies.push_back(refs[copy].slot);
    for (const LooseLoop& loop : joins.loops) {
        const LooseRef& lead = refs[loop.members.front().piece];
        std::vector<std::string> side_notes;
        const Given side = loop_side(loop, pieces, refs, side_notes);
        if (const CutClass added = add_ring(contours, lead.slot, loop_points(ents, refs, loop), {lead.entity, side});
            added != CutClass::Outside) {
            for (const LooseLoop::Member& m : loop.members) out.classes[refs[m.piece].slot] = added;
            continue;
        }
        out.notes.insert(out.notes.end(), side_notes.begin(), side_notes.end());
        JoinedLoop& joined = out.loops.emplace_back();
        for (const LooseLoop::Member& m : loop.members) joined.members.push_back({refs[m.piece].slot, m.reversed});
        for (std::size_t k = 1; k < loop.members.size(); ++k)
            followers.emplace_back(refs[loop.members[k].piece].slot, lead.slot);
    }
    return followers;
}

// A contour left out as a copy of another, and the side the one it copies
// was given.
struct Copy {
    std::uint32_t slot, kept;
    Given kept_side;
};

// Takes the contours that stand for another (stands_for: per contour, the
// one it copies or fills) out of the list; each is left out as a copy.
std::vector<Copy> take_out_copies(Contours& contours, const std::vector<std::optional<std::size_t>>& stands_for) {
    std::vector<Copy> copies;
    for (std::size_t i = 0; i < stands_for.size(); ++i)
        if (const std::optional<std::size_t> kept = stands_for[i])
            copies.push_back({contours.slots[i], contours.slots[*kept], contours.given[*kept]});
    if (copies.empty()) return copies;
    Contours rest;
    for (std::size_t i = 0; i < stands_for.size(); ++i)
        if (!stands_for[i]) rest.take(contours, i);
    contours = std::move(rest);
    return copies;
}

// The rings of the pieces the outlines that cross themselves are cut as
// (outer rings and holes), each with the contour it is cut of and whether
// it is a hole.
struct Pieces {
    std::vector<std::vector<Pt>> rings;
    std::vector<std::size_t> of;
    std::vector<bool> hole;
};

Pieces pieces_of_repaired(const NestingOutlines& outlines) {
    Pieces pieces;
    for (std::size_t i = 0; i < outlines.size() && outlines.any_repaired; ++i) {
        if (!outlines.repaired[i]) continue;
        const geos::GeomRef area = outlines.repaired[i]->geometry();
        for (int p = 0; p < area.num_parts(); ++p) {
            const geos::GeomRef piece = area.part(p);
            if (piece.type() != geos::GeomType::Polygon) continue;
            pieces.rings.push_back(piece.exterior().coords());
            pieces.hole.push_back(false);
            for (int h = 0; h < piece.num_holes(); ++h) pieces.rings.push_back(piece.hole(h).coords());
            pieces.of.resize(pieces.rings.size(), i);
            pieces.hole.resize(pieces.rings.size(), true);
        }
    }
    return pieces;
}

// The contours less the copies of another (outline_copies: within the join
// tolerance of an earlier one all round, or of a piece of one that crosses
// itself); the cutting engine, which cuts such an outline as its pieces,
// leaves out the same copies.
std::vector<Copy> remove_copies(Contours& contours) {
    std::vector<std::span<const Pt>> rings;
    rings.reserve(contours.size());
    for (const RingView& ring : contours.outlines.rings) rings.emplace_back(ring.coords);
    const Pieces pieces = pieces_of_repaired(contours.outlines);
    const std::vector<std::span<const Pt>> piece_rings(pieces.rings.begin(), pieces.rings.end());
    return take_out_copies(contours, outline_copies(rings, piece_rings, pieces.of));
}

// The fills among the outlines as the cutting engine nests them: each one
// that crosses itself as its pieces. A contour fills what its outline fills;
// one that crosses itself fills an outline when all its pieces do, the
// specks of its crossings aside.
std::vector<std::optional<std::size_t>> fills_among_pieces(const NestingOutlines& outlines) {
    const Pieces pieces = pieces_of_repaired(outlines);
    NestingOutlines cut;
    std::vector<std::size_t> owner;
    for (std::size_t i = 0; i < outlines.size(); ++i)
        if (!outlines.repaired[i]) {
            cut.lend(outlines.rings[i].coords, outlines.areas[i]);
            owner.push_back(i);
        }
    std::vector<bool> specks(owner.size(), false);
    for (std::size_t k = 0; k < pieces.rings.size(); ++k) {
        geos::Geometry ring = geos::polygon(pieces.rings[k]);
        cut.lend(pieces.rings[k], ring.area());
        owner.push_back(pieces.of[k]);
        specks.push_back(pieces.hole[k] && speck_of_crossing(ring, LOOSE_JOIN_TOL));
    }
    const std::vector<std::optional<std::size_t>> fills =
        fill_tiles(nest_outlines(cut).parent, cut.areas, [&cut](std::size_t j) { return cut.box(j); },
                   [&cut](std::size_t j) { return geos::polygon(cut.rings[j].coords); }, LOOSE_JOIN_TOL);
    return outline_fills(fills, owner, specks, outlines.size());
}

// The contours less those that fill another edge to edge (fill_tiles: the
// fills artwork colours an outline in with); the cutting engine leaves out
// the same fills. Each is left out as a copy of the outline it fills.
std::vector<Copy> remove_fill_tiles(Contours& contours, const OutlineNesting& nesting) {
    if (contours.outlines.any_repaired) return take_out_copies(contours, fills_among_pieces(contours.outlines));
    return take_out_copies(contours, fill_tiles(
                                         nesting.parent, contours.outlines.areas,
                                         [&contours](std::size_t i) { return contours.outlines.box(i); },
                                         [&contours](std::size_t i) { return contour_polygon(contours.outlines, i); },
                                         LOOSE_JOIN_TOL));
}

// A copy is cut as the contour it copies: with its class, but where that is
// a side set on the other entity, carried over as that side.
CutClass class_of_copy(const Copy& copy, const std::vector<CutClass>& classes) {
    const CutClass kept = classes[copy.kept];
    return kept == CutClass::Explicit ? carried_class(copy.kept_side) : kept;
}

}  // namespace

bool is_left_out(CutClass c) {
    return c == CutClass::Uncut || c == CutClass::TooSmall || c == CutClass::Tangled || c == CutClass::TooNarrow ||
           c == CutClass::BurntAway;
}

PathClasses classify_paths(const std::vector<EntityPtr>& ents, const std::set<std::string>& mark_layers,
                           double kerf) {
    PathClasses out;
    out.offsets.reserve(ents.size() + 1);
    out.offsets.push_back(0);
    Contours contours;
    std::vector<LoosePiece> loose;
    std::vector<LooseRef> loose_refs;
    for (Chunk& chunk : classify_chunks(ents, mark_layers)) {
        const auto base = static_cast<std::uint32_t>(out.classes.size());
        const auto first_entity = static_cast<std::uint32_t>(out.offsets.size() - 1);
        out.classes.insert(out.classes.end(), chunk.classes.begin(), chunk.classes.end());
        for (std::uint32_t count : chunk.counts) out.offsets.push_back(out.offsets.back() + count);
        for (std::size_t k = 0; k < chunk.contours.size(); ++k) contours.take(chunk.contours, k, base, first_entity);
        loose.insert(loose.end(), chunk.loose.begin(), chunk.loose.end());
        for (const LooseRef& ref : chunk.loose_refs)
            loose_refs.push_back({base + ref.slot, first_entity + ref.entity, ref.path, ref.side});
        for (const std::uint32_t slot : chunk.self_closed) out.loops.push_back({{{base + slot, false}}});
        chunk = {};
    }
    const std::vector<Follower> loop_pieces = add_loose_loops(ents, loose, loose_refs, contours, out);
    std::stable_sort(out.loops.begin(), out.loops.end(), [](const JoinedLoop& a, const JoinedLoop& b) {
        return a.members.front().slot < b.members.front().slot;
    });
    if (contours.size() == 0) return out;
    std::vector<Copy> copies = remove_copies(contours);
    OutlineNesting nesting = nest_outlines(contours.outlines);
    if (std::vector<Copy> fills = remove_fill_tiles(contours, nesting); !fills.empty()) {
        // Before the copies: a copy may copy a fill, and takes its class.
        copies.insert(copies.begin(), fills.begin(), fills.end());
        nesting = nest_outlines(contours.outlines);  // what the fills held now lies in their outline
    }
    for (const Copy& copy : copies) out.copies.push_back(copy.slot);
    std::sort(out.copies.begin(), out.copies.end());

    settle_sides(contours, nesting, out.classes);
    if (kerf > 0.0) {
        leave_out_narrow(contours, kerf, out.classes);
        leave_out_burnt_steel(contours, nesting, kerf, out.classes);
        leave_out_joined_windows(contours, nesting, kerf, out.classes);
    }
    // A copy's class first: the first piece of a loop may be the copy.
    for (const Copy& copy : copies) out.classes[copy.slot] = class_of_copy(copy, out.classes);
    for (const auto& [slot, lead] : loop_pieces) out.classes[slot] = out.classes[lead];
    return out;
}

std::pair<std::size_t, std::size_t> PathClasses::path_of(std::uint32_t slot) const {
    const auto entity =
        static_cast<std::size_t>(std::upper_bound(offsets.begin(), offsets.end(), slot) - offsets.begin() - 1);
    return {entity, slot - offsets[entity]};
}

std::vector<Pt> loop_outline(const std::vector<EntityPtr>& ents, const PathClasses& classes, const JoinedLoop& loop,
                             double tol) {
    std::vector<Pt> pts;
    for (const JoinedLoop::Member& m : loop.members) {
        const auto [entity, path] = classes.path_of(m.slot);
        append_piece(pts, ents[entity]->paths()[path], m.reversed, tol);
    }
    if (!pts.empty() && pts.back() != pts.front()) pts.push_back(pts.front());
    return pts;
}

SideMap classify_cuts(const std::vector<EntityPtr>& ents, const std::set<std::string>& mark_layers, double kerf) {
    return side_map(ents, classify_paths(ents, mark_layers, kerf));
}

std::set<SideKey> left_out_paths(const std::vector<EntityPtr>& ents, const PathClasses& classes) {
    std::set<SideKey> left_out;
    for (std::size_t i = 0; i < ents.size(); ++i)
        for (std::uint32_t k = classes.offsets[i]; k < classes.offsets[i + 1]; ++k)
            if (is_left_out(classes.classes[k])) left_out.emplace(ents[i]->id, static_cast<int>(k - classes.offsets[i]));
    return left_out;
}

SideMap side_map(const std::vector<EntityPtr>& ents, const PathClasses& classes) {
    // Entries decided without a depth first, then those of the contours, so
    // that of two entities with one id the contour's entry is the one kept.
    SideMap sides;
    for (const bool contours : {false, true})
        for (std::size_t i = 0; i < ents.size(); ++i)
            for (std::uint32_t k = classes.offsets[i]; k < classes.offsets[i + 1]; ++k) {
                const CutClass c = classes.classes[k];
                if (is_left_out(c)) continue;
                const bool is_contour = c != CutClass::Explicit && c != CutClass::Online;
                if (is_contour != contours) continue;
                const SideKey key{ents[i]->id, static_cast<int>(k - classes.offsets[i])};
                sides[key] = cut_side(c, ents[i]->cut);
            }
    return sides;
}

std::string_view cut_side(CutClass c, std::string_view entity_cut) {
    switch (c) {
    case CutClass::Explicit: return entity_cut;
    case CutClass::Online:
    case CutClass::CarriedOnline: return "online";
    case CutClass::Inside:
    case CutClass::FramedInside:
    case CutClass::CarriedInside: return "inside";
    default: return "outside";
    }
}

}  // namespace zorncad::geom

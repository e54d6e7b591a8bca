#include "torvex/intake/contours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <future>
#include <iterator>
#include <optional>
#include <span>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "base/allocator.h"
#include "base/numbers.h"
#include "dxf/document.h"
#include "geom/entities/side_layers.h"
#include "geom/regions/contour_copies.h"
#include "geom/regions/even_odd.h"
#include "geom/regions/loose_loops.h"
#include "geos/build.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/stop.h"
#include "torvex/intake/chaining.h"
#include "torvex/rules/tables.h"

namespace torvex::intake {
namespace {

// Loops are made into contours, and contours read, on up to this many threads.
constexpr std::size_t CONTOUR_THREADS = 8;

struct Counts {
    std::size_t tiny_segments = 0, degenerate_removed = 0, duplicates_removed = 0, self_intersections_repaired = 0,
                joined_segments = 0;
};

struct Loop {
    Points pts;
    std::string layer;
    std::optional<std::string> note;  // how it came to close, when it did not by itself
};

// Which open pieces may join, as a group number per piece. Pieces to cut
// join across layers: an outline drawn as loose lines, one of them on another
// layer, is still one outline. A marking line joins marking lines of its own
// layer alone (DXF layer names ignore letter case), so a loop never mixes a
// cut with a mark.
std::vector<std::uint32_t> join_groups(const std::vector<Loop>& open, std::uint32_t& count) {
    std::unordered_map<std::string, std::uint32_t> group_of_layer;
    std::vector<std::uint32_t> groups;
    groups.reserve(open.size());
    for (const Loop& piece : open) {
        const std::string key =
            rules::layer_in_class(piece.layer, rules::MARKING_LAYERS) ? dxf::ascii_upper(piece.layer) : "";
        const auto next = static_cast<std::uint32_t>(group_of_layer.size());
        groups.push_back(group_of_layer.try_emplace(key, next).first->second);
    }
    count = static_cast<std::uint32_t>(group_of_layer.size());
    return groups;
}

// The points of a loop in travel order, each joint keeping the point the
// loop arrived at; a loop whose ends meet leaves out its last point, which
// repeats its first. `piece_at` gives the open piece of each loose piece.
Points loop_points(const std::vector<Loop>& open, const std::vector<std::uint32_t>& piece_at,
                   const zorncad::geom::LooseLoop& loop) {
    Points pts;
    for (const zorncad::geom::LooseLoop::Member& m : loop.members) {
        const Points& piece = open[piece_at[m.piece]].pts;
        const std::size_t skip = pts.empty() ? 0 : 1;
        if (m.reversed) pts.insert(pts.end(), piece.rbegin() + skip, piece.rend());
        else pts.insert(pts.end(), piece.begin() + skip, piece.end());
    }
    if (!loop.across_gap) pts.pop_back();
    return pts;
}

std::string gap_note(const Points& pts, const std::string& layer) {
    const Pt a = pts.front(), b = pts.back();
    const auto f = [](double v, int decimals) { return base::format_fixed(v, decimals); };
    return "Open outline on layer " + layer + std::string(CLOSED_GAP_WORDS) + f(std::hypot(b.x - a.x, b.y - a.y), 3) +
           "\" at (" + f((a.x + b.x) / 2, 2) + ", " + f((a.y + b.y) / 2, 2) + ").";
}

std::string knot_note(const zorncad::geom::LooseKnot& knot) {
    return std::to_string(knot.ends) + " loose ends meet at (" + base::format_fixed(knot.at.x, 2) + ", " +
           base::format_fixed(knot.at.y, 2) + "): the pieces there are cut on their lines, not as a part.";
}

// The open pieces in no loop, in input order, less those stacked on others,
// with each one's join group and layer: chained into longer open paths.
struct Unjoined {
    std::vector<Points> paths;
    std::vector<std::uint32_t> groups;
    std::vector<std::string> layers;
};

// The open pieces as the drawing joins them (geom::loose_loops, group by
// group): the plain loops, and those that miss closing by a little closed
// with a note (a marking line is marked as drawn, its gaps kept), each with
// the layer of its piece of lowest position, in the order of those pieces; a
// note for each of the first KNOTS_NAMED knots of pieces to cut and one
// counting the rest. Gives the pieces in no loop, less the pieces stacked on
// others to cut (counted as copies; a marking line is marked as drawn), their
// points moved out of `open`.
Unjoined join_pieces(std::vector<Loop>& open, double tol, std::vector<Loop>& loops, std::vector<std::string>& notes,
                     Counts& counts) {
    std::uint32_t group_count = 0;
    const std::vector<std::uint32_t> groups = join_groups(open, group_count);
    std::vector<std::vector<std::uint32_t>> members(group_count);
    for (std::uint32_t k = 0; k < open.size(); ++k)
        if (open[k].pts.size() >= 2) members[groups[k]].push_back(k);
    std::vector<char> looped(open.size(), 0), copied(open.size(), 0);
    std::vector<std::pair<std::uint32_t, Loop>> joined;  // by the lowest position among its pieces
    std::vector<zorncad::geom::LooseKnot> knots;  // of pieces to cut
    for (const std::vector<std::uint32_t>& group : members) {
        if (group.empty()) continue;
        const bool marking = rules::layer_in_class(open[group.front()].layer, rules::MARKING_LAYERS);
        std::vector<zorncad::geom::LoosePiece> pieces;
        pieces.reserve(group.size());
        for (const std::uint32_t k : group) {
            pieces.push_back(zorncad::geom::loose_piece(open[k].pts));
        }
        const zorncad::geom::LooseJoins joins = zorncad::geom::loose_loops(pieces, tol);
        if (!marking) {
            for (const std::uint32_t copy : joins.copies) copied[group[copy]] = 1;
            counts.duplicates_removed += joins.copies.size();
        }
        for (const zorncad::geom::LooseLoop& loop : joins.loops) {
            if (marking && loop.across_gap) continue;
            std::uint32_t lowest = UINT32_MAX;
            for (const zorncad::geom::LooseLoop::Member& m : loop.members) {
                looped[group[m.piece]] = 1;
                lowest = std::min(lowest, group[m.piece]);
            }
            Points pts = loop_points(open, group, loop);
            std::optional<std::string> note;
            if (loop.across_gap) note = gap_note(pts, open[lowest].layer);
            joined.push_back({lowest, {std::move(pts), open[lowest].layer, std::move(note)}});
        }
        if (!marking) knots.insert(knots.end(), joins.knots.begin(), joins.knots.end());
    }
    for (std::size_t k = 0; k < knots.size() && k < KNOTS_NAMED; ++k) notes.push_back(knot_note(knots[k]));
    if (knots.size() > KNOTS_NAMED)
        notes.push_back("... and " + std::to_string(knots.size() - KNOTS_NAMED) +
                        " more knot(s) of three or more loose ends: the pieces there are cut on their lines too.");
    std::sort(joined.begin(), joined.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [lowest, loop] : joined) loops.push_back(std::move(loop));
    counts.joined_segments = static_cast<std::size_t>(std::count(looped.begin(), looped.end(), 1));

    Unjoined rest;
    for (std::uint32_t k = 0; k < open.size(); ++k) {
        if (looped[k] || copied[k]) continue;
        rest.paths.push_back(std::move(open[k].pts));
        rest.groups.push_back(groups[k]);
        rest.layers.push_back(std::move(open[k].layer));
    }
    return rest;
}

// The pieces in no loop chained into longer open paths, which never close.
std::vector<OpenPath> chained(const Unjoined& rest, double tol) {
    std::vector<OpenPath> open_paths;
    if (rest.paths.empty()) return open_paths;
    for (Chain& chain : chain_open_paths(rest.paths, tol, rest.groups))
        open_paths.push_back({std::move(chain.pts), rest.layers[chain.start]});
    return open_paths;
}

// Closed lines on marking layers are marked on their line, never cut: they
// bound no steel, so they are taken out of the loops as open paths, closed
// back on themselves, and take no part in the nesting of the contours that
// are cut.
std::vector<OpenPath> marked_closed_lines(std::vector<Loop>& loops) {
    std::vector<OpenPath> open_paths;
    std::vector<Loop> cut;
    for (Loop& loop : loops) {
        if (!rules::layer_in_class(loop.layer, rules::MARKING_LAYERS)) {
            cut.push_back(std::move(loop));
            continue;
        }
        if (loop.pts.size() < 2) continue;
        if (!(loop.pts.front() == loop.pts.back())) loop.pts.push_back(loop.pts.front());
        open_paths.push_back({std::move(loop.pts), loop.layer});
    }
    loops = std::move(cut);
    return open_paths;
}

// The polygon a ring bounds, running counter-clockwise.
geos::Geometry counter_clockwise_outline(const geos::GeomRef& ring) {
    std::vector<Pt> pts = ring.coords();
    if (!geos::is_ccw(ring)) std::reverse(pts.begin(), pts.end());
    return geos::polygon(pts);
}

// The pieces a loop's polygon stands for: itself when valid, else the
// pieces the drawing makes of a self-crossing outline (geom::odd_pieces);
// nothing for one too tangled to cut.
std::optional<std::vector<geos::Geometry>> pieces_of(geos::Geometry polygon, double tol) {
    if (!polygon.is_valid()) return zorncad::geom::odd_pieces(polygon.exterior().coords(), tol);
    std::vector<geos::Geometry> pieces;
    pieces.push_back(std::move(polygon));
    return pieces;
}

std::string tangled_warning(const Loop& loop) {
    return "Closed shape on layer " + loop.layer + " crosses itself more than " +
           std::to_string(zorncad::geom::TANGLED_CROSSINGS) + " times: too tangled to cut, left out.";
}

// The contours less those of the outlines that copy another
// (geom::outline_copies: within the join tolerance of it all round, or of a
// piece of one that crosses itself), as the drawing leaves out the same
// outlines: an outline crossing itself into several rings is compared as
// drawn, by the ring of its loop in `drawn`, and is kept or left out whole.
// One copy counted per outline left out.
std::vector<Contour> without_duplicates(std::vector<Contour> contours,
                                        const std::unordered_map<std::uint32_t, Points>& drawn, double tol,
                                        Counts& counts) {
    const std::vector<std::size_t> first = outline_starts(contours);
    const std::size_t outline_count = first.size() - 1;
    std::vector<std::optional<std::size_t>> copy_of;
    {
        // Each ring without its closing point.
        std::vector<std::span<const Pt>> points;
        points.reserve(contours.size());
        for (const Contour& c : contours)
            points.push_back(std::span<const Pt>(c.ring()).first(c.has_polygon() ? c.ring().size() - 1 : 0));
        std::vector<std::span<const Pt>> outlines, pieces;
        std::vector<std::size_t> piece_of;
        for (std::size_t o = 0; o < outline_count; ++o) {
            const auto crossing = drawn.find(contours[first[o]].outline);
            if (crossing == drawn.end()) {
                outlines.emplace_back(points[first[o]]);
                continue;
            }
            outlines.emplace_back(crossing->second);
            for (std::size_t k = first[o]; k < first[o + 1]; ++k) {
                pieces.emplace_back(points[k]);
                piece_of.push_back(o);
            }
        }
        copy_of = zorncad::geom::outline_copies(outlines, pieces, piece_of, tol);
    }
    // The notes go over first: an outline may stand for one drawn after it, whose piece it traces.
    for (std::size_t o = 0; o < outline_count; ++o) {
        if (!copy_of[o]) continue;
        ++counts.duplicates_removed;
        for (std::size_t k = first[o]; k < first[o + 1]; ++k) pass_on_notes(contours[k], contours[first[*copy_of[o]]]);
    }
    // Those kept move up in place: a second list would hold every contour
    // twice, and most drawings have no copies at all.
    std::size_t kept = 0;
    for (std::size_t o = 0; o < outline_count; ++o) {
        if (copy_of[o]) continue;
        for (std::size_t k = first[o]; k < first[o + 1]; ++k, ++kept) {
            if (kept != k) contours[kept] = std::move(contours[k]);
            contours[kept].id = kept;
        }
    }
    contours.erase(contours.begin() + static_cast<std::ptrdiff_t>(kept), contours.end());
    // Room for exactly those kept: the list lives as long as the job.
    contours.shrink_to_fit();
    return contours;
}

// Whether a loop is too small to cut. In a job the drawing wrote, the
// drawing has answered: every closed shape it cuts lies on a side layer, and
// one on any other layer is one it left out as a speck. A shape from
// anywhere else is too small below min_area (a repaired one is not measured).
bool too_small_to_cut(const Loop& loop, const std::optional<geos::Geometry>& polygon, bool valid, bool drawn_job,
                      double min_area) {
    if (!polygon) return true;
    if (drawn_job) return !zorncad::geom::side_of_layer(loop.layer);
    return valid && polygon->area() < min_area;
}

// What one loop makes: its contours (each piece's outline, then the holes
// it leaves in the piece), or why it makes none.
struct LoopContours {
    std::vector<Contour> contours;
    bool first_in_list = false;  // its first contour was taken to the loop's slot in the list
    bool too_small = false;
    bool tangled = false;
    bool repaired = false;
};

LoopContours contours_of(const Loop& loop, bool drawn_job, double min_area, double tol) {
    LoopContours made;
    std::optional<geos::Geometry> polygon = make_polygon(loop.pts);
    const bool valid = polygon && polygon->is_valid();
    if (too_small_to_cut(loop, polygon, valid, drawn_job, min_area)) {
        made.too_small = true;
        return made;
    }
    std::optional<std::vector<geos::Geometry>> pieces = pieces_of(std::move(*polygon), tol);
    if (!pieces) {
        made.tangled = true;
        return made;
    }
    std::vector<std::string> notes;
    if (loop.note) notes.push_back(*loop.note);
    made.repaired = !valid;
    if (made.repaired) notes.push_back(REPAIRED_NOTE);
    // The outline's notes are told once, with its pieces.
    const auto add = [&](const geos::GeomRef& ring, bool hole) {
        Contour c;
        const geos::Geometry outline = counter_clockwise_outline(ring);
        c.set_polygon(outline);
        c.layer = loop.layer;
        c.area = outline.area();
        if (!hole) c.notes = notes;
        c.hole_of_outline = hole;
        made.contours.push_back(std::move(c));
    };
    for (const geos::Geometry& piece : *pieces) {
        add(piece.exterior(), false);
        for (int h = 0; h < piece.num_holes(); ++h) add(piece.hole(h), true);
    }
    return made;
}

// The first of a loop's contours, taken out of its list; the list's room
// goes when that was the only one.
Contour take_first(std::vector<Contour>& list) {
    Contour first = std::move(list.front());
    if (list.size() == 1)
        list = std::vector<Contour>();
    else
        list.erase(list.begin());
    return first;
}

// The contours of a loop past its first, which stands at `first` in the list.
struct MoreContours {
    std::size_t first = 0;
    std::vector<Contour> rest;
};

// Puts each loop's further contours in the list right after its first,
// moving the list's tail up from its end: no contour is held twice.
void insert_more(std::vector<Contour>& contours, std::vector<MoreContours>& more) {
    std::size_t extra = 0;
    for (const MoreContours& m : more) extra += m.rest.size();
    if (extra == 0) return;
    std::size_t end = contours.size();
    contours.reserve(end + extra);  // exactly: a list resized would take room for twice as many
    contours.resize(end + extra);
    std::size_t to = contours.size();
    for (auto m = more.rbegin(); m != more.rend(); ++m) {
        const auto at = [&](std::size_t k) { return contours.begin() + static_cast<std::ptrdiff_t>(k); };
        std::move_backward(at(m->first + 1), at(end), at(to));
        to -= end - (m->first + 1);
        to -= m->rest.size();
        std::move(m->rest.begin(), m->rest.end(), at(to));
        m->rest = std::vector<Contour>();
        end = m->first + 1;
    }
}

// build_contours of load.polylines; `owned`, when given, is that very list,
// and each shape's points go from it once read.
BuiltContours contours_from(const LoadResult& load, std::vector<Polyline>* owned, const rules::CutRules& rules,
                            base::Progress* progress);

}  // namespace

std::vector<std::size_t> outline_starts(const std::vector<Contour>& contours) {
    std::vector<std::size_t> first;
    for (std::size_t k = 0; k < contours.size(); ++k)
        if (k == 0 || contours[k].outline != contours[k - 1].outline) first.push_back(k);
    first.push_back(contours.size());
    return first;
}

void pass_on_notes(Contour& left_out, Contour& kept) {
    for (std::string& note : left_out.notes)
        if (note != REPAIRED_NOTE) kept.notes.push_back(std::move(note));
    left_out.notes.clear();
}

BuiltContours build_contours(const LoadResult& load, const rules::CutRules& rules, base::Progress* progress) {
    return contours_from(load, nullptr, rules, progress);
}

BuiltContours take_contours(LoadResult& load, const rules::CutRules& rules, base::Progress* progress) {
    return contours_from(load, &load.polylines, rules, progress);
}

namespace {

BuiltContours contours_from(const LoadResult& load, std::vector<Polyline>* owned, const rules::CutRules& rules,
                            base::Progress* progress) {
    const double tol = rules.join_tol;
    const double min_area = zorncad::geom::least_cut_area(tol);
    Counts counts;
    BuiltContours out;

    std::vector<Loop> loops, open;
    const auto closed = static_cast<std::size_t>(
        std::count_if(load.polylines.begin(), load.polylines.end(), [](const Polyline& line) { return line.closed; }));
    loops.reserve(closed);
    open.reserve(load.polylines.size() - closed);
    for (std::size_t k = 0; k < load.polylines.size(); ++k) {
        base::step(progress, k, load.polylines.size());
        const Polyline& line = load.polylines[k];
        Points pts = detail::_dedupe_points(line.pts, zorncad::geom::least_piece_length(tol));
        counts.tiny_segments += line.pts.size() - pts.size();
        (line.closed ? loops : open).push_back({std::move(pts), line.layer, std::nullopt});
        if (owned) (*owned)[k].pts = Points();
    }
    const Unjoined rest = join_pieces(open, tol, loops, out.warnings, counts);
    open = std::vector<Loop>();  // the open paths and loops hold their points now
    std::vector<OpenPath> marked = marked_closed_lines(loops);
    // The pieces in no loop are chained on a thread of their own, beside
    // the loops' contours, which they have no part in.
    const base::Progress* job = geos::stopping_progress();
    std::future<std::vector<OpenPath>> chains = std::async(std::launch::async, [&rest, tol, job] {
        const geos::StopWhenCancelled stop(job);
        return chained(rest, tol);
    });

    // Each loop's contours are made on the threads: the first in the loop's
    // slot of the list, any more (the pieces and holes of an outline crossing
    // itself) in a slot of the loop's own; the list is closed up in loop
    // order after. A list made apart from the loops' slots would hold every
    // contour twice for a moment, beside every loop's points.
    std::vector<Contour> contours(loops.size());
    std::vector<LoopContours> made(loops.size());
    std::exception_ptr failure;
    try {
        geos::in_threads(loops.size(), CONTOUR_THREADS, [&](std::size_t k) {
            if (progress != nullptr) progress->check();
            made[k] = contours_of(loops[k], load.sides_in_layers, min_area, tol);
            if (!made[k].contours.empty()) {
                contours[k] = take_first(made[k].contours);
                made[k].first_in_list = true;
            }
            // Its contours' polygons hold its points from here on; one too small to cut keeps them,
            // and one crossing itself until it is compared as drawn.
            if (!made[k].too_small && !made[k].repaired) loops[k].pts = Points();
        });
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure of the chains passes on first, as the chains were made first.
    out.open_paths = chains.get();
    if (failure) std::rethrow_exception(failure);
    std::move(marked.begin(), marked.end(), std::back_inserter(out.open_paths));
    // What the threads freed making them stays in their heaps, where the
    // contours' comparison below could not reuse it.
    base::release_free_memory();
    std::unordered_map<std::uint32_t, Points> drawn;  // the rings of the loops cut as several, by loop
    std::vector<MoreContours> more;
    std::size_t listed = 0;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        base::step(progress, k, loops.size());
        const Loop& loop = loops[k];
        if (made[k].too_small) {
            ++counts.degenerate_removed;
            if (!loop.pts.empty()) out.too_small.push_back({loop.pts, loop.layer});
            continue;
        }
        if (made[k].tangled) {
            out.warnings.push_back(tangled_warning(loop));
            continue;
        }
        if (made[k].repaired) ++counts.self_intersections_repaired;
        if (!made[k].first_in_list) continue;  // repaired into nothing worth cutting
        contours[k].outline = static_cast<std::uint32_t>(k);
        if (listed != k) contours[listed] = std::move(contours[k]);
        if (!made[k].contours.empty()) {
            // Repaired into one ring, it is that ring to the drawing too.
            drawn.emplace(static_cast<std::uint32_t>(k), std::move(loops[k].pts));
            for (Contour& c : made[k].contours) c.outline = static_cast<std::uint32_t>(k);
            more.push_back({listed, std::move(made[k].contours)});
        }
        ++listed;
    }
    made = std::vector<LoopContours>();
    contours.erase(contours.begin() + static_cast<std::ptrdiff_t>(listed), contours.end());
    insert_more(contours, more);
    // The loops go before the comparison of the rings copies the contours'
    // points once more; those crossing themselves leave their rings to it.
    loops = std::vector<Loop>();
    out.contours = without_duplicates(std::move(contours), drawn, tol, counts);

    out.stats = nlohmann::ordered_json::object();
    (*out.stats)["tiny_segments"] = counts.tiny_segments;
    (*out.stats)["degenerate_removed"] = counts.degenerate_removed;
    (*out.stats)["duplicates_removed"] = counts.duplicates_removed;
    (*out.stats)["self_intersections_repaired"] = counts.self_intersections_repaired;
    (*out.stats)["joined_segments"] = counts.joined_segments;
    return out;
}

}  // namespace

}  // namespace torvex::intake

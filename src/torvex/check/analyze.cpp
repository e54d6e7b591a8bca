#include "torvex/check/analyze.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <tuple>

#include <nlohmann/json.hpp>

#include "base/allocator.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "geos/build.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/piecewise.h"
#include "geos/prepared.h"
#include "geos/strtree.h"
#include "torvex/check/crossing.h"
#include "torvex/check/narrow_checks.h"
#include "torvex/check/set_sides.h"
#include "torvex/check/steel.h"
#include "torvex/rules/tables.h"

namespace torvex::check {
namespace {

using intake::Contour;
using intake::Finding;

void check_contour_list(const std::vector<Contour>& contours) {
    for (std::size_t k = 0; k < contours.size(); ++k) {
        const Contour& c = contours[k];
        if (c.id != k)
            throw base::ValueError("Contour " + std::to_string(c.id) + " stands at position " + std::to_string(k) +
                                   ": give the contours as build_contours numbered them.");
        if (!c.has_polygon())
            throw base::ValueError("Contour " + std::to_string(k) + " has no polygon.");
        for (std::size_t child : c.children)
            if (child >= contours.size())
                throw base::ValueError("Contour " + std::to_string(k) + " names child " + std::to_string(child) +
                                       ", which is not in the list.");
    }
}

std::string part_label(std::size_t n) { return "part " + std::to_string(n + 1); }

// The steel of one job, split: a piece inside no other piece is a part, any
// other piece an island of the part that finally encloses it.
struct Pieces {
    std::vector<geos::GeomRef> pieces;  // views into the material
    std::vector<std::optional<std::size_t>> parent_of;
    std::vector<std::size_t> parts;       // piece positions
    std::vector<std::size_t> part_index;  // piece position -> position in parts (parts only)
};

// Pieces, at the least, whose areas and inner points a thread works out.
constexpr std::size_t PIECES_A_THREAD = 1024;

// The directly enclosing piece of each: the smallest strictly larger hull
// (piece with its holes filled) that contains the whole piece. The tree and
// the cheap tests go first, so that exact containment runs on few pairs;
// the hulls' areas and the pieces' inner points are worked out on threads,
// each in its slot, and a hull is made again for the few that are tested
// against, so that the hulls of all are not held at once: each is prepared
// when first tested against and goes after the last piece that may test
// against it (thousands of nested pieces would hold tens of megabytes of
// prepared hulls).
std::vector<std::optional<std::size_t>> direct_enclosers(const std::vector<geos::GeomRef>& pieces,
                                                         base::Progress* progress) {
    std::vector<std::optional<std::size_t>> parent_of(pieces.size());
    if (pieces.empty()) return parent_of;
    const auto hull = [&](std::size_t k) { return geos::polygon(pieces[k].exterior().clone(), {}); };
    // The threads share the pieces, so every box of theirs is asked for
    // first: a geometry keeps its box once asked.
    std::vector<base::Box> boxes;
    boxes.reserve(pieces.size());
    for (const geos::GeomRef& p : pieces) {
        boxes.push_back(p.bounds());
        for (int h = 0; h < p.num_holes(); ++h) p.hole(h).bounds();
    }
    std::vector<double> hull_area(pieces.size());
    std::vector<std::optional<base::Pt>> probes(pieces.size());
    const std::size_t threads = std::clamp<std::size_t>(pieces.size() / PIECES_A_THREAD, 1, CHECK_THREADS);
    geos::in_threads(pieces.size(), threads, [&](std::size_t k) {
        hull_area[k] = hull(k).area();
        probes[k] = geos::point_on_surface(pieces[k]);
    });
    const geos::StrTree tree(boxes);
    const auto larger = [&](std::size_t i, std::size_t j) { return j != i && hull_area[j] > hull_area[i]; };
    std::vector<std::size_t> last_test(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (probes[i])
            for (std::size_t j : tree.query(*probes[i]))
                if (larger(i, j)) last_test[j] = i;
    std::vector<std::optional<geos::PreparedGeometry>> prepared(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        base::step(progress, i, pieces.size());
        if (!probes[i]) continue;
        std::optional<std::size_t> best;
        for (std::size_t j : tree.query(*probes[i])) {
            if (!larger(i, j)) continue;
            if (!best || hull_area[j] < hull_area[*best]) {
                if (!prepared[j]) prepared[j].emplace(hull(j));
                if (prepared[j]->contains(pieces[i])) best = j;
            }
            if (last_test[j] == i) prepared[j].reset();
        }
        parent_of[i] = best;
    }
    return parent_of;
}

// Parts in the order of their places on the sheet: left to right by the
// left edges of their boxes, then bottom to top, so that every output of the
// job (the Cut Check, the export's notes) names a part by the same number.
// The steel's own order is the overlay's, which bridges change. Bridges lie
// inside the outlines, so a part's box and outline are those of its drawing.
void order_by_place(const std::vector<geos::GeomRef>& pieces, std::vector<std::size_t>& parts) {
    std::vector<base::Box> boxes(pieces.size());
    for (std::size_t i : parts) boxes[i] = pieces[i].bounds();
    const auto outline_area = [&](std::size_t i) { return geos::polygon(pieces[i].exterior().clone(), {}).area(); };
    std::stable_sort(parts.begin(), parts.end(), [&](std::size_t a, std::size_t b) {
        const base::Box &p = boxes[a], &q = boxes[b];
        if (std::tie(p.x0, p.y0, p.x1, p.y1) != std::tie(q.x0, q.y0, q.x1, q.y1))
            return std::tie(p.x0, p.y0, p.x1, p.y1) < std::tie(q.x0, q.y0, q.x1, q.y1);
        return outline_area(a) < outline_area(b);
    });
}

Pieces split_pieces(const geos::GeomRef& material, base::Progress* progress) {
    Pieces s;
    s.pieces = detail::_polys(material);
    s.parent_of = direct_enclosers(s.pieces, progress);
    for (std::size_t i = 0; i < s.pieces.size(); ++i)
        if (!s.parent_of[i]) s.parts.push_back(i);
    order_by_place(s.pieces, s.parts);
    s.part_index.assign(s.pieces.size(), 0);
    for (std::size_t n = 0; n < s.parts.size(); ++n) s.part_index[s.parts[n]] = n;
    return s;
}

// What becomes of an island: one narrower than the kerf everywhere is burnt
// away (no bridge would keep it), any other falls out unless bridged.
std::string island_message(const geos::GeomRef& island, std::size_t part, bool burnt, double kerf) {
    if (burnt)
        return "Island " + detail::_describe(island) + " is narrower than the kerf " + base::format_fixed(kerf, 3) +
               "\"" + std::string(BURNT_AWAY);
    return "Island will FALL OUT: " + detail::_describe(island) + " - not connected to part " +
           std::to_string(part + 1) + ". Needs a bridge.";
}

// The steel of a piece standing in a hole as the plan cuts it
// (island_cut_steel, of the piece's holes whose outlines the torch runs round).
geos::Geometry island_steel(const geos::GeomRef& piece, const ContourTree& tree, double kerf) {
    std::vector<geos::Geometry> cut;
    for (int h = 0; h < piece.num_holes(); ++h) {
        geos::Geometry hole = geos::polygon(piece.hole(h).clone(), {});
        const std::vector<std::size_t> outline = tree.contours_at(hole, false);
        if (outline.empty() || torch_runs_round(tree.contour(outline.front()), kerf)) cut.push_back(std::move(hole));
    }
    return island_cut_steel(geos::polygon(piece.exterior().clone(), {}), std::move(cut));
}

// Square inches by which a piece's edge may fall short of its outline's area
// and still be the outline: the union's noding moves edges by far less.
constexpr double NOTCH_AREA = 1e-6;

// The holes too narrow to cut that cross an island's outline by a hair, as
// notches in the piece's edge: the union of the steel opens each into the
// scrap beside the island, while no cut takes its steel. Their parts inside
// the outline, when those are all the piece lacks of it (not where crossing
// artwork takes a piece out of the outline); none otherwise.
std::vector<geos::Geometry> uncut_notches(const geos::GeomRef& piece, const Contour& island, double kerf,
                                          const ContourTree& tree) {
    if (island.children.empty()) return {};
    const geos::Geometry edge = geos::polygon(piece.exterior().clone(), {});
    if (edge.area() > island.area - NOTCH_AREA) return {};
    const geos::Geometry drawn = island.polygon();
    std::vector<geos::Geometry> notches;
    for (std::size_t id : island.children)
        if (const Contour& h = tree.contour(id); !h.is_material_boundary() && h.has_polygon() &&
                                                 !geos::covers(drawn, h.polygon()) && !torch_runs_round(h, kerf))
            notches.push_back(geos::intersection(h.polygon(), drawn));
    if (notches.empty()) return {};
    std::vector<geos::Geometry> restored;
    restored.push_back(edge.clone());
    for (const geos::Geometry& n : notches) restored.push_back(n.clone());
    if (geos::unary_union(std::move(restored)).area() < island.area - NOTCH_AREA) return {};
    return notches;
}

// Whether the kerf burns an island away whole: its steel as the plan cuts it
// (island_steel), with the holes too narrow to cut that cross its outline by
// a hair put back (uncut_notches), which no cut takes either. outline: the
// piece's steel outline, as contours_at gives it.
bool island_burnt(const geos::GeomRef& piece, const ContourTree& tree, double kerf,
                  const std::vector<std::size_t>& outline) {
    geos::Geometry steel = piece.num_holes() == 0 ? geos::Geometry() : island_steel(piece, tree, kerf);
    const geos::GeomRef own = steel.is_null() ? piece : geos::GeomRef(steel);
    if (!burnt_by_kerf(own, kerf)) return false;
    if (outline.empty()) return true;
    std::vector<geos::Geometry> kept = uncut_notches(piece, tree.contour(outline.front()), kerf, tree);
    if (kept.empty()) return true;
    kept.push_back(own.clone());
    return burnt_by_kerf(geos::unary_union(std::move(kept)), kerf);
}

// A piece whose own outline is cut as a hole is none: the plan cuts the
// steel it bounds out as scrap, no island to fall out or to bridge.
std::vector<Island> find_islands(const Pieces& s, const ContourTree& tree, double kerf, std::vector<Finding>& findings,
                                 base::Progress* progress) {
    std::vector<Island> islands;
    for (std::size_t i = 0; i < s.pieces.size(); ++i) {
        base::step(progress, i, s.pieces.size());
        if (!s.parent_of[i]) continue;
        std::vector<std::size_t> outline = tree.contours_at(s.pieces[i]);
        if (!outline.empty() && tree.contour(outline.front()).cut_as_hole()) continue;
        std::size_t top = *s.parent_of[i];
        while (s.parent_of[top]) top = *s.parent_of[top];
        const std::size_t part = s.part_index[top];
        const bool burnt = island_burnt(s.pieces[i], tree, kerf, outline);
        islands.push_back({s.pieces[i].clone(), part, burnt});
        findings.push_back({std::string(rules::RED), "ISLAND", island_message(s.pieces[i], part, burnt, kerf),
                            s.pieces[i].clone(), std::move(outline)});
    }
    return islands;
}

// The pieces lying in a hole: the tree narrows them to boxes inside the
// hole's box, the area to those that fit, and only those are tested exactly.
std::vector<geos::Geometry> pieces_in_hole(const geos::Geometry& hole, const Pieces& s, const geos::StrTree& tree) {
    const base::Box hb = hole.bounds();
    const double hole_area = hole.area();
    std::optional<geos::PreparedGeometry> prepared;
    std::vector<geos::Geometry> inside;
    for (std::size_t k : tree.query(hb)) {
        const base::Box pb = s.pieces[k].bounds();
        if (pb.x0 < hb.x0 || pb.y0 < hb.y0 || pb.x1 > hb.x1 || pb.y1 > hb.y1) continue;
        if (s.pieces[k].area() > hole_area) continue;
        if (!prepared) prepared.emplace(hole.clone());
        // A copy: the test would fill the shared piece's caches, which other threads read.
        geos::Geometry piece = s.pieces[k].clone();
        if (prepared->contains(piece)) inside.push_back(std::move(piece));
    }
    return inside;
}


// check(contours, n, found) adds the findings of part n to `found`; each
// check has a contour tree of its own (trees fill caches as they are asked),
// all of them on one index.
using PartCheck = std::function<void(const ContourTree&, std::size_t, std::vector<Finding>&)>;

// Every hole of every part, less the islands lying in it, goes to the void
// check, each hole's findings in a slot of its own: a plate of thousands of
// holes is one part, which would otherwise be checked on one thread. The
// threads share the pieces and their index, so every box of theirs they
// read is asked for, and the index made, when this is made.
class VoidCheck {
public:
    VoidCheck(const Pieces& s, const rules::CutRules& rules, const geos::Geometry& strips, std::size_t contours)
        : s_(s), rules_(rules), strips_(strips), joined_(contours) {
        for (std::size_t n = 0; n < s.parts.size(); ++n) {
            const geos::GeomRef part = s.pieces[s.parts[n]];
            for (int h = 0; h < part.num_holes(); ++h) {
                part.hole(h).bounds();
                holes_.push_back({n, h});
            }
        }
        found_.resize(holes_.size());
        if (holes_.empty()) return;
        std::vector<base::Box> boxes;
        for (const geos::GeomRef& p : s.pieces) boxes.push_back(p.bounds());
        pieces_.emplace(boxes);
    }

    std::size_t holes() const { return holes_.size(); }

    void check(const ContourTree& contours, std::size_t k) {
        const geos::GeomRef part = s_.pieces[s_.parts[holes_[k].part]];
        const geos::Geometry hole = geos::polygon(part.hole(holes_[k].ring).clone(), {});
        std::vector<geos::Geometry> inside = pieces_in_hole(hole, s_, *pieces_);
        const geos::Geometry void_area =
            inside.empty() ? hole.clone() : geos::difference(hole, geos::unary_union(std::move(inside)));
        for (const geos::GeomRef& v : detail::_polys(void_area))
            detail::_check_void(v, part_label(holes_[k].part), rules_.min_hole, rules_.kerf, contours,
                                found_[k], strips_.is_null() ? nullptr : &strips_, &joined_);
    }

    // The findings in part order, a part's in hole order, each part a progress step.
    void add(std::vector<Finding>& findings, base::Progress* progress) {
        for (std::size_t k = 0; k < holes_.size(); ++k) {
            if (k == 0 || holes_[k].part != holes_[k - 1].part) base::step(progress, holes_[k].part, s_.parts.size());
            std::move(found_[k].begin(), found_[k].end(), std::back_inserter(findings));
        }
    }

private:
    struct Hole {
        std::size_t part;
        int ring;
    };
    const Pieces& s_;
    const rules::CutRules& rules_;
    const geos::Geometry& strips_;
    JoinedHoles joined_;
    std::optional<geos::StrTree> pieces_;  // of s_.pieces, when there are holes
    std::vector<Hole> holes_;
    std::vector<std::vector<Finding>> found_;
};

// Part and hole checks between two hand-backs of the room they freed: each
// thread's heap keeps what its checks freed, which the other threads cannot
// reuse, so the heaps would otherwise grow to hold every thread's largest check.
constexpr std::size_t CHECKS_PER_RELEASE = 512;

// Every check of every part, and then of every hole, all shared out among
// threads at once, so that the checks of one large part run beside each
// other and beside the holes rather than one after another; the findings
// come check by check in part order, each part a progress step, and then
// the holes'. Their trees share the index of `tree`, made here: eight
// copies of the index of a drawing of a hundred thousand contours would
// take tens of megabytes. Each check's tree goes when the check ends: few
// outlines are asked about by more than one check, and a tree kept by its
// thread through all of them held every outline its checks had prepared
// (about 20 MB across the threads on a drawing of a hundred thousand
// overlapping outlines).
void check_parts(std::size_t parts, const ContourTree& tree,
                 const std::vector<PartCheck>& checks, VoidCheck& voids, std::vector<Finding>& findings,
                 base::Progress* progress) {
    const ContourTree indexed = tree.sharing_index();
    std::vector<std::vector<Finding>> found(parts * checks.size());
    geos::in_threads(found.size() + voids.holes(), CHECK_THREADS, [&](std::size_t k) {
        const ContourTree contours = indexed.sharing_index();
        if (progress != nullptr) progress->check();
        if (k % CHECKS_PER_RELEASE == CHECKS_PER_RELEASE - 1) base::release_free_memory();
        if (k < found.size())
            checks[k / parts](contours, k % parts, found[k]);
        else
            voids.check(contours, k - found.size());
    });
    for (std::size_t k = 0; k < found.size(); ++k) {
        base::step(progress, k % parts, parts);
        std::move(found[k].begin(), found[k].end(), std::back_inserter(findings));
    }
    voids.add(findings, progress);
}

// An open path whose ends lie within a tenth of its length of each other
// and that turns (three points or more) was meant to close.
bool nearly_closed(const intake::OpenPath& path, double length) {
    const base::Pt a = path.pts.front(), b = path.pts.back();
    return path.pts.size() >= 3 && std::hypot(b.x - a.x, b.y - a.y) <= 0.1 * length;
}

// The band around each open path longer than one run, the paths shared
// out among threads: a hatch drawn as one long zigzag of overlapping strokes
// makes a band cost seconds. Each band lands in its path's slot with the
// failure that stopped it, so findings and errors come in path order.
struct Band {
    geos::Geometry geom;
    std::exception_ptr failure;
};

// Whether the path is cut along its line as drawn, all clear: a path on an
// on-line layer that is a mark or was not meant to close. `length` is its line's.
bool cut_on_its_line(const intake::OpenPath& path, double length) {
    return rules::is_online_layer(path.layer) &&
           (rules::layer_in_class(path.layer, rules::MARKING_LAYERS) || !nearly_closed(path, length));
}

double path_length(const std::vector<base::Pt>& pts) {
    double length = 0.0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const double dx = pts[i].x - pts[i - 1].x, dy = pts[i].y - pts[i - 1].y;
        length += std::sqrt(dx * dx + dy * dy);  // as the line's length sums it
    }
    return length;
}

// A path of one run or less keeps its line in its finding, whose place grows
// it into its band when asked for: a drawing of a hundred thousand LINEs
// would otherwise hold as many bands. So does a path cut along its line: its
// finding is all clear and its place seldom asked for, while the bands of a
// drawing's splines and hatching would be held through the check.
bool keeps_line(const intake::OpenPath& path) {
    return path.pts.size() <= intake::BAND_RUN + 1 || cut_on_its_line(path, path_length(path.pts));
}

// The bands of the paths that do not keep their lines.
std::vector<Band> bands_of(const std::vector<intake::OpenPath>& open_paths, double width) {
    std::vector<Band> bands(open_paths.size());
    geos::in_threads(open_paths.size(), CHECK_THREADS, [&](std::size_t k) {
        if (open_paths[k].pts.size() < 2 || keeps_line(open_paths[k])) return;
        try {
            bands[k].geom = intake::line_band(open_paths[k].pts, width);
        } catch (...) {
            bands[k].failure = std::current_exception();
        }
    });
    return bands;
}

std::string length_words(double length) { return base::format_fixed(length, 2) + "\" long"; }

// The line of a path cut along its line, from its layer (the finding's
// message) and the line it keeps: a drawing of a hundred thousand LINEs
// would otherwise hold as many lines of text that are seldom shown.
std::string on_line_words(const Finding& f) {
    return "On-line cut on layer " + f.message + ": " + length_words(f.geometry().length()) +
           " (cut along the line, not a closed shape).";
}

// The finding of one open path with its band (or line, kept, to be grown
// by `width`).
Finding open_path_finding(const intake::OpenPath& path, geos::Geometry band, bool kept, double width) {
    const auto f2 = [](double v) { return base::format_fixed(v, 2); };
    const double line_length = path_length(path.pts);
    const double grown_by = kept ? width : 0.0;
    // A path cut along its line keeps its line (keeps_line), which its words are measured on.
    // Such paths are most of a drawing of loose lines: a kept line is held
    // as the path's points, and no GEOS copy of them is made.
    if (cut_on_its_line(path, line_length)) {
        Finding f{std::string(rules::GREEN), "ON_LINE", path.layer, std::move(band), {}, grown_by, on_line_words};
        if (kept) {
            f.geom = geos::Geometry();
            f.points = path.pts;
            f.points_in_line = true;
        }
        return f;
    }
    geos::Geometry place = kept ? geos::line_string(path.pts) : std::move(band);
    const std::string length = length_words(line_length);
    const base::Pt a = path.pts.front(), b = path.pts.back();
    const std::string ends = "ends at (" + f2(a.x) + ", " + f2(a.y) + ") and (" + f2(b.x) + ", " + f2(b.y) +
                             ") with a gap of " + base::format_fixed(std::hypot(b.x - a.x, b.y - a.y), 3) + "\"";
    if (rules::is_online_layer(path.layer))
        // An outline that misses closing is cut on its line: the part comes out
        // half a kerf small all round and what lies inside is no hole.
        return {std::string(rules::YELLOW),
                "OPEN_OUTLINE",
                "Open outline on layer " + path.layer + ": " + length + ", " + ends +
                    ". It does not close, so it is cut on the line (no kerf, no lead) and shapes "
                    "inside it are not cut as its holes.",
                std::move(place),
                {},
                grown_by};
    return {std::string(rules::YELLOW),
            "OPEN_PATH",
            "Open path on layer " + path.layer + ": " + length + ", " + ends +
                ". Cannot be cut as a closed profile: it is cut on the line.",
            std::move(place),
            {},
            grown_by};
}

// Where each path's finding goes among the findings of the paths: every
// path has one, but with `told_only` a path cut along its line (all clear),
// or of too few points to be a path (a failure), has none.
struct PathSlots {
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::vector<std::size_t> of_path;  // NONE for none
    std::size_t used = 0;
};

PathSlots finding_slots(const std::vector<intake::OpenPath>& open_paths, bool told_only) {
    PathSlots slots;
    slots.of_path.assign(open_paths.size(), PathSlots::NONE);
    for (std::size_t k = 0; k < open_paths.size(); ++k) {
        const intake::OpenPath& path = open_paths[k];
        if (!told_only || (path.pts.size() >= 2 && !cut_on_its_line(path, path_length(path.pts))))
            slots.of_path[k] = slots.used++;
    }
    return slots;
}

// Each path's finding is made on the threads, in its slot after the
// findings so far, so the findings come in path order, and so does the first
// failure: a path of fewer than two points, or its band's. A failure leaves
// `findings` as it was.
void check_open_paths(const std::vector<intake::OpenPath>& open_paths, double mw, const PathSlots& slots,
                      std::vector<Finding>& findings, base::Progress* progress) {
    const double width = std::max(0.02, mw / 4);
    std::vector<Band> bands = bands_of(open_paths, width);
    const std::size_t first = findings.size();
    findings.resize(first + slots.used);
    geos::in_threads(open_paths.size(), CHECK_THREADS, [&](std::size_t k) {
        if (progress != nullptr && k % 256 == 0) progress->check();
        const intake::OpenPath& path = open_paths[k];
        if (path.pts.size() < 2)
            throw base::ValueError("Open path on layer " + path.layer + " has " + std::to_string(path.pts.size()) +
                                   " point(s); a path needs two.");
        if (bands[k].failure) std::rethrow_exception(bands[k].failure);
        if (const std::size_t slot = slots.of_path[k]; slot != PathSlots::NONE)
            findings[first + slot] = open_path_finding(path, std::move(bands[k].geom), keeps_line(path), width);
    });
    base::step(progress, open_paths.size(), open_paths.size());
}

// A repair names its contour; a closed gap names where it was.
void check_contour_notes(const std::vector<Contour>& contours, std::vector<Finding>& findings) {
    for (const Contour& c : contours)
        for (const std::string& note : c.notes) {
            const bool repaired = note == intake::REPAIRED_NOTE;
            findings.push_back({std::string(rules::YELLOW),
                                repaired ? "INVALID_GEOMETRY" : "OPEN_OUTLINE",
                                repaired ? "Contour " + std::to_string(c.id) + ": " + note : note,
                                c.polygon(),
                                {c.id}});
        }
}

// The intake's counters that the user should read as sentences.
void add_counter_warnings(const nlohmann::ordered_json& stats, std::vector<std::string>& warnings) {
    const auto line = [&](const char* key, const char* text) {
        const auto it = stats.find(key);
        if (it != stats.end() && it->is_number() && *it != 0) warnings.push_back(it->dump() + text);
    };
    line("duplicates_removed", " duplicate (stacked) contours removed.");
    line("joined_segments", " loose segments were joined into closed contours.");
}

// Closed outlines on marking layers are marked, never cut out: one line names
// how many and on which layers.
void add_marked_shapes_warning(const std::vector<intake::OpenPath>& open_paths, std::vector<std::string>& warnings) {
    std::size_t marked = 0;
    std::set<std::string> layers;
    for (const intake::OpenPath& path : open_paths) {
        const bool closed = path.pts.size() >= 4 && path.pts.front() == path.pts.back();
        if (!closed || !rules::layer_in_class(path.layer, rules::MARKING_LAYERS)) continue;
        ++marked;
        layers.insert(path.layer);
    }
    if (marked == 0) return;
    std::string names;
    for (const std::string& layer : layers) names += (names.empty() ? "" : ", ") + layer;
    warnings.push_back(std::to_string(marked) + " closed shape(s) on marking layers (" + names +
                       ") are only marked at low power, not cut.");
}

// A GREEN "PART_OK" finding for each part, for a check that found nothing.
void add_parts_safe(Analysis& a, const ContourTree& tree, base::Progress* progress) {
    for (std::size_t n = 0; n < a.parts.size(); ++n) {
        base::step(progress, n, a.parts.size());
        a.findings.push_back({std::string(rules::GREEN), "PART_OK",
                              "Part " + std::to_string(n + 1) + " is plasma safe: " + detail::_describe(a.parts[n]),
                              a.parts[n].clone(), tree.contours_at(a.parts[n])});
    }
}

// The steel and its pieces leave the analysis, and the memory with them.
void let_go_of_steel(Analysis& a) {
    a.parts = std::vector<geos::GeomRef>();
    a.islands = std::vector<Island>();
    a.material = geos::Geometry();
}

// analyze, and analyze_told when `last_look` is given.
Analysis analyze_letting_go(ContourList contours, std::vector<intake::OpenPath> open_paths,
                            const rules::CutRules& rules, std::span<const geos::Geometry> bridges,
                            const nlohmann::ordered_json& given_stats, std::vector<std::string> warnings,
                            base::Progress* progress, const std::function<void(const Analysis&)>* last_look) {
    if (!contours) contours = std::make_shared<const std::vector<Contour>>();
    nlohmann::ordered_json stats = given_stats.is_null() ? nlohmann::ordered_json::object() : given_stats;
    check_contour_list(*contours);

    Analysis a;
    a.rules = rules;
    a.contours = std::move(contours);  // held here alone, so that it can go before the check ends
    const std::vector<Contour>& cs = *a.contours;
    a.open_paths = std::move(open_paths);
    a.given_stats = stats;
    a.given_warnings = warnings;
    a.stats = std::move(stats);
    a.warnings = std::move(warnings);

    // The stages below free far more than they keep, much of it on threads
    // whose heaps would hold it resident: each hands it back as it ends,
    // starting with the intake's.
    base::release_free_memory();
    Steel steel = steel_of(cs, progress);
    base::step(progress, 0, cs.size());
    geos::Geometry bridge_geom, bridged;
    if (!bridges.empty()) {
        std::vector<geos::Geometry> strips;
        for (const geos::Geometry& b : bridges) strips.push_back(b.clone());
        bridge_geom = geos::intersection(geos::unary_union(std::move(strips)), outer_outline(cs));
        bridged = geos::union_of(std::move(steel).whole(), bridge_geom);
    }
    (*a.stats)["bridges"] = bridges.size();
    // Overlay results are cleaned by a zero buffer, a polygon at a time so that
    // a cancel is seen, the overlay's own polygons each freed once cleaned;
    // steel read off a proper nesting is clean as built, and the buffer would
    // cost more than all else.
    if (!bridged.is_null())
        a.material = geos::zero_buffer_by_polygon(bridged);
    else if (!steel.nested.is_null())
        a.material = std::move(steel.nested);
    else
        a.material = geos::zero_buffer_of_polygons(std::move(steel.overlaid));
    bridged = geos::Geometry();  // uncleaned: as large as the material
    base::release_free_memory();

    std::optional<const ContourTree> contour_tree(std::in_place, cs);
    const ContourTree& tree = *contour_tree;
    base::step(progress, 0, cs.size());
    const Pieces s = split_pieces(a.material, progress);
    a.islands = find_islands(s, tree, rules.kerf, a.findings, progress);
    for (std::size_t i : s.parts) a.parts.push_back(s.pieces[i]);
    // What the split worked with goes back before the parts are checked on
    // threads, whose heaps could not reuse it.
    base::release_free_memory();

    const double mw = rules.min_web;
    const PartCheck webs = [&](const ContourTree& contours, std::size_t n, std::vector<Finding>& found) {
        detail::_check_webs(a.parts[n], part_label(n), mw, rules.kerf, 0.5 * mw * mw, contours, found);
    };
    const PartCheck notches = [&](const ContourTree& contours, std::size_t n, std::vector<Finding>& found) {
        detail::_check_notches(a.parts[n], part_label(n), rules.kerf, contours, found);
    };
    VoidCheck voids(s, rules, bridge_geom, cs.size());
    check_parts(a.parts.size(), tree, {webs, notches}, voids, a.findings, progress);
    base::release_free_memory();
    // Crossing artwork and loose lines leave the list hundreds of thousands
    // long: the checks from here on are counted first (the crossings and the
    // last few made before), so that the list is given its room once, and
    // never holds itself twice while it moves.
    std::vector<Finding> last;
    detail::_check_part_gaps(a.parts, a.islands, rules.kerf, tree, last, progress);
    (*a.stats)["parts"] = a.parts.size();
    (*a.stats)["islands"] = a.islands.size();
    // A caller of the told findings has had its look at the steel once the
    // parts' gaps are known: the steel goes before the contours' own checks,
    // whose meetings on a drawing of many crossings would be held beside it.
    const bool told_only = last_look != nullptr;
    if (told_only) {
        (*last_look)(a);
        contour_tree.reset();
        let_go_of_steel(a);
    }
    detail::_check_set_sides(cs, rules.kerf, last);
    detail::Meetings meetings = detail::_meetings(cs, progress);
    std::vector<Finding> noted;
    check_contour_notes(cs, noted);
    // Nothing found, and nothing left to find (every open path is a finding):
    // each part is named safe, which a caller of the told findings alone is not told.
    if (!told_only && a.findings.empty() && a.open_paths.empty() && noted.empty() && meetings.count == 0 &&
        last.empty())
        add_parts_safe(a, tree, progress);
    // The contours go too once their checks are done (the list with them when nothing else holds it).
    if (told_only) a.contours = std::make_shared<const std::vector<Contour>>();
    const PathSlots path_slots = finding_slots(a.open_paths, told_only);
    a.findings.reserve(a.findings.size() + path_slots.used + noted.size() + meetings.count + last.size());
    // What the gaps' and the meetings' threads freed goes back now, before
    // the list fills: the main thread's heap could not reuse it, and from
    // here on the check only adds.
    base::release_free_memory_now();
    check_open_paths(a.open_paths, mw, path_slots, a.findings, progress);
    std::move(noted.begin(), noted.end(), std::back_inserter(a.findings));
    detail::_crossings_at(std::move(meetings), a.findings, progress);
    std::move(last.begin(), last.end(), std::back_inserter(a.findings));
    add_counter_warnings(*a.stats, a.warnings);
    add_marked_shapes_warning(a.open_paths, a.warnings);
    return a;
}

}  // namespace

Analysis analyze(ContourList contours, std::vector<intake::OpenPath> open_paths, const rules::CutRules& rules,
                 std::span<const geos::Geometry> bridges) {
    return analyze(std::move(contours), std::move(open_paths), rules, bridges, nlohmann::ordered_json::object());
}

Analysis analyze(ContourList contours, std::vector<intake::OpenPath> open_paths, const rules::CutRules& rules,
                 std::span<const geos::Geometry> bridges, const nlohmann::ordered_json& given_stats,
                 std::vector<std::string> warnings, base::Progress* progress) {
    return analyze_letting_go(std::move(contours), std::move(open_paths), rules, bridges, given_stats,
                              std::move(warnings), progress, nullptr);
}

Analysis analyze_told(ContourList contours, std::vector<intake::OpenPath> open_paths, const rules::CutRules& rules,
                      std::span<const geos::Geometry> bridges, const nlohmann::ordered_json& given_stats,
                      std::vector<std::string> warnings, base::Progress* progress,
                      const std::function<void(const Analysis&)>& last_look) {
    return analyze_letting_go(std::move(contours), std::move(open_paths), rules, bridges, given_stats,
                              std::move(warnings), progress, &last_look);
}

}  // namespace torvex::check

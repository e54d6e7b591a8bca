/*
 * Fills a region with a grid of equal holes, and finds shapes of a drawing that already lie in a
 * part. The fill shrinks the region by the margin, takes out the keep-clear areas, centres a grid
 * on the box of what is left and tests one shifted copy of the hole outline at each position.
 * Cheap tests come before costly ones throughout: boxes before regions, and centres before whole
 * outlines. Both searches poll for a cancel inside their loops.
 */
#include "zorncad/generators/parts/pattern_fill.h"

#include <cmath>
#include <memory>
#include <set>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/core/paths.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/region_transform.h"
#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/piecewise.h"
#include "geos/stop.h"
#include "zorncad/generators/common/argument_checks.h"
#include "zorncad/generators/common/part_geometry.h"
#include "zorncad/generators/common/shapes.h"

namespace zorncad::generators::parts {

using geom::Pt;

namespace {

constexpr int CIRCLE_QUAD_SEGS = 64;
constexpr double SLOT_FLATTEN_TOL = 0.0005;

std::vector<Pt> hexagon(double s) {
    // The corner radius that makes the flats s apart: for s = 1 it is 0.5774, and the flats stand
    // at 0.5774 x cos 30 = 0.5 on either side of the centre.
    const double r = s / std::sqrt(3.0);
    std::vector<Pt> pts;
    for (int k = 0; k < 6; ++k) {
        // Starting at 30 degrees puts corners at 90 and 270, which leaves the two side flats
        // vertical.
        const double a = std::numbers::pi / 6 + k * std::numbers::pi / 3;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

std::vector<Pt> slot(double s) {
    // For s = 0.4 the end centres are at x = -0.4 and 0.4 and the width is 0.2, so the slot is 1.0
    // long.
    std::vector<Pt> pts = geom::flatten_segs(common::slot_poly({-s, 0}, {s, 0}, s / 2)->all_segs(), SLOT_FLATTEN_TOL);
    pts.pop_back();  // the repeated first point
    return pts;
}

geos::Geometry unrotated_hole(std::string_view kind, double s) {
    if (kind == "Square") return geos::box(-s / 2, -s / 2, s / 2, s / 2);
    if (kind == "Hexagon") return geos::polygon(hexagon(s));
    if (kind == "Slot") return geos::polygon(slot(s));
    if (kind == "Diamond") return geos::polygon(std::vector<Pt>{{0, -s / 2}, {s / 2, 0}, {0, s / 2}, {-s / 2, 0}});
    return common::disc({0, 0}, s / 2, CIRCLE_QUAD_SEGS);
}

void check_positive(double v, const char* what) {
    // Zero is refused too: grid_axis divides by the pitch, and a hole of no size has no area.
    if (!(common::finite(v, what) > 0)) {
        throw base::ValueError(std::string(what) + " must be greater than 0: " + base::py_repr(v) + ".");
    }
}

// The positions of one grid axis: nx = whole part of span / pitch plus 2, and
// indices from -ceil(nx / 2) - 1 to floor(nx / 2) + 1.
struct GridAxis {
    long long first, last;
    double count() const { return static_cast<double>(last - first + 1); }
};

GridAxis grid_axis(double span, double pitch) {
    // The extra positions carry the grid past both ends of the box. A span of 10 at pitch 0.5
    // gives n = 22 and indices -12 to 12, where -10 to 10 would just reach the ends.
    const double n = std::trunc(span / pitch) + 2;
    // Bounded before the conversion (NaN too); the caller refuses a grid this large.
    const long long whole = static_cast<long long>(n <= MAX_PATTERN_POSITIONS ? n : MAX_PATTERN_POSITIONS + 1);
    // The minus applies before the division, which truncates toward zero, so the first term is
    // -ceil(whole / 2): -11 for both 21 and 22. Even the shortest axis has 5 positions, so one
    // capped axis is enough to take the product over the limit.
    return {-(whole + 1) / 2 - 1, whole / 2 + 1};
}

// The union of the areas the closed entities enclose, each on its own
// (not even-odd with one another); nothing when none encloses any.
std::optional<geos::Geometry> solid_union(const std::vector<geom::EntityPtr>& ents) {
    std::vector<geos::Geometry> areas;
    for (const geom::EntityPtr& e : ents) {
        if (!e->is_closed()) continue;
        // One region per entity, since a single even-odd region of them all would cancel out where
        // two overlap.
        if (std::optional<geom::Region> area = geom::region_of({e})) areas.push_back(std::move(*area));
    }
    if (areas.empty()) return std::nullopt;
    return geos::unary_union(std::move(areas));
}

bool encloses(const geom::Box& outer, const geom::Box& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
}

// The boxes share a point (touching counts).
bool overlaps(const geom::Box& a, const geom::Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

}  // namespace

std::vector<geom::EntityPtr> holes_in_part(const std::vector<geom::EntityPtr>& drawing,
                                           const std::vector<geom::EntityPtr>& part) {
    std::vector<geom::EntityPtr> closed;
    for (const geom::EntityPtr& e : part) {
        if (e->is_closed()) closed.push_back(e);
    }
    if (closed.empty()) return {};
    // The part's region can take long to build: only shapes near it need it.
    const geom::Box near = geom::entities_bbox(closed);
    // Membership goes by pointer, not by shape: a separate entity drawn exactly over one of the
    // part's own is still a candidate.
    std::set<const geom::Entity*> given;
    for (const geom::EntityPtr& e : part) given.insert(e.get());
    std::vector<geom::EntityPtr> candidates;
    for (const geom::EntityPtr& e : drawing)
        if (given.count(e.get()) == 0 && e->is_closed() && overlaps(e->bbox(), near)) candidates.push_back(e);
    if (candidates.empty()) return {};
    std::optional<geom::Region> region = geom::region_of(closed);
    if (!region || region->is_empty()) return {};
    // Read before the next line moves the region away.
    const geom::Box box = region->bounds();
    const geos::PreparedGeometry inside(std::move(*region));
    std::vector<geom::EntityPtr> found;
    for (const geom::EntityPtr& e : candidates) {
        geos::stop_if_cancelled();
        const geom::Box b = e->bbox();
        // The comparison in encloses includes equality, so a shape whose box equals the region's
        // box is skipped just like a larger sheet outline.
        if (!overlaps(b, box) || encloses(b, box)) continue;
        const std::optional<geom::Region> area = geom::region_of({e});
        // Sharing only an edge or a point is not enough; the interiors must overlap. A shape lying
        // wholly inside an opening the region already has is therefore not reported.
        if (area && inside.intersects(*area) && !inside.touches(*area)) found.push_back(e);
    }
    return found;
}

geos::Geometry hole_shape(std::string_view kind, double size, double rot_deg) {
    geos::Geometry hole = unrotated_hole(kind, size);
    if (rot_deg == 0) return hole;
    return geom::transformed_region(hole, geom::Affine::rotate(common::radians(rot_deg)));
}

PatternFill pattern_fill(const std::vector<geom::EntityPtr>& ents, std::string_view kind, double size, double pitch_x,
                         double pitch_y, bool stagger, double margin, double rot, const std::string& layer,
                         const std::vector<geom::EntityPtr>& keep_clear) {
    check_positive(size, "Hole size");
    check_positive(pitch_x, "Pitch across");
    check_positive(pitch_y, "Pitch between rows");
    common::finite(margin, "Margin");
    common::finite(rot, "Hole rotation");

    std::vector<geom::EntityPtr> closed;
    for (const geom::EntityPtr& e : ents) {
        if (e->is_closed()) closed.push_back(e);
    }
    std::optional<geom::Region> region = geom::region_of(closed);
    if (!region || region->is_empty()) return {};
    // Polygon by polygon: a drawing of thousands of parts would otherwise be
    // one buffer that a cancel cannot stop.
    geos::Geometry work = margin > 0 ? geos::inner_buffer_by_polygon(*region, margin) : std::move(*region);
    if (const std::optional<geos::Geometry> taken = solid_union(keep_clear))
        work = geos::difference(work, margin > 0 ? geos::buffer(*taken, margin) : taken->clone());
    if (work.is_empty()) return {};

    // The box is that of the shrunk and cleared region, so the margin and keep_clear can both
    // shift the centre of the grid.
    const geom::Box box = work.bounds();
    const GridAxis cols = grid_axis(box.x1 - box.x0, pitch_x);
    const GridAxis rows = grid_axis(box.y1 - box.y0, pitch_y);
    if (cols.count() * rows.count() > MAX_PATTERN_POSITIONS) {
        throw base::ValueError("Too many hole positions to test: " + base::format_g(cols.count() * rows.count(), 12) +
                               " (at most " + base::format_g(MAX_PATTERN_POSITIONS, 12) + "); use a larger pitch.");
    }

    const double cx = (box.x0 + box.x1) / 2;
    const double cy = (box.y0 + box.y1) / 2;
    // Built once and only shifted per position. The ring repeats its first point at the end, as a
    // closed ring must for the polygon test below.
    const std::vector<Pt> outline = hole_shape(kind, size, rot).exterior().coords();
    const bool circles = kind == "Circle";
    const geos::PreparedGeometry inside(std::move(work));

    PatternFill fill;
    std::vector<Pt> moved(outline.size());
    for (long long j = rows.first; j <= rows.last; ++j) {
        geos::stop_if_cancelled();  // a preview for fields changed since stops here
        // Checked between rows, so the last row is always completed and the result can exceed the
        // limit: 19990 holes plus a row of 100 gives 20090, and the next row stops the fill.
        if (fill.holes.size() > PATTERN_HOLE_LIMIT) {
            fill.stopped_at_limit = true;
            break;
        }
        const double y = cy + static_cast<double>(j) * pitch_y;
        // Rows below the centre have negative j, and in C++ -3 % 2 is -1, so testing for 1 would
        // miss their shift.
        const double offset = stagger && j % 2 != 0 ? pitch_x / 2 : 0.0;
        for (long long i = cols.first; i <= cols.last; ++i) {
            const double x = cx + static_cast<double>(i) * pitch_x + offset;
            // Every hole holds its own centre, so a centre outside rules the hole out cheaply.
            if (!inside.covers(Pt{x, y})) continue;
            for (std::size_t k = 0; k < outline.size(); ++k) moved[k] = {outline[k].x + x, outline[k].y + y};
            if (!inside.contains(geos::polygon(moved))) continue;
            if (circles) {
                // The fit was tested with the many-sided outline, but the entity handed back is a
                // true circle of the same size.
                fill.holes.push_back(std::make_shared<geom::Circle>(Pt{x, y}, size / 2, layer));
            } else {
                // The closed flag already joins the ends, so the repeated last point is left off.
                fill.holes.push_back(std::make_shared<geom::Poly>(std::vector<Pt>(moved.begin(), moved.end() - 1),
                                                                  std::nullopt, true, layer));
            }
        }
    }
    return fill;
}

}  // namespace zorncad::generators::parts

#pragma once
// The steel a job leaves after cutting, and the helpers every finding about a
// region leans on: the polygon pieces of a result, the contour outline around
// a region, and the region's size-and-place text. Inches, y up.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/progress.h"
#include "geom/regions/kerf_inset.h"
#include "geos/geometry.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/strtree.h"
#include "torvex/intake/records.h"

namespace torvex::check {

// Independent pieces of the check (bands, parts, outlines) are shared out
// among at most this many threads.
inline constexpr std::size_t CHECK_THREADS = 8;

// The steel of the containment tree: every steel outline
// (is_material_boundary: even depth, or as the drawing that wrote the job
// nests it) less the outlines directly inside it, all joined; the even-odd
// fill where the depths decide. An empty polygon when nothing is left.
// contours: in id order, with depth and children filled in.
geos::Geometry material_from_contours(const std::vector<intake::Contour>& contours);

struct Steel {
    // Read off a proper nesting (every outline a valid ring, no two touching
    // or crossing, the tree as they nest, steel and void taking turns down
    // it) without overlay: valid as built, its pieces in contour order.
    // Null when found by overlay.
    geos::Geometry nested;
    // Found by overlay: the union's polygons as it left them, each its own,
    // so that cleaning them can free each once it is cleaned.
    std::vector<geos::Geometry> overlaid;

    // Either as one geometry (consumed): an empty polygon for none.
    geos::Geometry whole() &&;
};

// material_from_contours, saying how it was found. A proper nesting costs
// one plane sweep, n log n in the outlines' points however many there are;
// anything else goes through overlay, stepping `progress` (when given)
// through the outlines and stopping with base::Cancelled once cancelled.
Steel steel_of(const std::vector<intake::Contour>& contours, base::Progress* progress = nullptr);

// How the torch line runs half a kerf off a contour.
using zorncad::geom::KERF_OFFSET_STYLE;

// The job's outer outlines filled: the contours of depth 0, joined, each that
// `grows` holds for grown by `growth` inches first (an outline cut outside,
// to the far edge of its kerf). An empty polygon for no contours (and an
// empty geometry when none has depth 0).
geos::Geometry outer_outline(const std::vector<intake::Contour>& contours, double growth = 0.0,
                             const std::function<bool(const intake::Contour&)>& grows = {});

// The steel that stays in place: the parts, joined; an empty polygon for none.
geos::Geometry parts_union(const std::vector<geos::GeomRef>& parts);

namespace detail {

// The non-empty polygons of g in member order, as views into g: g itself when
// it is a polygon, the members of a multipolygon, and the polygons of a
// collection, those inside its multipolygon members included. Empty for a
// null or empty geometry, a point or a line.
std::vector<geos::GeomRef> _polys(const geos::GeomRef& g);

// Width and height of g's bounds and their centre, two decimals each:
// 2.00" x 0.10" at (1.00, 0.05). g must not be empty.
std::string _describe(const geos::GeomRef& g);

}  // namespace detail

// Which contour outline bounds a region, for naming it in a finding. One tree
// per analysis over that analysis's contour list (which must outlive it and
// not change meanwhile), built on the first question.
class ContourTree {
public:
    explicit ContourTree(const std::vector<intake::Contour>& contours) : contours_(contours) {}
    // A tree of the same contours on this one's index (made now when it is
    // not yet), with outlines of its own to prepare: the trees of several
    // threads share one index. Safe from several threads at once when this
    // tree has its index (it is itself such a tree).
    ContourTree sharing_index() const;

    // The id of the deepest contour whose outline holds g's representative
    // point strictly inside, among the steel outlines (even) or the hole
    // outlines (not even); the first in list order among equally deep ones.
    // Empty when there is none.
    std::vector<std::size_t> contours_at(const geos::GeomRef& g, bool even = true) const;
    // The contour of an id contours_at gave.
    const intake::Contour& contour(std::size_t id) const { return contours_[id]; }

private:
    ContourTree(const std::vector<intake::Contour>& contours, std::shared_ptr<const geos::StrTree> tree)
        : contours_(contours), tree_(std::move(tree)) {}
    const geos::StrTree& index() const;

    const std::vector<intake::Contour>& contours_;
    mutable std::shared_ptr<const geos::StrTree> tree_;
    // The outlines asked about, prepared, by id: few of a drawing's many
    // contours are, and each thread's tree keeps its own.
    mutable std::unordered_map<std::size_t, geos::PreparedGeometry> prepared_;
};

}  // namespace torvex::check

#pragma once
// The records the engine passes a drawing from stage to stage in: what the
// intake read (LoadResult), one closed outline (Contour), one drill mark
// (DrillMark) and one result of the survivability check (Finding).
// Lengths are inches, areas square inches, y up.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/json_value.h"
#include "base/pt.h"
#include "geos/geometry.h"

namespace torvex::intake {

using Pt = base::Pt;
using Points = std::vector<Pt>;

// One flattened shape to be cut or checked.
struct Polyline {
    Points pts;
    bool closed = false;  // a closed list does not repeat its first point at the end
    std::string layer;    // as written in the file
};

// A point entity on a drill layer.
struct DrillPoint {
    double x = 0.0;
    double y = 0.0;
    std::string layer;
    friend bool operator==(const DrillPoint&, const DrillPoint&) = default;
};

struct LoadResult {
    std::vector<Polyline> polylines;
    std::vector<DrillPoint> drill_points;
    std::vector<geos::Geometry> bridges;  // closed shapes drawn on bridge layers
    std::string units = "inches";         // the drawing's unit, for reports
    double scale = 1.0;                   // inches per drawing unit, already applied to every coordinate
    // The intake's counts: "entities" (cut type -> count), "skipped" (type ->
    // count) and "annotation_skipped" (layer -> count).
    base::JsonValue stats = base::JsonValue::object();
    std::vector<std::string> warnings;  // sentences for the user, in the order found
    // The file is a job the drawing wrote, every path on the layer of the
    // side the drawing cuts it on (take_layer_sides) and every closed shape
    // it left out as a speck on none (build_contours); false for a file from
    // anywhere else, whose contours go by their depth and their area.
    bool sides_in_layers = false;
};

struct DrillMark {
    double x = 0.0;
    double y = 0.0;
    double dia = 0.0;  // 0.0: a mark without size (made from a point)
    std::string layer = "DRILL";
    friend bool operator==(const DrillMark&, const DrillMark&) = default;
};

struct Contour {
    std::size_t id = 0;  // the contour's position in the builder's list
    std::string layer = "0";
    double area = 0.0;
    // Filled by build_hierarchy: the smallest enclosing contour's position,
    // the containment depth (even: bounds steel; odd: bounds a void; but see
    // drawn_steel), the directly enclosed contours and the role label.
    int depth = 0;
    std::optional<std::size_t> parent;
    std::vector<std::size_t> children;
    std::string role;
    // The cut side the user chose ("outside", "inside", "on-line"); empty
    // when the role decides.
    std::string kerf_override;
    std::vector<std::string> notes;  // remarks for reports
    // The closed shape the contour was made of, by its place among the
    // builder's loops: the pieces of an outline crossing itself and the holes
    // it leaves share it.
    std::uint32_t outline = 0;
    // A hole an outline crossing itself leaves inside one of its pieces: the
    // side the drawing gives that outline is said of the area it fills, so
    // on this ring it is the other side.
    bool hole_of_outline = false;
    // In a job the drawing wrote, whether the contour bounds steel as the
    // drawing nests its outlines (nest_as_drawn); nothing for any other job,
    // whose depth decides.
    std::optional<bool> drawn_steel;

    // Whether the contour bounds steel (a part or island) rather than a void:
    // as the drawing nests it when it wrote the job, else by its depth (even).
    bool is_material_boundary() const { return drawn_steel.value_or(depth % 2 == 0); }
    // An outline of steel whose side is set inside: the torch runs inside it
    // as round a hole, and the steel it bounds is scrap, not an island.
    bool cut_as_hole() const { return is_material_boundary() && kerf_override == "inside"; }
    // The closed ring, first point not repeated; nothing without a polygon. A new list.
    Points pts() const;

    // The contour's polygon, made anew on each call: a drawing of a hundred
    // thousand contours holds their points, not as many GEOS polygons, which
    // take half as much again. Null when there is none.
    geos::Geometry polygon() const;
    // The exterior ring of `poly` (a polygon) becomes the contour's; a null
    // or empty one leaves it none.
    void set_polygon(const geos::GeomRef& poly);
    bool has_polygon() const { return !ring_.empty(); }
    // The ring's points as its polygon holds them: the last repeats the
    // first; empty without a polygon.
    const Points& ring() const { return ring_; }
    // The ring's extent; the empty Box without a polygon.
    const base::Box& bounds() const { return box_; }

private:
    Points ring_;
    base::Box box_;
};

// Segments per run of a long line's band.
inline constexpr std::size_t BAND_RUN = 16;

// The band `width` (inches) around a line: one buffer of a line of one run,
// else the union of the bands of its runs of BAND_RUN segments. One buffer
// of a line whose strokes overlap nodes every stroke's outline against every
// other's, where the union of short runs meets only the runs that overlap.
geos::Geometry line_band(std::span<const Pt> pts, double width);

struct Finding {
    std::string status;   // RED, YELLOW or GREEN
    std::string kind;     // code of the check that found it
    std::string message;  // one line for the user; when words_of makes it, what it makes it from
    geos::Geometry geom;  // where it is, or the core of it; null when nowhere in particular
    std::vector<std::size_t> contour_ids;
    // When above 0, the place is geom grown by this much (inches): a finding
    // at a few points holds those, not the discs around them, which a check
    // of hundreds of thousands of findings could not keep.
    double grown_by = 0.0;
    // When set, makes the finding's line from the rest of it, when asked: a
    // check of hundreds of thousands of findings would otherwise hold every
    // line from the start.
    std::string (*words_of)(const Finding&) = nullptr;
    // When not empty, geom is null and the finding's geometry is the
    // MultiPoint of these, or the LineString through them when
    // points_in_line, made when asked for: a check of hundreds of thousands
    // of crossings or loose lines could not hold as many GEOS geometries.
    Points points = {};
    bool points_in_line = false;

    // The line for the user: message, or what words_of makes.
    std::string words() const;
    // Where it is, or the core of it: geom, or the MultiPoint or LineString
    // of points. A new geometry; null when nowhere in particular.
    geos::Geometry geometry() const;
    // Where it is: its geometry, or that grown by grown_by (a line as
    // line_band grows it). A new geometry.
    geos::Geometry place() const;
    // "status", "kind", "message" (its words), "contours", and, for a place that is not
    // empty, "at" (a point on it), "bbox" (3 decimals) and "area_sq_in" (4).
    nlohmann::ordered_json to_dict() const;
};

}  // namespace torvex::intake

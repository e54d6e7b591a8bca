#pragma once
// One line of text laid along a guide path (line, arc, circle, polyline,
// curve) as welded cut outlines: each glyph stood on the path at its own
// place, turned to the path's direction there and lifted off it by a gap.
// Inches, Y up, radians counter-clockwise.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <nlohmann/json.hpp>

#include "geom/entities/entity_poly.h"
#include "zorncad/text/text_params.h"

namespace zorncad::generators::paths {

// The guide path of an entity: its longest path (the first of equally long
// ones); nothing for an entity without paths.
std::optional<geom::Path> path_of(const geom::Entity& e);

// A point on a path and the direction of travel there (radians).
struct PathPoint {
    geom::Pt p;
    double angle;
};

namespace detail {

// The point at path distance s (clamped to the path's ends) and the direction
// of the chord 0.0001 in either side of it within the holding segment; at a
// joint the incoming segment holds s. ValueError for an empty path.
PathPoint point_tangent(const std::vector<geom::Seg>& segs, double s);

// The path distance of the path's highest point, sampled every 0.05 in (at
// least both ends of every segment); the first of equally high samples wins.
// 0.0 for an empty path.
double top_s(const std::vector<geom::Seg>& segs);

}  // namespace detail

struct PathTextResult {
    std::vector<std::shared_ptr<geom::Poly>> entities;
    // {"fits": bool, "text_len": run width, "path_len": path length}, inches;
    // only {"fits": true} when the text has no glyphs.
    geom::Record info;
};

// Lays the glyph run of `params` along segs. align "center" centres the run on
// the path (on its highest point for a closed path), "end" ends it at the
// path's end, anything else starts it at path distance `start` (which also
// shifts the other two: forward for "center", back from the end for "end").
// The text stands on the left of the travel direction, its baseline `offset`
// from the path; auto_flip first reverses the path where it runs right to left
// at the reference point, flip then puts the text on the other side. Glyphs
// past the ends of an open path pile up there; on a closed path they wrap.
// "fits" is false when the run is longer than the path by more than 1e-6 in.
// ValueError for a text with glyphs and no path segments, a closed path of
// length 0, or an offset or start that is not finite.
PathTextResult text_on_path(const text::TextParams& params, const std::vector<geom::Seg>& segs, bool closed,
                            std::string_view align = "center", double offset = 0.0, bool flip = false,
                            double start = 0.0, const std::string& layer = "CUT", bool weld = true,
                            bool auto_flip = true);

}  // namespace zorncad::generators::paths

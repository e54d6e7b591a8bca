#pragma once
// The shape wizard's fifteen stock shapes, each built to fill the box from
// (0, 0) to (W, H) exactly (inches); the caller moves the result into place.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "geom/entities/entity_poly.h"

namespace zorncad::generators::shapes {

// The shape names in the order the wizard lists them; compared exactly.
inline constexpr std::array<std::string_view, 15> SHAPES{"Rectangle",
                                                         "Rounded rectangle",
                                                         "Chamfered rectangle",
                                                         "Circle / Ellipse",
                                                         "Ring / Washer",
                                                         "Triangle",
                                                         "Right triangle",
                                                         "Diamond",
                                                         "Polygon",
                                                         "Star",
                                                         "Slot / Obround",
                                                         "Heart",
                                                         "Arrow",
                                                         "Plate with corner holes",
                                                         "Gusset"};

// The shape `kind` (one of SHAPES) as new closed entities on `layer`; an empty
// list for any other kind. `p` (null or a mapping; other keys are ignored)
// holds the optional values, numbers or numeric text:
//   "radius" (0.25)  corner radius of the rounded rectangle and the plate,
//                    chamfer leg, length of the gusset's end flats
//   "inner"  (W/2)   inner diameter of the ring, along X
//   "sides"  (6 for "Polygon", 5 for "Star")  whole part is used
//   "ratio"  (0.45)  star inner radius / outer radius
//   "shaft"  (0.4)   arrow shaft height / H
//   "head"   (0.35)  arrow head length / W, at most 1
//   "hole"   (0.375) plate hole diameter
//   "inset"  (0.75)  plate hole centre distance from the two nearest edges
// ValueError for a `p` that is not a mapping, a value that is no finite number
// ("radius" is read for every kind), and "sides" below 1 or above
// common::MAX_SHAPE_CORNERS for the polygon and the star.
std::vector<geom::EntityPtr> make_shape(std::string_view kind, double W, double H, const geom::Record& p = nullptr,
                                        const std::string& layer = "CUT");

namespace detail {

// pts scaled and shifted, X and Y independently, to span [0, W] x [0, H], as a
// closed polyline on `layer`. An axis along which all points agree is not
// scaled (every point lands on 0). ValueError for an empty list.
std::shared_ptr<geom::Poly> fit(const std::vector<geom::Pt>& pts, double W, double H, const std::string& layer);

}  // namespace detail

}  // namespace zorncad::generators::shapes

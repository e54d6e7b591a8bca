#pragma once
// The basic shapes (rect, circle, ellipse, line, polyline, polygon) and path data
// as paths in the element's own coordinates.
#include <functional>
#include <optional>
#include <string_view>

#include "svg/attributes.h"
#include "svg/geometry.h"

namespace svg {

// Attribute lookup of one element: the value, or nothing when absent.
using AttributeLookup = std::function<std::optional<std::string_view>(std::string_view name)>;

// True for path, rect, circle, ellipse, line, polyline and polygon.
bool is_shape_tag(std::string_view tag);

// Shapes whose path depends on no lengths context (path, polyline, polygon): their
// path can be read once and reused wherever the element is drawn.
bool context_free_shape(std::string_view tag);

// The element as a path; an empty path for a shape that draws nothing (zero size).
Path shape_to_path(std::string_view tag, const AttributeLookup& attr, const LengthContext& ctx);

}  // namespace svg

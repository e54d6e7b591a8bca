#pragma once
// Readers of SVG attribute values: transform lists, lengths with units, viewBox and
// preserveAspectRatio, and the list of numbers of polyline and polygon points.
#include <optional>
#include <string_view>
#include <vector>

#include "svg/geometry.h"

namespace svg {

// A transform list ("translate(10) rotate(45 5 5)"); nothing when malformed,
// in which case SVG ignores the whole attribute.
std::optional<Matrix> parse_transform(std::string_view text);

// Which axis a percentage length refers to.
enum class LengthAxis { X, Y, Other };

// How lengths become user pixels: `ppi` pixels per inch and the size of the
// viewport that percentages refer to.
struct LengthContext {
    double ppi = 96.0;
    double viewport_w = 0.0;
    double viewport_h = 0.0;
};

// A length with an optional unit (px, in, cm, mm, pt, pc, em, ex, %) in user pixels;
// nothing when empty or malformed.
std::optional<double> parse_length(std::string_view text, const LengthContext& ctx, LengthAxis axis);

struct ViewBox {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
};
// Four numbers with a positive width and height; nothing otherwise.
std::optional<ViewBox> parse_view_box(std::string_view text);

// The map from viewBox coordinates to a viewport of size (width, height) at the origin,
// following the preserveAspectRatio value (default "xMidYMid meet").
Matrix view_box_transform(const ViewBox& vb, double width, double height, std::string_view preserve_aspect_ratio);

// All numbers of a list ("1,2 3 4"); reading stops at the first malformed item, and
// `complete`, when given, tells whether the whole text was read.
std::vector<double> parse_number_list(std::string_view text, bool* complete = nullptr);

}  // namespace svg

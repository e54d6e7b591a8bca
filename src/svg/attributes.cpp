/*
 * Turns the text of SVG attributes into matrices, lengths and number lists. The parsers walk the
 * text with a NumberScan; a transform list is read as a name and its arguments, again and again,
 * each pair becoming a Matrix that is multiplied onto the result. parse_view_box supplies the box
 * that view_box_transform fits into a viewport, and its demand for a positive size keeps the
 * divisions there from dividing by zero.
 */
#include "svg/attributes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "svg/number_scan.h"

namespace svg {

namespace {

// Reads the arguments inside "name( ... )"; the cursor stands after the name.
bool read_arguments(NumberScan& scan, std::vector<double>& args) {
    scan.skip_wsp();
    if (scan.peek() != '(') return false;
    scan.advance();
    scan.skip_wsp();
    while (scan.peek() != ')') {
        const auto v = scan.number();
        if (!v) return false;
        args.push_back(*v);
        scan.skip_comma_wsp();
        // No transform takes more than six arguments, so the seventh ends the reading and a long
        // list cannot grow the vector further.
        if (args.size() > 6) return false;
    }
    scan.advance();
    return true;
}

std::optional<Matrix> one_transform(std::string_view name, const std::vector<double>& a) {
    const std::size_t n = a.size();
    if (name == "matrix" && n == 6) return Matrix{a[0], a[1], a[2], a[3], a[4], a[5]};
    if (name == "translate" && (n == 1 || n == 2)) return Matrix::translate(a[0], n == 2 ? a[1] : 0.0);
    if (name == "scale" && (n == 1 || n == 2)) return Matrix::scale(a[0], n == 2 ? a[1] : a[0]);
    if (name == "rotate" && n == 1) return Matrix::rotate_deg(a[0]);
    // The rightmost factor acts first: the centre moves to the origin, the turn happens there, and
    // the centre moves back.
    if (name == "rotate" && n == 3)
        return Matrix::translate(a[1], a[2]) * Matrix::rotate_deg(a[0]) * Matrix::translate(-a[1], -a[2]);
    if (name == "skewX" && n == 1) return Matrix::skew_x_deg(a[0]);
    if (name == "skewY" && n == 1) return Matrix::skew_y_deg(a[0]);
    return std::nullopt;
}

bool is_name_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<Matrix> parse_transform(std::string_view text) {
    NumberScan scan(text);
    Matrix m;
    scan.skip_wsp();
    while (!scan.at_end()) {
        const std::size_t begin = scan.pos();
        while (is_name_char(scan.peek())) scan.advance();
        const std::string_view name = text.substr(begin, scan.pos() - begin);
        std::vector<double> args;
        if (name.empty() || !read_arguments(scan, args)) return std::nullopt;
        const auto t = one_transform(name, args);
        if (!t) return std::nullopt;
        // Multiplying on the right makes the transform written last act first: "translate(10)
        // scale(2)" takes x = 3 to 6 and then to 16.
        m = m * *t;
        scan.skip_comma_wsp();
    }
    return m;
}

std::optional<double> parse_length(std::string_view text, const LengthContext& ctx, LengthAxis axis) {
    NumberScan scan(text);
    scan.skip_wsp();
    const auto value = scan.number();
    if (!value) return std::nullopt;
    std::size_t end = text.size();
    while (end > scan.pos() && is_svg_space(text[end - 1])) --end;
    const std::string_view unit = text.substr(scan.pos(), end - scan.pos());
    const double v = *value;
    if (unit.empty() || unit == "px") return v;
    // At 96 ppi, 1in, 2.54cm, 25.4mm, 72pt and 6pc all come to 96 pixels.
    if (unit == "in") return v * ctx.ppi;
    if (unit == "cm") return v * ctx.ppi / 2.54;
    if (unit == "mm") return v * ctx.ppi / 25.4;
    if (unit == "pt") return v * ctx.ppi / 72.0;
    if (unit == "pc") return v * ctx.ppi / 6.0;
    // Text metrics of the default 16-pixel font: nothing here sets a font size.
    if (unit == "em") return v * 16.0;
    if (unit == "ex") return v * 8.0;
    if (unit == "%") {
        // A length along neither axis refers to the viewport's diagonal divided by the root of
        // two: 300 by 400 gives 500 / 1.414, about 353.6, so 10% is about 35.4.
        double ref = 0.0;
        if (axis == LengthAxis::X) ref = ctx.viewport_w;
        else if (axis == LengthAxis::Y) ref = ctx.viewport_h;
        else ref = std::hypot(ctx.viewport_w, ctx.viewport_h) / std::sqrt(2.0);
        return v / 100.0 * ref;
    }
    return std::nullopt;
}

std::optional<ViewBox> parse_view_box(std::string_view text) {
    const std::vector<double> n = parse_number_list(text);
    // Written as a negated comparison so that a NaN size is refused as well.
    if (n.size() != 4 || !(n[2] > 0.0) || !(n[3] > 0.0)) return std::nullopt;
    return ViewBox{n[0], n[1], n[2], n[3]};
}

Matrix view_box_transform(const ViewBox& vb, double width, double height, std::string_view preserve_aspect_ratio) {
    std::string_view par = preserve_aspect_ratio;
    auto trim = [](std::string_view& s) {
        while (!s.empty() && is_svg_space(s.front())) s.remove_prefix(1);
        while (!s.empty() && is_svg_space(s.back())) s.remove_suffix(1);
    };
    trim(par);
    if (par.starts_with("defer")) {
        par.remove_prefix(5);
        trim(par);
    }
    std::string_view align = par.substr(0, par.find_first_of(" \t\r\n"));
    const bool slice = par.find("slice") != std::string_view::npos;
    // A lone "meet" or "slice" lands in `align` and is replaced by the default; the choice of
    // slice is kept, since it was looked up in the whole value.
    if (align.empty() || align == "meet" || align == "slice") align = "xMidYMid";
    const double sx = width / vb.w;
    const double sy = height / vb.h;
    if (align == "none") return Matrix{sx, 0.0, 0.0, sy, -vb.x * sx, -vb.y * sy};
    // Meet takes the smaller scale, so the whole box shows; slice takes the larger, so the
    // viewport is covered. A 100 by 50 box in a 200 by 200 viewport has scales 2 and 4: meet uses
    // 2, leaves free_h = 100, and YMid adds 50; slice uses 4, has free_w = -200, and xMid shifts
    // by -100, cutting both sides equally.
    const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
    double tx = -vb.x * s;
    double ty = -vb.y * s;
    const double free_w = width - vb.w * s;
    const double free_h = height - vb.h * s;
    // The Min alignments need no branch: the box's corner already sits at the origin.
    if (align.find("xMid") != std::string_view::npos) tx += free_w / 2.0;
    if (align.find("xMax") != std::string_view::npos) tx += free_w;
    if (align.find("YMid") != std::string_view::npos) ty += free_h / 2.0;
    if (align.find("YMax") != std::string_view::npos) ty += free_h;
    return Matrix{s, 0.0, 0.0, s, tx, ty};
}

std::vector<double> parse_number_list(std::string_view text, bool* complete) {
    std::vector<double> out;
    NumberScan scan(text);
    scan.skip_wsp();
    while (!scan.at_end()) {
        const auto v = scan.number();
        // The numbers read so far stay in the result, and the scan stands short of the end, which
        // is what `complete` reports. Blank text gives an empty list that counts as complete.
        if (!v) break;
        out.push_back(*v);
        scan.skip_comma_wsp();
    }
    if (complete) *complete = scan.at_end();
    return out;
}

}  // namespace svg

/*
 * Fits lettering in two stages. The box fit measures each line at 1 inch capital height, solves
 * for one common scale and places the baselines from the top down. The region fit runs that on the
 * region's bounds, shifts the result there and lets shrink_into test the welded outline against
 * the region. Both stages rely on a text's width growing in proportion to its height.
 */
#include "zorncad/generators/common/text_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_text.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geom/regions/region_transform.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/common/white_space.h"

namespace zorncad::generators::common {

namespace {

using geom::Affine;
using geom::Pt;

// Widths below this never limit the scale (a line of weight 0, or one
// without any outline).
constexpr double MIN_LINE_WIDTH = 1e-06;
// Letters that touch the area's edge exactly still count as inside.
constexpr double CONTAIN_GROWTH = 1e-06;
constexpr double SHRINK = 0.95;

// The text's "spacing" is a share of its capital height, as the lines' is.
std::shared_ptr<geom::Text> line_text(const std::string& text, const std::string& family, const std::string& style,
                                      double height, double spacing) {
    // Measuring and placing both build their text here, so the width measured is that of the text
    // finally placed.
    const geom::Record params{{"text", text},      {"family", family}, {"style", style},    {"height", height},
                              {"align", "center"}, {"weld", true},     {"spacing", spacing}};
    return std::make_shared<geom::Text>(params);
}

void check_weights(const TextLines& kept) {
    double total = 0.0;
    for (const TextLine& line : kept) {
        // Negated so that a weight that is not a number fails too. Zero is allowed for single
        // lines, but the total must be positive because the scale is divided by sums of weights.
        if (!(line.weight >= 0) || !std::isfinite(line.weight)) {
            throw base::ValueError("A text line size must be a number of 0 or more, not " + base::py_repr(line.weight) +
                                   ".");
        }
        total += line.weight;
    }
    if (!(total > 0)) throw base::ValueError("Every text line has the size 0; give one line a size above 0.");
}

// The width of the line's ink at a capital height of 1 inch.
double unit_width(const TextLine& line, const std::string& family, const std::string& style, double spacing) {
    const geom::Box b = line_text(line.text, family, style, 1.0, spacing)->bbox();
    return b.empty() ? 0.0 : b.x1 - b.x0;
}

std::vector<geom::EntityPtr> as_entities(const Texts& texts) { return {texts.begin(), texts.end()}; }

}  // namespace

Texts transformed_texts(const Texts& texts, const Affine& M) {
    Texts out;
    out.reserve(texts.size());
    // The unchecked cast relies on a transformed Text still being a Text.
    for (const auto& t : texts) out.push_back(std::static_pointer_cast<geom::Text>(t->transformed(M)));
    return out;
}

Texts fit_text_lines(const TextLines& lines, const std::string& family, const std::string& style, double box_w,
                     double box_h, double gap, std::optional<double> max_h, double spacing) {
    TextLines kept;
    for (const TextLine& line : lines) {
        // Blank lines go before the weights are checked, so they take up no height and a bad
        // weight on one is ignored.
        if (!is_blank(line.text)) kept.push_back(line);
    }
    if (kept.empty()) return {};
    check_weights(kept);

    double s_w = std::numeric_limits<double>::infinity();
    double weights = 0.0, largest = 0.0;
    for (const TextLine& line : kept) {
        // A line's width is its unit width times weight times scale, so the widest weighted line
        // sets the limit.
        s_w = std::min(s_w, box_w / std::max(MIN_LINE_WIDTH, unit_width(line, family, style, spacing) * line.weight));
        weights += line.weight;
        largest = std::max(largest, line.weight);
    }
    // Solves the stack height for the scale, leaving out the gap below the last line. Weights 2
    // and 1 with gap 0.18 need 3 * 1.18 - 0.18 = 3.36 per unit of scale, so a box 3.36 high gives
    // 1.
    const double s_h = box_h / (weights * (1 + gap) - gap * kept.back().weight);
    double s = std::min(s_w, s_h);
    if (max_h && *max_h != 0) s = std::min(s, *max_h / largest);

    double stack = 0.0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const double h = kept[i].weight * s;
        stack += i + 1 < kept.size() ? h + gap * h : h;
    }
    Texts out;
    // y starts at the top of the stack and drops by the capital height to reach each baseline. In
    // the example above it goes from 3.36 to 1.36, then past the gap to 1 and down to 0.
    double y = box_h / 2 + stack / 2;
    for (const TextLine& line : kept) {
        const double h = line.weight * s;
        y -= h;
        auto t = line_text(line.text, family, style, h, spacing);
        t->M = Affine::translate(box_w / 2, y);
        out.push_back(std::move(t));
        y -= gap * h;
    }
    return out;
}

std::optional<Pt> inside_point(const geos::GeomRef& area) {
    if (area.is_empty()) return std::nullopt;
    try {
        const std::optional<Pt> c = geos::centroid(area);
        // The centroid of a ring or a C shape can lie outside the metal, hence the test.
        if (c && geos::contains(area, geos::point(*c))) return c;
    } catch (const geos::GeosError&) {
        // An area the centroid test cannot handle still has a point on its surface.
    }
    return geos::point_on_surface(area);
}

Lettering shrink_into(Texts texts, const geos::GeomRef& area, Pt anchor, int max_shrinks) {
    if (texts.empty()) return {};
    std::optional<geom::Region> welded = geom::union_region(as_entities(texts));
    // Without an outline there is nothing to test, so the texts go back as they came.
    if (!welded || welded->is_empty()) return {std::move(texts), std::nullopt};
    // Prepared once because the same area is tested again on each pass.
    const geos::PreparedGeometry grown(geos::buffer(area, CONTAIN_GROWTH));
    // The welded outline follows the block through every pass, so the
    // letters are outlined and welded once, not once per pass.
    Affine total;
    bool moved = false;
    for (int pass = 0; pass < max_shrinks; ++pass) {
        if (grown.contains(*welded)) break;
        const geom::Box b = welded->bounds();
        // Read from right to left: box centre to the origin, shrink, then out to the anchor. After
        // the first pass the centre stays on the anchor and only the size changes; 60 passes leave
        // about 4.6 % of it.
        const Affine M = Affine::translate(anchor.x, anchor.y) * Affine::scale(SHRINK) *
                         Affine::translate(-(b.x0 + b.x1) / 2, -(b.y0 + b.y1) / 2);
        welded = geom::transformed_region(*welded, M);
        // The new step goes on the left because it acts on a block already moved by the earlier
        // ones; the texts then need a single transform at the end.
        total = M * total;
        moved = true;
    }
    return {moved ? transformed_texts(texts, total) : std::move(texts), std::move(welded)};
}

Lettering detail::_fit_in(const TextLines& lines, const geos::GeomRef& region, const std::string& family,
                          const std::string& style) {
    const std::optional<Pt> anchor = inside_point(region);
    if (!anchor) return {};
    const geom::Box b = region.bounds();
    // The box fit works from (0, 0), so bounds of (2, 1) to (12, 5) mean fitting into 10 x 4 and
    // shifting by (2, 1).
    const Texts boxed = transformed_texts(fit_text_lines(lines, family, style, b.x1 - b.x0, b.y1 - b.y0),
                                          Affine::translate(b.x0, b.y0));
    return shrink_into(boxed, region, *anchor);
}

}  // namespace zorncad::generators::common

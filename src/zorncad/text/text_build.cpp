#include "zorncad/text/text_build.h"

#include "base/numbers.h"
#include "geos/geos.h"
#include "geom/core/affine.h"
#include "geom/regions/auto_bridge.h"
#include "geom/entities/entity_text.h"
#include "geom/regions/region_transform.h"
#include "geom/regions/regions.h"
#include "geom/core/simplify.h"
#include "zorncad/text/glyph_region.h"
#include "zorncad/text/lru_cache.h"
#include "zorncad/text/outline_font.h"
#include "zorncad/text/weld.h"

#include <QStringList>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <unordered_map>

namespace zorncad::text {

namespace {

constexpr std::size_t CACHE_ENTRIES = 256;
// Text with a radius up to this is straight.
constexpr double STRAIGHT_RADIUS = 1e-06;
constexpr double MIN_ARC_RADIUS = 0.001;
// Points left redundant by the union and the bridges go within this (inches).
constexpr double RING_SIMPLIFY_TOL = 0.00015;

using geom::Affine;

// Texts are built on the window's thread and on workers alike; the lock
// guards only the cache, so builds on several threads run side by side.
struct TextCache {
    std::mutex lock;
    LruCache<std::string, std::shared_ptr<const Rings>> entries{CACHE_ENTRIES};
    std::size_t builds = 0;
};

TextCache& text_cache() {
    static TextCache cache;
    return cache;
}

// A glyph region moved by the plain affine steps, applied one after another
// (not composed), so every coordinate is rounded the way each step rounds it.
geos::Geometry placed_region(const geos::GeomRef& region, std::initializer_list<Affine> steps) {
    auto step = steps.begin();
    geos::Geometry placed = geom::transformed_region(region, *step);
    for (++step; step != steps.end(); ++step) placed = geom::transformed_region(placed, *step);
    return placed;
}

geos::Geometry place_on_arc(const geos::GeomRef& glyph, const Placement& p, double line_width, double radius,
                            bool over_top) {
    const double cx = p.x + p.adv / 2 - line_width / 2;
    const double th = over_top ? std::numbers::pi / 2 - cx / radius : -std::numbers::pi / 2 + cx / radius;
    const double turn = over_top ? th - std::numbers::pi / 2 : th + std::numbers::pi / 2;
    return placed_region(glyph, {Affine::translate(-p.adv / 2, 0), Affine::rotate(turn),
                                 Affine::translate(radius * std::cos(th), radius * std::sin(th))});
}

// The region with stencil bridges: strips cut out of the letters that keep
// every island of sheet (the middle of an O, also around the dot of a dotted
// zero or a letter standing in a ring) joined to the plate. The letters are
// always what is cut away, so pieces lying in a counter are never taken for
// material to be joined to the letter around them.
geos::Geometry stencil_bridged(geos::Geometry region, double bridge_width) {
    std::vector<geos::Geometry> strips = geom::stencil_strips(region, bridge_width, "vertical", true);
    if (strips.empty()) return region;
    return geos::difference(region, geos::unary_union(std::move(strips)));
}

// Appends the boundaries of `region` (outer, then holes, polygon by polygon)
// thinned and rounded to 6 decimals.
void append_rings(const geos::GeomRef& region, Rings& out) {
    const geos::Geometry polygons = geom::polys_only(region);
    auto append = [&out](std::vector<base::Pt> pts) {
        if (pts.empty()) return;
        pts.pop_back();  // the closing repeat
        pts = geom::simplify_poly_pts(pts, true, RING_SIMPLIFY_TOL);
        if (pts.size() < 3) return;
        for (base::Pt& p : pts) p = {base::py_round(p.x, 6), base::py_round(p.y, 6)};
        out.push_back(std::move(pts));
    };
    for (int k = 0; k < polygons.num_parts(); ++k) {
        const geos::GeomRef polygon = polygons.part(k);
        append(polygon.exterior().coords());
        for (int h = 0; h < polygon.num_holes(); ++h) append(polygon.hole(h).coords());
    }
}

Rings build(const TextParams& p) {
    const std::optional<OutlineFont> font = open_outline_font(p);
    const double spacing = param_real(p, "spacing", 0.0);
    const double word_spacing = param_real(p, "word_spacing", 0.0);
    const double line_spacing = param_real(p, "line_spacing", 1.4);
    const double arc_radius = param_real(p, "arc_radius", 0.0);
    const bool stencil = param_flag(p, "stencil", false);
    const double bridge_width = stencil ? param_real(p, "bridge_width", 0.125) : 0.0;
    // A font without cap height or ascent has no scale: nothing to draw.
    if (!font) return {};

    const double letter_sp = spacing * font->height;
    const double word_sp = word_spacing * font->height;
    const double pitch = line_spacing * font->height;
    const std::string align = param_text_or(p, "align", "left");
    const bool on_arc = arc_radius > STRAIGHT_RADIUS;
    const bool over_top = param_text_or(p, "arc_mode", "top") == "top";
    const QString text = text_of(p);

    // Each character is outlined once per build, however often it occurs.
    std::unordered_map<char32_t, std::optional<geos::Geometry>> outlines;
    auto outline_of = [&](const Placement& pl) -> const std::optional<geos::Geometry>& {
        auto found = outlines.find(pl.code_point);
        if (found == outlines.end()) {
            found = outlines.emplace(pl.code_point, glyph_region(glyph_rings(*font, pl.code_point, pl.ch))).first;
        }
        return found->second;
    };

    std::vector<geos::Geometry> glyphs;
    const QStringList lines = text.split(QChar('\n'));
    for (qsizetype li = 0; li < lines.size(); ++li) {
        const LineLayout layout = layout_line(*font, lines[li], letter_sp, word_sp);
        const double y_base = -static_cast<double>(li) * pitch;
        const double shift = align == "center" ? -layout.width / 2 : align == "right" ? -layout.width : 0.0;
        const double radius = std::max(MIN_ARC_RADIUS, over_top ? arc_radius - static_cast<double>(li) * pitch
                                                                : arc_radius + static_cast<double>(li) * pitch);
        for (const Placement& pl : layout.placements) {
            if (is_white_space(pl.code_point)) continue;
            const std::optional<geos::Geometry>& outline = outline_of(pl);
            if (!outline || outline->is_empty()) continue;
            glyphs.push_back(on_arc ? place_on_arc(*outline, pl, layout.width, radius, over_top)
                                    : placed_region(*outline, {Affine::translate(pl.x + shift, y_base)}));
        }
    }
    if (glyphs.empty()) return {};

    std::vector<geos::Geometry> regions;
    if (param_flag(p, "weld", true)) {
        regions.push_back(weld_regions(std::move(glyphs)));
    } else {
        regions = std::move(glyphs);
    }
    if (stencil) {
        for (geos::Geometry& region : regions) region = stencil_bridged(std::move(region), bridge_width);
    }
    Rings rings;
    for (const geos::Geometry& region : regions) append_rings(region, rings);
    return rings;
}

}  // namespace

Rings build_text(const TextParams& params) {
    const std::string key = params_cache_key(params);
    TextCache& cache = text_cache();
    {
        const std::lock_guard hold(cache.lock);
        if (const std::shared_ptr<const Rings>* cached = cache.entries.find(key)) return **cached;
    }
    auto built = std::make_shared<const Rings>(build(params));
    const std::lock_guard hold(cache.lock);
    ++cache.builds;
    cache.entries.put(key, built);
    return *built;
}

void check_text_params(const TextParams& params) {
    params_cache_key(params);  // refuses lists and mappings
    for (const char* key : {"height", "spacing", "word_spacing", "line_spacing", "arc_radius", "bridge_width"})
        param_real(params, key, 0.0);
    for (const QString& line : text_of(params).split(QChar('\n'))) check_line_length(line);
}

std::size_t text_builds_done() {
    TextCache& cache = text_cache();
    const std::lock_guard hold(cache.lock);
    return cache.builds;
}

void install_text_builder() {
    geom::set_text_builder([](const geom::Record& params) { return build_text(params); },
                           [](const geom::Record& params) { check_text_params(params); });
}

}  // namespace zorncad::text

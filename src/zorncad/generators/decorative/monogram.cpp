#include "zorncad/generators/decorative/monogram.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <optional>
#include <string>

#include "base/errors.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geom/core/affine.h"
#include "geom/regions/region_transform.h"
#include "zorncad/generators/common/clipart/clipart_table.h"
#include "zorncad/generators/decorative/art_regions.h"
#include "zorncad/generators/common/metal.h"
#include "zorncad/generators/common/part_geometry.h"
#include "zorncad/generators/common/sign_outline.h"
#include "zorncad/generators/common/text_fit.h"
#include "zorncad/tolerances.h"

namespace zorncad::generators::decorative {

namespace {

using geom::Affine;

constexpr double ART_START_HEIGHT = 10.0;
// Split letter: the band is at least this much longer than the letter is wide,
// and this many band heights long.
constexpr double SPLIT_BAND_OVER = 1.18;
constexpr double SPLIT_BAND_HEIGHTS = 3.0;
constexpr double SPLIT_BAND_ROUND = 0.35;
constexpr double SPLIT_BAND_MAX_ROUND = 0.75;
// Framed: the letter fills this share of the opening's width or height.
constexpr double LETTER_WIDTH_SHARE = 0.8;
constexpr double LETTER_HEIGHT_SHARE = 0.86;
constexpr double SQUARE_CORNER = 0.08;
// The letter keeps this share of the frame width (at least the minimum) clear
// of the frame, all round.
constexpr double LETTER_CLEAR_SHARE = 0.5;
constexpr double MIN_LETTER_CLEAR = 0.15;
// Precision of the factor by which a letter is shrunk into the opening.
constexpr double FIT_SCALE_TOL = 1e-3;
constexpr double SHIELD_HEIGHT = 1.15;
// The text area lies this far (in band heights, at least the minimum) inside the band.
constexpr double TEXT_INSET = 0.14;
constexpr double MIN_TEXT_INSET = 0.15;
constexpr double EST_WEIGHT = 0.42;
constexpr double LINE_GAP = 0.22;
constexpr int MAX_TEXT_SHRINKS = 40;

struct Layout {
    std::vector<geos::Geometry> parts;  // the metal before the text is cut
    geos::Geometry text_area;
};

// At most the first two characters of the trimmed initial, "B" when none is left.
std::string initial_of(const std::string& initial) {
    const QList<uint> chars = QString::fromStdString(initial).trimmed().toUcs4();
    if (chars.isEmpty()) return "B";
    const std::u32string first(chars.begin(), chars.begin() + std::min<qsizetype>(chars.size(), 2));
    return QString::fromStdU32String(first).toStdString();
}

geos::Geometry rounded_box(double x0, double y0, double x1, double y1, double r, int quad_segs) {
    return common::grown(common::grown(geos::box(x0, y0, x1, y1), -r), r, quad_segs);
}

Layout split_letter(geos::Geometry letter, double D, const MonogramSpec& spec) {
    const base::Box b = letter.bounds();
    letter = geom::transformed_region(letter, Affine::scale(D / std::max(b.y1 - b.y0, MIN_EXTENT)));
    const base::Box s = letter.bounds();
    letter = geom::transformed_region(letter, Affine::translate(-(s.x0 + s.x1) / 2, -(s.y0 + s.y1) / 2));
    const double bh = D * spec.band_frac;
    const double bw = std::max(SPLIT_BAND_OVER * (s.x1 - s.x0), SPLIT_BAND_HEIGHTS * bh);
    const double rr = std::min(SPLIT_BAND_ROUND * bh, SPLIT_BAND_MAX_ROUND);
    geos::Geometry band = rounded_box(-bw / 2, -bh / 2, bw / 2, bh / 2, rr, 32);
    Layout out;
    out.text_area = common::grown(band, -std::max(TEXT_INSET * bh, MIN_TEXT_INSET));
    out.parts.push_back(std::move(letter));
    out.parts.push_back(std::move(band));
    return out;
}

constexpr const char* NO_ROOM = "The frame is too wide: it leaves no room inside it.";

// g scaled about c by the largest factor up to 1 at which `room` covers it:
// unchanged when it fits. A letter fitted to the opening's box pokes out of
// a round or shield-shaped opening at its corners, and out of the frame.
// A ValueError when no scale fits: the letter would lie on the frame.
geos::Geometry shrunk_into(geos::Geometry g, const geos::GeomRef& room, base::Pt c) {
    if (room.is_empty()) throw base::ValueError(NO_ROOM);
    if (geos::covers(room, g)) return g;
    auto scaled = [&](double f) { return geom::transformed_region(g, Affine::scale(f, f, c)); };
    double fits = 0.0, too_big = 1.0;
    while (too_big - fits > FIT_SCALE_TOL) {
        const double f = (fits + too_big) / 2;
        (geos::covers(room, scaled(f)) ? fits : too_big) = f;
    }
    if (fits == 0) throw base::ValueError(NO_ROOM);
    return scaled(fits);
}

geos::Geometry frame_outer(double D, const std::string& frame) {
    if (frame == "Rounded square") return rounded_box(-D / 2, -D / 2, D / 2, D / 2, SQUARE_CORNER * D, 48);
    if (frame == "Shield") {
        const geos::Geometry sh = common::sign_outline("Shield", D, SHIELD_HEIGHT * D, 0);
        return geom::transformed_region(sh, Affine::translate(-D / 2, -SHIELD_HEIGHT * D / 2));
    }
    return common::disc({0, 0}, D / 2, 128);
}

Layout framed(geos::Geometry letter, double D, const MonogramSpec& spec) {
    const double rw = spec.ring_w;
    const geos::Geometry outer = frame_outer(D, spec.frame);
    const geos::Geometry inner = common::grown(outer, -rw);
    if (!(rw < D / 2) || inner.is_empty())
        throw base::ValueError(NO_ROOM);
    const base::Box ib = inner.bounds();
    const double cy = (ib.y0 + ib.y1) / 2;
    const double bh = D * spec.band_frac;
    Layout out;
    out.parts.push_back(geos::difference(outer, inner));
    const base::Pt centre{(ib.x0 + ib.x1) / 2, cy};
    const geos::Geometry room = common::grown(inner, -std::max(MIN_LETTER_CLEAR, LETTER_CLEAR_SHARE * rw));
    out.parts.push_back(shrunk_into(detail::_fit_reg(letter, LETTER_WIDTH_SHARE * (ib.x1 - ib.x0),
                                                     LETTER_HEIGHT_SHARE * (ib.y1 - ib.y0), centre.x, centre.y),
                                    room, centre));
    out.parts.push_back(geos::intersection(geos::box(ib.x0 - rw / 2, cy - bh / 2, ib.x1 + rw / 2, cy + bh / 2),
                                           common::grown(outer, -rw / 3)));
    const geos::Geometry strip_in =
        geos::intersection(geos::box(ib.x0, cy - bh / 2, ib.x1, cy + bh / 2), common::grown(inner, -0.6 * rw));
    out.text_area = common::grown(strip_in, -std::max(TEXT_INSET * bh, MIN_TEXT_INSET));
    return out;
}

// The name and Est. line as one region cut into the text area; nothing when
// there is no text to cut.
std::optional<geos::Geometry> lettering(const geos::GeomRef& area, const MonogramSpec& spec) {
    if (area.is_empty() || (spec.name.empty() && spec.est.empty())) return std::nullopt;
    common::TextLines lines;
    const QString name = QString::fromStdString(spec.name).trimmed();
    const QString est = QString::fromStdString(spec.est).trimmed();
    if (!name.isEmpty()) lines.push_back({name.toStdString(), 1.0});
    if (!est.isEmpty()) lines.push_back({est.toStdString(), lines.empty() ? 1.0 : EST_WEIGHT});
    const std::string& family = spec.name_family.empty() ? spec.family : spec.name_family;
    const std::string& style = spec.name_style.empty() ? spec.style : spec.name_style;
    const base::Box tb = area.bounds();
    const common::Texts texts =
        common::transformed_texts(common::fit_text_lines(lines, family, style, tb.x1 - tb.x0, tb.y1 - tb.y0, LINE_GAP),
                                  Affine::translate(tb.x0, tb.y0));
    const std::optional<base::Pt> c = geos::centroid(area);
    if (texts.empty() || !c) return std::nullopt;
    return common::shrink_into(texts, area, *c, MAX_TEXT_SHRINKS).outline;
}

}  // namespace

std::vector<std::shared_ptr<geom::Poly>> make_monogram(const MonogramSpec& spec) {
    const double D = spec.size;
    if (!(D > 0)) throw base::ValueError("The monogram size must be above 0.");
    std::optional<geos::Geometry> letter;
    if (!spec.art.empty()) {
        letter = common::clipart::clipart_region(spec.art, ART_START_HEIGHT);
    } else {
        letter = detail::_text_reg(initial_of(spec.initial), spec.family, spec.style);
    }
    if (!letter) return {};

    Layout layout = spec.frame == "Split letter (no frame)" ? split_letter(std::move(*letter), D, spec)
                                                            : framed(std::move(*letter), D, spec);
    geos::Geometry metal = geos::unary_union(std::move(layout.parts));
    if (const std::optional<geos::Geometry> text = lettering(layout.text_area, spec))
        metal = geos::difference(metal, *text);
    return common::finish_metal(metal, spec.bridge_w, spec.layer);
}

}  // namespace zorncad::generators::decorative

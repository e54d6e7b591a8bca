#include "zorncad/generators/decorative/dot_portrait.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/errors.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/stop.h"
#include "geom/core/affine.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/region_transform.h"
#include "zorncad/generators/common/customer_art.h"
#include "zorncad/generators/common/metal.h"
#include "zorncad/generators/common/part_geometry.h"
#include "zorncad/generators/common/sign_outline.h"
#include "zorncad/tolerances.h"

namespace zorncad::generators::decorative {

using geom::Pt;

namespace {

// Holes stay this far (in borders) inside the plate edge, plus min_web.
constexpr double HOLE_ZONE_INSET = 0.6;
// Hanging holes: this far (in borders) in from the sides and down from the top.
constexpr double HANG_INSET = 0.6;
constexpr double HANG_DROP = 0.45;
// Darkness at or below this makes no hole.
constexpr double MIN_DARKNESS = 0.02;
// Segments per quarter circle of the disc that must fit the hole zone.
constexpr int FIT_DISC_SEGS = 12;
// Height customer outlines are read at before they are scaled to the width.
constexpr double OUTLINE_READ_HEIGHT = 10.0;

struct Plate {
    geos::Geometry blank;
    std::string shape;  // "Customer" for a customer outline
    double H = 0;
    double img_w = 0;
    double img_h = 0;
};

void check_spec(const BrightnessGrid& gray, const DotPortraitSpec& spec) {
    if (gray.width < 1 || gray.height < 1) throw base::ValueError("The picture has no pixels.");
    if (!(spec.pitch > 0)) throw base::ValueError("The hole spacing must be above 0.");
    if (!(spec.gamma > 0)) throw base::ValueError("The gamma must be above 0.");
}

// The customer's outline with every hole filled, W wide, its box from (0, 0).
geos::Geometry customer_blank(const std::string& path, double W) {
    const geos::Geometry solid = common::filled(common::file_art_region(path, OUTLINE_READ_HEIGHT));
    const base::Box b = solid.bounds();
    const double s = W / std::max(b.x1 - b.x0, MIN_EXTENT);
    return geom::transformed_region(solid, geom::Affine::translate(-b.x0 * s, -b.y0 * s) * geom::Affine::scale(s));
}

Plate make_plate(const BrightnessGrid& gray, double W, const DotPortraitSpec& spec) {
    Plate plate;
    plate.img_w = W - 2 * spec.margin;
    if (!spec.outline_file.empty()) {
        plate.blank = customer_blank(spec.outline_file, W);
        plate.shape = "Customer";
        plate.H = plate.blank.bounds().y1;
        plate.img_h = plate.H - 2 * spec.margin;
    } else {
        plate.shape = spec.shape;
        plate.img_h = plate.img_w * gray.height / gray.width;
        if (spec.shape == "Circle") plate.img_h = plate.img_w;
        plate.H = plate.img_h + 2 * spec.margin;
    }
    if (!(plate.img_w > 0) || !(plate.img_h > 0)) throw base::ValueError("The border leaves no room for the picture.");
    if (spec.outline_file.empty())
        plate.blank = common::sign_outline(spec.shape == "Circle" ? "Oval" : spec.shape, W, plate.H, spec.radius);
    return plate;
}

// The hole diameter for a brightness, or 0 for none.
double hole_size(double b, const DotPortraitSpec& spec, double dmin, double dmax) {
    b = std::clamp(0.5 + (b - 0.5) * spec.contrast, 0.0, 1.0);
    const double dark = spec.invert ? b : 1.0 - b;
    const double t = std::pow(dark, spec.gamma);
    const double d = t > MIN_DARKNESS ? dmin + (dmax - dmin) * t : 0.0;
    return d < dmin || d <= 0 ? 0.0 : d;
}

// The x of every point of row r: even rows (and every row of a square grid)
// centred on the plate; odd Hex rows half a pitch to the right of the even
// rows' points, one fewer, so each hole is one pitch from its six neighbours.
std::vector<double> row_xs(int r, double W, double img_w, const DotPortraitSpec& spec) {
    const double p = spec.pitch;
    const int n = static_cast<int>(std::trunc(img_w / p)) + 1;
    const double x_off = (W - (n - 1) * p) / 2;
    const bool shifted = spec.pattern == "Hex" && r % 2 == 1;
    std::vector<double> xs;
    for (int c = 0; c < (shifted ? n - 1 : n); ++c) xs.push_back(x_off + (shifted ? p / 2 : 0.0) + c * p);
    return xs;
}

std::vector<geom::EntityPtr> hanging_holes(const Plate& plate, double W, const DotPortraitSpec& spec) {
    if (!spec.hang_holes || !(spec.hang_d > 0)) return {};
    const std::vector<double> xs = plate.shape == "Oval" || plate.shape == "Circle"
                                       ? std::vector<double>{W * 0.5}
                                       : std::vector<double>{HANG_INSET * spec.margin, W - HANG_INSET * spec.margin};
    const geos::Geometry room = common::grown(plate.blank, -spec.hang_d);
    std::vector<geom::EntityPtr> out;
    for (const double x : xs) {
        const Pt c{x, plate.H - HANG_DROP * spec.margin};
        if (geos::contains(room, geos::point(c))) out.push_back(common::hole(c, spec.hang_d, spec.layer));
    }
    return out;
}

}  // namespace

DotPortrait make_dot_portrait(const BrightnessGrid& gray, double W, const DotPortraitSpec& spec) {
    check_spec(gray, spec);
    const Plate plate = make_plate(gray, W, spec);
    const double dmax = std::min(spec.dmax && *spec.dmax != 0 ? *spec.dmax : spec.pitch, spec.pitch - spec.min_web);
    const double dmin = std::max(spec.dmin, 0.0);

    const double dy = spec.pattern == "Hex" ? spec.pitch * std::sqrt(3.0) / 2 : spec.pitch;
    const double rows = std::trunc(plate.img_h / dy) + 1;
    if (rows * (std::trunc(plate.img_w / spec.pitch) + 1) > MAX_PORTRAIT_POSITIONS)
        throw base::ValueError("The hole spacing is too fine for the plate: over " +
                               std::to_string(static_cast<long>(MAX_PORTRAIT_POSITIONS)) + " hole positions.");
    const double y_off = (plate.H - (rows - 1) * dy) / 2;
    const double pic_x0 = (W - plate.img_w) / 2;
    const double pic_y0 = (plate.H - plate.img_h) / 2;
    const geos::PreparedGeometry zone(common::grown(plate.blank, -HOLE_ZONE_INSET * spec.margin));

    DotPortrait out;
    for (const auto& ring : geom::region_to_entities(plate.blank, spec.layer)) out.entities.push_back(ring);
    for (int r = 0; r < static_cast<int>(rows); ++r) {
        geos::stop_if_cancelled();  // a preview for fields changed since stops here
        const double y = y_off + r * dy;
        const double v = 1 - (y - pic_y0) / plate.img_h;
        if (v < 0 || v > 1) continue;
        for (const double x : row_xs(r, W, plate.img_w, spec)) {
            const double u = (x - pic_x0) / plate.img_w;
            if (u < 0 || u > 1) continue;
            const double d = hole_size(detail::_sample(gray, u, v), spec, dmin, dmax);
            if (d <= 0 || !zone.contains(common::disc({x, y}, d / 2 + spec.min_web, FIT_DISC_SEGS))) continue;
            out.entities.push_back(common::hole({x, y}, d, spec.layer));
            ++out.info.holes;
        }
    }
    for (auto& h : hanging_holes(plate, W, spec)) out.entities.push_back(std::move(h));
    out.info.W = W;
    out.info.H = plate.H;
    out.info.dmax = dmax;
    return out;
}

}  // namespace zorncad::generators::decorative

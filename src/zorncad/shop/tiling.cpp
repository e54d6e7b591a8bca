#include "zorncad/shop/tiling.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/core/affine.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/region_transform.h"
#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/dropped.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/piecewise.h"
#include "geos/prepared.h"
#include "geos/stop.h"
#include "zorncad/shop/box_clip.h"
#include "zorncad/tolerances.h"

namespace zorncad::shop {
namespace {

// Plates keep this far inside every cut edge of the design, and shrink by
// this much more so they never touch the edges of the strip they came from.
constexpr double MATERIAL_MARGIN = 0.05;
constexpr double PLATE_SHRINK = 0.02;
// Seam lines run this far past the design box, so strips reach every edge.
constexpr double SEAM_OVERHANG = 1.0;
// The plate column starts this far right of the rightmost spread piece.
constexpr double PLATE_PARKING = 2.0;
// Bolt holes are round to 24 segments per quarter circle.
constexpr int BOLT_QUAD_SEGS = 24;
// A cell holding less material than this (square inches) yields nothing.
constexpr double MIN_PIECE_AREA = 1e-06;
constexpr std::size_t TILE_THREADS = 8;

struct Seam {
    bool vertical;
    double at;  // x of a vertical seam, y of a horizontal one
};

struct Plates {
    std::vector<geos::Geometry> plates;
    std::vector<geos::Geometry> holes;
};

int cell_count(double extent, double max_size, const char* what) {
    const double n = std::max(1.0, std::ceil(extent / max_size - ROUNDING_FRACTION));
    if (!(n <= MAX_TILE_COUNT))
        throw base::ValueError(std::string("Too many pieces across the ") + what + ": " + base::format_g(n) +
                               "; choose a larger piece size.");
    return static_cast<int>(n);
}

// The cell of a coordinate `offset` from the box edge, cells `size` wide,
// clamped to 0 .. n - 1; a box without extent has one cell.
int cell_of(double offset, double size, int n) {
    if (!(size > 0)) return 0;
    const double i = std::trunc(offset / size);
    if (!(i >= 0)) return 0;
    return static_cast<int>(std::min(i, n - 1.0));
}

geos::Geometry seam_line(const Seam& s, const base::Box& box) {
    const std::vector<base::Pt> pts =
        s.vertical ? std::vector<base::Pt>{{s.at, box.y0 - SEAM_OVERHANG}, {s.at, box.y1 + SEAM_OVERHANG}}
                   : std::vector<base::Pt>{{box.x0 - SEAM_OVERHANG, s.at}, {box.x1 + SEAM_OVERHANG, s.at}};
    return geos::line_string(pts);
}

// The bolt holes of one strip piece: stations evenly along the seam, two
// rows halfway between the seam and the plate's edges, each kept only where
// the piece has room around it.
void add_bolt_holes(const geos::Geometry& piece, const Seam& seam, const TileOptions& o,
                    std::vector<geos::Geometry>& holes) {
    const base::Box b = piece.bounds();
    const double along = seam.vertical ? b.y1 - b.y0 : b.x1 - b.x0;
    const double stations = std::max(1.0, std::floor(along / o.bolt_space));
    if (!(stations <= MAX_TILE_COUNT))
        throw base::ValueError("Too many bolts along a seam: " + base::format_g(stations) +
                               "; choose a larger bolt spacing.");
    const int n = static_cast<int>(stations);
    const geos::PreparedGeometry room(geos::inner_buffer_by_polygon(piece, 0.6 * o.bolt_d));
    for (int k = 0; k < n; ++k) {
        const double t = (k + 0.5) / n;
        for (const double side : {-o.splice_w / 4, o.splice_w / 4}) {
            const base::Pt c =
                seam.vertical ? base::Pt{seam.at + side, b.y0 + t * along} : base::Pt{b.x0 + t * along, seam.at + side};
            if (!room.contains(c)) continue;
            holes.push_back(geos::buffer(geos::point(c), o.bolt_d / 2, {.quad_segs = BOLT_QUAD_SEGS}));
        }
    }
}

// The design shrunk by MATERIAL_MARGIN, as far as it matters inside `band`.
// Only the material around the band is shrunk (a large design can hold
// thousands of cut-outs): the clip edges, and any cut-out left out beyond
// them, lie more than two margins outside the band, so shrinking never
// brings them into it.
geos::Geometry material_near(const BoxClipper& region, const geos::GeomRef& band) {
    const base::Box b = band.bounds();
    const double m = 3 * MATERIAL_MARGIN;
    return geos::inner_buffer_by_polygon(region.clip({b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m}).piece, MATERIAL_MARGIN);
}

Plates make_plates(const geom::Region& region, const std::vector<Seam>& seams, const base::Box& box,
                   const TileOptions& o) {
    const geos::BufferStyle flat{.cap = geos::CapStyle::Flat};
    const BoxClipper material(region);
    // Seams share nothing: each is worked on its own, its plates in a slot of its own.
    std::vector<Plates> by_seam(seams.size());
    geos::in_threads(seams.size(), TILE_THREADS, [&](std::size_t k) {
        const Seam& seam = seams[k];
        geos::stop_if_cancelled();
        const geos::Geometry band = geos::buffer(seam_line(seam, box), o.splice_w / 2, flat);
        const geos::Geometry strip = geom::polys_only(geos::intersection(band, material_near(material, band)));
        for (int i = 0; i < strip.num_parts(); ++i) {
            if (i % 64 == 0) geos::stop_if_cancelled();
            const geos::Geometry piece = strip.part(i).clone();
            if (piece.area() < 0.5 * o.splice_w) continue;
            geos::Geometry plate = geos::inner_buffer_by_polygon(piece, PLATE_SHRINK);
            if (plate.is_empty()) continue;
            by_seam[k].plates.push_back(std::move(plate));
            add_bolt_holes(piece, seam, o, by_seam[k].holes);
        }
    });
    Plates out;
    for (Plates& seam : by_seam) {
        std::move(seam.plates.begin(), seam.plates.end(), std::back_inserter(out.plates));
        std::move(seam.holes.begin(), seam.holes.end(), std::back_inserter(out.holes));
    }
    return out;
}

void check_piece_size(double max_w, double max_h) {
    if (max_w == 0.0 || max_h == 0.0 || std::isnan(max_w) || std::isnan(max_h))
        throw base::ValueError("The largest piece width and height must not be 0.");
}

void append_outlines(const geos::GeomRef& g, const std::string& layer, std::vector<geom::EntityPtr>& out) {
    for (auto& poly : geom::region_to_entities(g, layer)) out.push_back(std::move(poly));
}

}  // namespace

geom::Record TileInfo::to_dict() const {
    geom::Record d;
    d["cols"] = cols;
    d["rows"] = rows;
    d["tile_w"] = tile_w;
    d["tile_h"] = tile_h;
    d["splices"] = splices;
    d["bolts"] = bolts;
    return d;
}

TileDesign read_tile_design(std::vector<geom::EntityPtr> ents) {
    std::vector<geom::EntityPtr> closed;
    for (const geom::EntityPtr& e : ents)
        if (e && e->is_closed()) closed.push_back(e);
    TileDesign design{std::move(ents), geom::region_of(closed)};
    if (design.region && design.region->is_empty()) design.region.reset();
    return design;
}

Tiling tile_design(const std::vector<geom::EntityPtr>& ents, double max_w, double max_h, const TileOptions& o) {
    check_piece_size(max_w, max_h);
    return tile_design(read_tile_design(ents), max_w, max_h, o);
}

Tiling tile_design(const TileDesign& design, double max_w, double max_h, const TileOptions& o) {
    check_piece_size(max_w, max_h);
    const std::vector<geom::EntityPtr>& ents = design.ents;
    const std::optional<geom::Region>& region = design.region;
    Tiling result;
    const geos::LetGoIfCancelled let_go_pieces(result);
    if (!region) return result;

    const base::Box box = region->bounds();
    const double W = box.x1 - box.x0, H = box.y1 - box.y0;
    const int nx = cell_count(W, max_w, "width");
    const int ny = cell_count(H, max_h, "height");
    if (static_cast<double>(nx) * ny > MAX_TILE_COUNT)
        throw base::ValueError("Too many pieces: " + std::to_string(nx) + " x " + std::to_string(ny) +
                               "; choose a larger piece size.");
    std::vector<double> xs(nx + 1), ys(ny + 1);
    for (int i = 0; i <= nx; ++i) xs[i] = box.x0 + W * i / nx;
    for (int j = 0; j <= ny; ++j) ys[j] = box.y0 + H * j / ny;

    Plates plates;
    if (o.splice && (nx > 1 || ny > 1)) {
        if (!(o.bolt_space > 0)) throw base::ValueError("The bolt spacing must be greater than 0.");
        std::vector<Seam> seams;
        for (int i = 1; i < nx; ++i) seams.push_back({true, xs[i]});
        for (int j = 1; j < ny; ++j) seams.push_back({false, ys[j]});
        plates = make_plates(*region, seams, box, o);
    }
    const int bolts = static_cast<int>(plates.holes.size());
    std::optional<geos::Geometry> cutout;
    if (!plates.holes.empty()) cutout = geos::unary_union(std::move(plates.holes));

    // Cells share nothing: each is cut on its own, its outlines in a slot of its own.
    const BoxClipper clipper(*region, cutout ? geos::GeomRef(*cutout) : geos::GeomRef());
    std::vector<std::vector<geom::EntityPtr>> cells(static_cast<std::size_t>(nx) * ny);
    const geos::LetGoIfCancelled let_go_cells(cells);
    geos::in_threads(cells.size(), TILE_THREADS, [&](std::size_t k) {
        geos::stop_if_cancelled();  // pieces for fields changed since are not wanted
        const int i = static_cast<int>(k % nx), j = static_cast<int>(k / nx);
        const BoxPiece cell = clipper.clip({xs[i], ys[j], xs[i + 1], ys[j + 1]});
        if (!(cell.area >= MIN_PIECE_AREA)) return;
        append_outlines(geom::transformed_region(cell.piece, geom::Affine::translate(i * o.gap, j * o.gap)), o.layer,
                        cells[k]);
    });
    for (std::vector<geom::EntityPtr>& cell : cells)
        result.tiles.insert(result.tiles.end(), std::make_move_iterator(cell.begin()), std::make_move_iterator(cell.end()));
    for (const geom::EntityPtr& e : ents) {
        if (!e || !geom::is_drill(*e)) continue;
        const geom::Pt c = e->as<geom::Circle>()->c;
        const int col = cell_of(c.x - box.x0, W / nx, nx);
        const int row = cell_of(c.y - box.y0, H / ny, ny);
        result.tiles.push_back(e->transformed(geom::Affine::translate(col * o.gap, row * o.gap)));
    }

    const double park_x = box.x1 + nx * o.gap + PLATE_PARKING;
    double bottom = box.y0;
    for (std::size_t k = 0; k < plates.plates.size(); ++k) {
        if (k % 64 == 0) geos::stop_if_cancelled();  // thousands of plates take seconds
        geos::Geometry& plate = plates.plates[k];
        if (cutout) plate = geom::polys_only(geos::difference(plate, clipper.cutout_near(plate.bounds())));
        const base::Box b = plate.bounds();
        if (b.empty()) continue;
        append_outlines(geom::transformed_region(plate, geom::Affine::translate(park_x - b.x0, bottom - b.y0)), o.layer,
                        result.splices);
        bottom += (b.y1 - b.y0) + o.gap;
    }
    result.info = TileInfo{nx, ny, W / nx, H / ny, static_cast<int>(plates.plates.size()), bolts};
    return result;
}

}  // namespace zorncad::shop

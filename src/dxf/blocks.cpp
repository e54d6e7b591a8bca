/*
 * Turns block references into the entities they stand for. A reference is checked once and then
 * placed cell by cell: each cell gets one matrix, and the block's entities go through it into
 * world coordinates. A nested reference is not opened on the way; it carries the placement and the
 * chain of enclosing blocks along until decompose opens it in turn. That chain is how a cycle is
 * found, and the budget is charged before a reference's content is built.
 */
#include "dxf/blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "dxf/tolerances.h"

namespace dxf {
namespace {

// One infinite or NaN entry would spread into the coordinates, so place_cell refuses such a matrix
// before it appends anything.
bool finite(const Matrix& m) {
    for (const auto& row : m.linear)
        for (double v : row)
            if (!std::isfinite(v)) return false;
    return m.offset.is_finite();
}

// Conformal in the plane spanned by u and v: equal lengths, at right angles.
bool conformal(Vec3 u, Vec3 v) {
    const double lu = u.length(), lv = v.length();
    const double scale = std::max(lu, lv);
    // Two zero vectors count as conformal, so a circle of radius 0 stays a circle.
    if (scale == 0.0) return true;
    // Lengths are compared against scale and the dot product against its square, so the answer
    // does not depend on the size of the drawing.
    return std::fabs(lu - lv) <= CONFORMAL_SLACK * scale && std::fabs(u.dot(v)) <= CONFORMAL_SLACK * scale * scale;
}

// The angle of a world direction in the plane of ocs, in degrees from -180 to 180; the part along
// the normal is ignored.
double angle_in(const Ocs& ocs, Vec3 direction) {
    const Vec3 local = ocs.from_wcs(direction);
    return degrees(std::atan2(local.y, local.x));
}

// The ellipse c + u cos t + v sin t (conjugate semi-diameters u, v) for t in [t0, t1].
Entity ellipse_from_conjugates(const Entity& base, Vec3 c, Vec3 u, Vec3 v, double t0, double t1) {
    // The squared distance from the center varies with cos 2t and sin 2t, and this is the t where
    // it is largest. With u = (1, 0, 0) and v = (0, 2, 0), atan2(0, -3) is pi, so shift is 90
    // degrees and the major axis becomes (0, 2, 0).
    const double shift = 0.5 * std::atan2(2.0 * u.dot(v), u.dot(u) - v.dot(v));
    Vec3 major = u * std::cos(shift) + v * std::sin(shift);
    Vec3 minor = v * std::cos(shift) - u * std::sin(shift);
    double start_shift = shift;
    // atan2 already picks the longer axis, so this catches near circles where rounding tips the
    // balance. Taking the minor axis as major and the negated major as minor is a quarter turn,
    // hence the extra PI / 2; the curve and its direction stay the same.
    if (minor.length() > major.length()) {
        const Vec3 old_major = major;
        major = minor;
        minor = old_major * -1.0;
        start_shift += PI / 2.0;
    }
    Entity out = base;
    out.type = "ELLIPSE";
    // Taken from the new axes and not from base, so the parameter still grows counter-clockwise
    // about the normal when the transform mirrors.
    out.extrusion = major.cross(minor).normalized();
    EllipseData d;
    d.center = c;
    d.major_axis = major;
    d.ratio = major.length() > 0.0 ? minor.length() / major.length() : 1.0;
    // A point at t on the old axes lies at t minus the shift on the new ones. With a shift of 90
    // degrees, 0 to 360 becomes -90 to 270; the values are not brought back into one turn.
    d.start_param = t0 - start_shift;
    d.end_param = t1 - start_shift;
    out.data = d;
    return out;
}

// A 2D polyline (its OCS vertices with bulges) as LINE and ARC entities.
std::vector<Entity> polyline_pieces(const Entity& e, const std::vector<LwVertex>& vertices, bool closed,
                                    double elevation) {
    std::vector<Entity> pieces;
    const Ocs ocs(e.extrusion);
    const std::size_t n = vertices.size();
    // A closed polyline has a segment from the last vertex back to the first. The test for n == 0
    // keeps n - 1 from wrapping around to a huge count.
    const std::size_t count = closed ? n : (n == 0 ? 0 : n - 1);
    for (std::size_t i = 0; i < count; ++i) {
        const LwVertex& a = vertices[i];
        const LwVertex& b = vertices[(i + 1) % n];
        Entity piece = e;
        if (a.bulge == 0.0) {
            piece.type = "LINE";
            // The ends of a LINE are world points, so the polyline's extrusion must not stay on
            // it. An ARC keeps that extrusion, because its center and angles are still in the OCS.
            piece.extrusion = {0, 0, 1};
            piece.data = LineData{ocs.to_wcs({a.x, a.y, elevation}), ocs.to_wcs({b.x, b.y, elevation})};
        } else {
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double chord = std::hypot(dx, dy);
            // An arc between coinciding points has no defined center, and the division by chord
            // below would fail, so the segment is dropped.
            if (chord == 0.0) continue;
            // A bulge is the tangent of a quarter of the sweep. From (0, 0) to (2, 0) with bulge
            // 1, the sweep is pi, the radius 1 and the offset 0, so the center is (1, 0) and the
            // arc runs from 180 to 0 degrees, below the chord.
            const double sweep = 4.0 * std::atan(a.bulge);
            const double radius = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
            // Signed distance from the chord's middle to the center, positive to the left of the
            // way from a to b. It changes sign when the arc passes a half circle.
            const double offset = (chord / 2.0) * (1.0 - a.bulge * a.bulge) / (2.0 * a.bulge);
            const double cx = (a.x + b.x) / 2.0 - dy / chord * offset;
            const double cy = (a.y + b.y) / 2.0 + dx / chord * offset;
            double start = degrees(std::atan2(a.y - cy, a.x - cx));
            double end = degrees(std::atan2(b.y - cy, b.x - cx));
            // ARC angles run counter-clockwise. A negative bulge runs clockwise from a to b, so
            // its ends trade places.
            if (sweep < 0.0) std::swap(start, end);
            piece.type = "ARC";
            piece.data = ArcData{{cx, cy, elevation}, radius, start, end};
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Sends the directions along and up the text through m and reads the new plane, angle and height
// off the results.
void transform_text(Entity& out, const TextData& d, const Matrix& m, bool world_insert) {
    const Ocs ocs(out.extrusion);
    const Vec3 x_dir = ocs.to_wcs({std::cos(radians(d.rotation)), std::sin(radians(d.rotation)), 0});
    const Vec3 y_dir = ocs.to_wcs({-std::sin(radians(d.rotation)), std::cos(radians(d.rotation)), 0});
    const Vec3 new_x = m.apply_direction(x_dir), new_y = m.apply_direction(y_dir);
    const Vec3 normal = new_x.cross(new_y).normalized();
    TextData t = d;
    if (world_insert) {
        // The insert of an MTEXT is taken as a world point, so it needs no step through an OCS.
        t.insert = m.apply(d.insert);
    } else {
        // The new normal can bring different x and y axes, so both points and the rotation are
        // measured afresh in it. A quarter turn about Z takes a rotation of 30 degrees to 120.
        const Ocs new_ocs(normal);
        t.insert = new_ocs.from_wcs(m.apply(ocs.to_wcs(d.insert)));
        t.align_point = new_ocs.from_wcs(m.apply(ocs.to_wcs(d.align_point)));
        t.rotation = angle_in(new_ocs, new_x);
        out.extrusion = normal;
    }
    // Only the stretch along the up direction counts: unrotated text scaled by 3 in x and 2 in y
    // becomes twice as high.
    t.height = d.height * new_y.length();
    out.data = std::move(t);
}

// A circle (no angles) or an arc placed by m; an ellipse where m stretches it unevenly.
Entity transform_round(const Entity& e, Vec3 center, double r, const ArcData* arc, const Matrix& m) {
    const Ocs ocs(e.extrusion);
    const Vec3 c = m.apply(ocs.to_wcs(center));
    // The images of two perpendicular radii. Their lengths and the angle between them decide
    // whether the result is still round.
    const Vec3 u = m.apply_direction(ocs.ux() * r), v = m.apply_direction(ocs.uy() * r);
    const double a0 = arc ? arc->start_angle : 0.0, a1 = arc ? arc->end_angle : 360.0;
    if (!conformal(u, v)) {
        double sweep = 360.0;
        if (arc) {
            // Brings the sweep into 0 up to 360 even when the end angle is the smaller: 350 to 10
            // gives -340, then 20. Equal angles give 0, which the next line reads as a full turn.
            sweep = std::fmod(std::fmod(a1 - a0, 360.0) + 360.0, 360.0);
            if (sweep == 0.0) sweep = 360.0;
        }
        return ellipse_from_conjugates(e, c, u, v, radians(a0), radians(a0 + sweep));
    }
    // Under a mirror the cross product flips, so the arc still runs counter-clockwise about its
    // own normal.
    const Vec3 normal = u.cross(v).normalized();
    const Ocs new_ocs(normal);
    Entity result = e;
    result.extrusion = normal;
    if (!arc) {
        result.data = CircleData{new_ocs.from_wcs(c), u.length()};
    } else {
        const Vec3 start_dir = u * std::cos(radians(a0)) + v * std::sin(radians(a0));
        const double start = angle_in(new_ocs, start_dir);
        // The start is measured in the new OCS and the end keeps its distance from it. An arc from
        // 350 to 10 turned by 90 degrees becomes 80 to -260, the same 20 degree arc.
        result.data = ArcData{new_ocs.from_wcs(c), u.length(), start, start + (a1 - a0)};
    }
    return result;
}

// The OCS vertices of a 2D polyline once placed: in the OCS of `normal`, at `elevation`,
// widths scaled by `width_scale`.
struct PlacedPolyline2d {
    std::vector<LwVertex> vertices;
    Vec3 normal;
    double elevation = 0.0;
    double width_scale = 1.0;
};

// Nothing when m stretches the polyline's arcs unevenly: then it breaks into pieces.
std::optional<PlacedPolyline2d> place_polyline2d(const Entity& e, std::vector<LwVertex> vertices, double elevation,
                                                 const Matrix& m) {
    const Ocs ocs(e.extrusion);
    const Vec3 u = m.apply_direction(ocs.ux()), v = m.apply_direction(ocs.uy());
    const bool any_bulge =
        std::any_of(vertices.begin(), vertices.end(), [](const LwVertex& vx) { return vx.bulge != 0.0; });
    // Straight segments survive any affine transform, so only a polyline with a bulge has to be
    // conformal.
    if (any_bulge && !conformal(u, v)) return std::nullopt;
    PlacedPolyline2d placed;
    // The normal flips along with a mirror, and for that reason the bulges can stay as they are,
    // sign included.
    placed.normal = u.cross(v).normalized();
    const Ocs new_ocs(placed.normal);
    // The geometric mean of the two stretches: 2 and 8 scale the widths by 4.
    placed.width_scale = std::sqrt(u.length() * v.length());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        LwVertex& vx = vertices[i];
        const Vec3 p = new_ocs.from_wcs(m.apply(ocs.to_wcs({vx.x, vx.y, elevation})));
        vx.x = p.x;
        vx.y = p.y;
        vx.start_width *= placed.width_scale;
        vx.end_width *= placed.width_scale;
        // The vertices lie in one plane before and after, so the first one gives the elevation for
        // all. With no vertices it stays 0.
        if (i == 0) placed.elevation = p.z;
    }
    placed.vertices = std::move(vertices);
    return placed;
}

void break_polyline2d(const Entity& e, const std::vector<LwVertex>& vertices, bool closed, double elevation,
                      const Matrix& m, std::vector<Entity>& out) {
    // The pieces are in the polyline's own coordinates and go back through transform_entity, where
    // its arcs turn into ellipses. A piece is a LINE or an ARC, so this cannot come round again.
    for (const Entity& piece : polyline_pieces(e, vertices, closed, elevation)) transform_entity(piece, m, out);
}

// The points an entity carries: what placing it and making it into a curve costs
// beyond the entity itself.
struct CarriedPoints {
    std::size_t operator()(const LwPolylineData& d) const { return d.vertices.size(); }
    std::size_t operator()(const PolylineData& d) const { return d.vertices.size(); }
    std::size_t operator()(const SplineData& d) const { return d.control_points.size() + d.fit_points.size(); }
    std::size_t operator()(const OtherData&) const { return 0; }
    std::size_t operator()(const LineData&) const { return 0; }
    std::size_t operator()(const CircleData&) const { return 0; }
    std::size_t operator()(const ArcData&) const { return 0; }
    std::size_t operator()(const EllipseData&) const { return 0; }
    std::size_t operator()(const TextData&) const { return 0; }
    // A nested reference counts no points here; decompose charges for its content when it opens
    // it.
    std::size_t operator()(const InsertData&) const { return 0; }
    std::size_t operator()(const PointData&) const { return 0; }
};

// The test for zero must come first, since it guards the division.
std::size_t saturating_product(std::size_t a, std::size_t b) { return a != 0 && b > SIZE_MAX / a ? SIZE_MAX : a * b; }

}  // namespace

void ExpansionBudget::take(std::size_t n, std::size_t points) {
    if (n > entities_left_ || points > points_left_) {
        const bool entities = n > entities_left_;
        // Emptying both counters makes the failure final: entity_count is at least 1, so a caller
        // that catches the error and goes on cannot expand another reference from this budget.
        entities_left_ = points_left_ = 0;
        throw ExpansionLimitError(std::string("Block expansion stopped: the drawing expands to too many ") +
                                  (entities ? "entities." : "points."));
    }
    entities_left_ -= n;
    points_left_ -= points;
}

void transform_entity(const Entity& e, const Matrix& m, std::vector<Entity>& out) {
    Entity result = e;
    // Moves result away, so each branch calls it last and at most once. The branches read the old
    // values from e, which stays untouched while result is edited.
    const auto keep = [&] { out.push_back(std::move(result)); };
    std::visit(Overloaded{
                   [&](const OtherData&) { keep(); },  // nothing to place: only its type and layer are kept
                   [&](const LineData& d) {
                       result.data = LineData{m.apply(d.start), m.apply(d.end)};
                       keep();
                   },
                   [&](const PointData& d) {
                       result.data = PointData{m.apply(d.location)};
                       keep();
                   },
                   [&](const CircleData& d) { out.push_back(transform_round(e, d.center, d.radius, nullptr, m)); },
                   [&](const ArcData& d) { out.push_back(transform_round(e, d.center, d.radius, &d, m)); },
                   [&](const EllipseData& d) {
                       // The entity stores only the major axis and a ratio. The extrusion is
                       // normalized first so that its length does not scale the minor axis.
                       const Vec3 minor = e.extrusion.normalized().cross(d.major_axis) * d.ratio;
                       out.push_back(ellipse_from_conjugates(e, m.apply(d.center), m.apply_direction(d.major_axis),
                                                             m.apply_direction(minor), d.start_param, d.end_param));
                   },
                   [&](const LwPolylineData& d) {
                       auto placed = place_polyline2d(e, d.vertices, d.elevation, m);
                       if (!placed) return break_polyline2d(e, d.vertices, d.closed, d.elevation, m, out);
                       auto& lw = std::get<LwPolylineData>(result.data);
                       lw.vertices = std::move(placed->vertices);
                       lw.elevation = placed->elevation;
                       // Follows the same factor as the widths stored per vertex.
                       lw.constant_width *= placed->width_scale;
                       result.extrusion = placed->normal;
                       keep();
                   },
                   [&](const PolylineData& d) {
                       auto& poly = std::get<PolylineData>(result.data);
                       // The vertices of a polyline that is not 2D are world points, so they need
                       // neither OCS nor conformal test.
                       if (!d.is_2d()) {
                           for (PolyVertex& v : poly.vertices) v.location = m.apply(v.location);
                           return keep();
                       }
                       std::vector<LwVertex> vertices;
                       vertices.reserve(d.vertices.size());
                       for (const PolyVertex& pv : d.vertices)
                           vertices.push_back({pv.location.x, pv.location.y, pv.start_width, pv.end_width, pv.bulge});
                       // Works on a copy of vertices, because break_polyline2d needs the unplaced
                       // coordinates if this returns nothing.
                       auto placed = place_polyline2d(e, vertices, d.elevation, m);
                       if (!placed) return break_polyline2d(e, vertices, d.closed(), d.elevation, m, out);
                       for (std::size_t i = 0; i < vertices.size(); ++i) {
                           PolyVertex& pv = poly.vertices[i];
                           // The bulge is not written back, since placing leaves it unchanged.
                           pv.location = {placed->vertices[i].x, placed->vertices[i].y, placed->elevation};
                           pv.start_width = placed->vertices[i].start_width;
                           pv.end_width = placed->vertices[i].end_width;
                       }
                       poly.elevation = placed->elevation;
                       result.extrusion = placed->normal;
                       keep();
                   },
                   [&](const SplineData&) {
                       auto& d = std::get<SplineData>(result.data);
                       for (Vec3& p : d.control_points) p = m.apply(p);
                       for (Vec3& p : d.fit_points) p = m.apply(p);
                       // Tangents are directions, so the offset of m must not move them. A missing
                       // one stays missing.
                       if (d.start_tangent) d.start_tangent = m.apply_direction(*d.start_tangent);
                       if (d.end_tangent) d.end_tangent = m.apply_direction(*d.end_tangent);
                       result.extrusion = m.apply_direction(e.extrusion).normalized();
                       keep();
                   },
                   [&](const TextData& d) {
                       transform_text(result, d, m, e.type == "MTEXT");
                       keep();
                   },
                   [&](const InsertData& d) {
                       // The copied entity still shares its nesting with e, so a fresh one is made
                       // and changed instead.
                       auto nesting = std::make_shared<Nesting>(d.nesting ? *d.nesting : Nesting{});
                       // m goes on the left because it is applied after the placement gathered so
                       // far.
                       nesting->placement = m * nesting->placement;
                       std::get<InsertData>(result.data).nesting = std::move(nesting);
                       keep();
                   },
               },
               e.data);
}

Matrix insert_matrix(const Document& doc, const Entity& insert, int column, int row) {
    const auto* d = insert.get<InsertData>();
    if (!d) throw DxfError("Not a block reference: " + insert.type + ".");
    const Block* block = doc.find_block(d->block);
    // A missing block is tolerated here and gives the default base point; the BlockReference
    // constructor is what refuses it.
    const Vec3 base = block ? block->base_point : Vec3{};
    // Read from right to left: base point to the origin, scale, step to the cell, rotate, move to
    // the insertion point. The step is rotated but not scaled: column 2 at spacing 10 under a 90
    // degree rotation lies 20 up, whatever the scale.
    const Matrix local = Matrix::translation(d->insert) * Matrix::rotation_z(radians(d->rotation)) *
                         Matrix::translation({column * d->column_spacing, row * d->row_spacing, 0.0}) *
                         Matrix::scaling(d->scale) * Matrix::translation(base * -1.0);
    const Matrix own = Ocs(insert.extrusion).to_wcs_matrix() * local;
    return d->nesting ? d->nesting->placement * own : own;
}

// Keeps references to doc and insert and a pointer to the block, so all three must outlive this
// object and stay in place.
BlockReference::BlockReference(const Document& doc, const Entity& insert)
    : doc_(doc), insert_(insert), data_([&]() -> const InsertData& {
          const auto* d = insert.get<InsertData>();
          if (!d) throw DxfError("Not a block reference: " + insert.type + ".");
          return *d;
      }()) {
    block_ = doc.find_block(data_.block);
    if (!block_) throw DxfError("Block '" + data_.block + "' is not defined.");
    const std::string key = ascii_upper(data_.block);
    if (data_.nesting) enclosing_ = data_.nesting->enclosing_blocks;
    // The chain holds only the blocks around this one. A inside B inside A is caught when the
    // inner A is opened, while the same block used twice side by side passes. Keys are upper case,
    // matching the lookup in find_block.
    if (std::find(enclosing_.begin(), enclosing_.end(), key) != enclosing_.end())
        throw DxfError("Block '" + data_.block + "' contains a reference to itself.");
    enclosing_.push_back(key);
    // Counts of zero or less act as 1. Each factor is widened before the product, so it is not
    // computed in int.
    cells_ = static_cast<std::size_t>(std::max(1, data_.columns)) * static_cast<std::size_t>(std::max(1, data_.rows));
    for (const Entity& e : block_->entities) block_points_ += std::visit(CarriedPoints{}, e.data);
}

std::size_t BlockReference::entity_count() const {
    // An empty block still counts 1 per cell, so a grid of 1000 by 1000 empty cells costs
    // 1,000,000 and cannot loop for free.
    const std::size_t total = saturating_product(std::max<std::size_t>(block_->entities.size(), 1), cells_);
    return total > SIZE_MAX - data_.attribs.size() ? SIZE_MAX : total + data_.attribs.size();
}

std::size_t BlockReference::point_count() const { return saturating_product(block_points_, cells_); }

void BlockReference::place_cell(std::size_t cell, std::vector<Entity>& out) const {
    const auto columns = static_cast<std::size_t>(std::max(1, data_.columns));
    // Cells run along a row first: with 3 columns, cell 7 is column 1, row 2.
    const Matrix m = insert_matrix(doc_, insert_, static_cast<int>(cell % columns), static_cast<int>(cell / columns));
    if (!finite(m)) throw DxfError("Block reference to '" + data_.block + "' has a placement that is not finite.");
    // out may already hold other entities, and only those added from here on may take the layer
    // and the chain.
    const std::size_t first = out.size();
    for (const Entity& e : block_->entities) transform_entity(e, m, out);
    for (std::size_t i = first; i < out.size(); ++i) {
        Entity& placed = out[i];
        if (placed.layer.empty() || placed.layer == "0") placed.layer = insert_.layer;
        if (auto* nested = placed.get<InsertData>()) {
            // transform_entity has given every reference a nesting, so it can be read without a
            // test. The chain stored here ends with this block, which lets the next constructor
            // see a cycle.
            auto nesting = std::make_shared<Nesting>(*nested->nesting);
            nesting->enclosing_blocks = enclosing_;
            nested->nesting = std::move(nesting);
        }
    }
}

// Runs once for the whole grid, which is why entity_count adds the attributes after multiplying by
// the cells.
void BlockReference::place_attribs(std::vector<Entity>& out) const {
    for (const AttribData& a : data_.attribs) {
        Entity attrib;
        attrib.type = "ATTRIB";
        attrib.layer = a.layer;
        attrib.extrusion = insert_.extrusion;
        attrib.data = a.text;
        out.push_back(std::move(attrib));
    }
}

std::vector<Entity> virtual_entities(const Document& doc, const Entity& insert, ExpansionBudget* budget) {
    const BlockReference ref(doc, insert);
    ExpansionBudget single_use;  // without a shared budget, one reference still has a cap
    (budget ? *budget : single_use).take(ref.entity_count(), ref.point_count());
    std::vector<Entity> out;
    for (std::size_t cell = 0; cell < ref.cells(); ++cell) ref.place_cell(cell, out);
    ref.place_attribs(out);
    return out;
}

namespace {

void decompose_into(const Document& doc, const Entity& e, const std::function<void(const Entity&)>& visit,
                    ExpansionBudget& budget, int depth, int max_depth) {
    // Comes before everything else, so a hidden reference costs no budget and its block is not
    // even looked up.
    if (e.invisible) return;
    if (!e.get<InsertData>()) {
        visit(e);
        return;
    }
    // Top-level entities have depth 0, so with max_depth 64 the references at depths 0 to 63 open
    // and one at depth 64 throws.
    if (depth >= max_depth)
        throw DxfError("Block references are nested deeper than " + std::to_string(max_depth) + " levels.");
    const BlockReference ref(doc, e);
    budget.take(ref.entity_count(), ref.point_count());
    std::vector<Entity> parts;
    // The one turn beyond the last cell places the attributes. parts is cleared each turn, so at
    // most one cell per level is in memory, and a visitor must copy what it wants to keep.
    for (std::size_t cell = 0; cell <= ref.cells(); ++cell) {
        parts.clear();
        if (cell < ref.cells()) ref.place_cell(cell, parts);
        else ref.place_attribs(parts);
        for (const Entity& part : parts) decompose_into(doc, part, visit, budget, depth + 1, max_depth);
    }
}

}  // namespace

void decompose(const Document& doc, const std::vector<Entity>& entities,
               const std::function<void(const Entity&)>& visit, ExpansionBudget& budget, int max_depth) {
    // One budget covers the whole list. If an error is thrown, the entities visited before it have
    // already been handed out.
    for (const Entity& e : entities) decompose_into(doc, e, visit, budget, 0, max_depth);
}

}  // namespace dxf

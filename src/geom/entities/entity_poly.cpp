/*
 * Keeps an outline as vertices with a bulge for each and rebuilds line or arc segments from them
 * on demand. The constructor evens out the two lists and then merges coincident vertices through
 * clean(); from_segs() ends in that same constructor. segs() feeds the paths, the snap points and
 * the flattening, while bbox() walks the spans itself. transformed() edits a copy directly,
 * without another cleaning.
 */
#include "geom/entities/entity_poly.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "geom/core/paths.h"
#include "geom/core/tolerances.h"

namespace zorncad::geom {

Poly::Poly(std::vector<Pt> vertices, std::optional<std::vector<double>> bulge_list, bool is_closed, std::string layer)
    : Entity(std::move(layer)), pts(std::move(vertices)), closed(is_closed) {
    if (bulge_list) {
        bulges = std::move(*bulge_list);
    } else {
        bulges.assign(pts.size(), 0.0);
    }
    // Only pads: with four vertices, {0.5} becomes {0.5, 0, 0, 0}. Surplus bulges are cut in
    // clean(), which works to the shorter list.
    if (bulges.size() < pts.size()) bulges.resize(pts.size(), 0.0);
    clean();
}

void Poly::clean() {
    // The code below keeps at least one vertex, so without this return an empty polyline would
    // gain a made-up point.
    if (pts.empty()) return;
    // Compacted in place: a drawing holds hundreds of thousands of these, and
    // vectors rebuilt by appending would keep up to twice the room they use.
    const std::size_t n = std::min(pts.size(), bulges.size());
    std::size_t last = 0;  // the last vertex kept
    for (std::size_t i = 1; i < n; ++i) {
        // Measured from the last vertex kept, not from the previous input point, so tiny steps add
        // up: at 0, 0.6e-9 and 1.2e-9 the second point merges and the third stays.
        if (dist(pts[i], pts[last]) < EPS) {
            if (std::abs(bulges[i]) > std::abs(bulges[last])) bulges[last] = bulges[i];
        } else {
            ++last;
            pts[last] = pts[i];
            bulges[last] = bulges[i];
        }
    }
    std::size_t kept = last + 1;
    // A closed square given as five points ends with four. The dropped vertex takes its bulge
    // along, which belonged to the zero-length closing span.
    if (closed && kept > 2 && dist(pts[kept - 1], pts.front()) < EPS) --kept;
    pts.resize(kept);
    bulges.resize(kept);
    // resize() lowers the size but not the capacity, so the spare room has to be given back
    // separately.
    if (pts.capacity() > kept) pts.shrink_to_fit();
    if (bulges.capacity() > kept) bulges.shrink_to_fit();
}

namespace {

constexpr double HALF_TURN = TAU / 2;

// Appends the start and bulge of s, split into equal arcs of at most a half
// turn: a bulge cannot carry a full turn (tan(pi/2)).
void append_vertices(const Seg& s, std::vector<Pt>& pts, std::vector<double>& bulges) {
    const ArcSeg* arc = std::get_if<ArcSeg>(&s);
    if (arc == nullptr || std::abs(arc->sw) <= HALF_TURN) {
        pts.push_back(start(s));
        bulges.push_back(bulge(s));
        return;
    }
    // At least 2 here. A full turn gives two half turns of bulge tan(pi/4) = 1; a sweep of 1.5 pi
    // gives two of 0.75 pi. The step keeps the sign of the sweep, so clockwise arcs stay
    // clockwise.
    int parts = static_cast<int>(std::ceil(std::abs(arc->sw) / HALF_TURN));
    double step = arc->sw / parts;
    for (int k = 0; k < parts; ++k) {
        ArcSeg piece{arc->c, arc->r, arc->a0 + k * step, step};
        pts.push_back(piece.start());
        bulges.push_back(piece.bulge());
    }
}

}  // namespace

std::shared_ptr<Poly> Poly::from_segs(const std::vector<Seg>& segs, std::optional<bool> closed, std::string layer) {
    if (segs.empty()) return nullptr;
    Pt first = start(segs.front());
    Pt last = end(segs.back());
    // A lone full-turn arc stays open unless the caller asks for closed: open it becomes start,
    // opposite point, start with bulges 1, 1, 0; closed it becomes two vertices with bulges 1, 1.
    bool is_closed = closed ? *closed : (dist(first, last) < CLOSE_TOL && segs.size() > 1);
    std::vector<Pt> pts;
    std::vector<double> bulges;
    for (const Seg& s : segs) append_vertices(s, pts, bulges);
    // A closed polyline drops the last end only when it is the first vertex
    // again; otherwise that end is a real corner of the outline.
    if (!is_closed || dist(first, last) > CLOSE_TOL) {
        pts.push_back(last);
        bulges.push_back(0.0);
    }
    return std::make_shared<Poly>(std::move(pts), std::move(bulges), is_closed, std::move(layer));
}

std::vector<Seg> Poly::segs() const {
    std::size_t n = pts.size();
    // The size is unsigned, so n - 1 on an empty open polyline would wrap to a huge count.
    std::size_t count = closed ? n : (n > 0 ? n - 1 : 0);
    std::vector<Seg> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Pt a = pts[i];
        // The remainder leads the closing span back to vertex 0: with n = 4, i = 3 gives 0. An
        // open polyline stops before that, leaving its last bulge unused.
        Pt b = pts[(i + 1) % n];
        double bl = bulges[i];
        if (is_arc_bulge(bl)) {
            out.push_back(ArcSeg::from_bulge(a, b, bl));
        } else {
            out.push_back(LineSeg{a, b});
        }
    }
    return out;
}

std::vector<Path> Poly::paths() const { return {Path{segs(), closed}}; }

Box Poly::bbox() const {
    const std::size_t n = pts.size();
    const std::size_t count = closed ? n : (n > 0 ? n - 1 : 0);
    Box box;
    for (std::size_t i = 0; i < count; ++i) {
        const Pt a = pts[i], b = pts[(i + 1) % n];
        // The line or arc choice must match the one in segs(), or the box would not fit the drawn
        // path. Without spans the default Box is returned.
        box = base::merged(box, is_arc_bulge(bulges[i]) ? geom::bbox(ArcSeg::from_bulge(a, b, bulges[i])) : LineSeg{a, b}.bbox());
    }
    return box;
}

MutableEntityPtr Poly::transformed(const Affine& M) const {
    auto image = copy_of(*this);
    bool has_arcs = false;
    for (double b : bulges) has_arcs = has_arcs || is_arc_bulge(b);
    if (M.is_similarity()) {
        for (Pt& p : image->pts) p = M.apply(p);
        // A negative determinant means a mirror, which reverses the turning direction. Scale and
        // rotation leave a bulge alone, since it depends on the sweep angle only.
        if (M.det() < 0) {
            for (double& b : image->bulges) b = -b;
        }
    } else if (has_arcs) {
        // A bulge describes a circular arc, and an uneven map would make it elliptical, so the
        // arcs become points while they are still circular.
        std::vector<Pt> flat = flatten_segs(segs(), 0.0005);
        if (closed && !flat.empty()) flat.pop_back();
        for (Pt& p : flat) p = M.apply(p);
        // The size must be read before the next line moves flat away; bulges and vertices have to
        // stay equal in number.
        image->bulges.assign(flat.size(), 0.0);
        image->pts = std::move(flat);
    } else {
        for (Pt& p : image->pts) p = M.apply(p);
    }
    return image;
}

std::vector<SnapPoint> Poly::snap_points() const {
    std::vector<SnapPoint> snaps;
    for (const Pt& p : pts) snaps.push_back({p, "end"});
    for (const Seg& s : segs()) {
        snaps.push_back({mid(s), "mid"});
        if (const ArcSeg* arc = std::get_if<ArcSeg>(&s)) snaps.push_back({arc->c, "center"});
    }
    return snaps;
}

Record Poly::to_dict() const {
    Record d = record_head("poly");
    Record points = Record::array();
    for (const Pt& p : pts) points.push_back(point_record(p));
    d["pts"] = std::move(points);
    d["b"] = bulges;
    d["closed"] = closed;
    return d;
}

std::string Poly::describe() const {
    std::string text = "Polyline (" + std::to_string(pts.size()) + " vertices";
    if (closed) text += ", closed";
    return text + ")";
}

}  // namespace zorncad::geom

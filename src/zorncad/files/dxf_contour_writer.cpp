/*
 * Turns one chain of line and arc segments into DXF entities. Chord mode is tested first, so it
 * wins over exploding when both are set, and the bulge polyline is what remains. Each branch adds
 * to count just what it wrote, so the total runs on across calls.
 */
#include "zorncad/files/dxf_contour_writer.h"

#include "base/angles.h"
#include "geom/entities/entity_arc.h"
#include "geom/core/paths.h"
#include "zorncad/tolerances.h"

namespace zorncad::files {
namespace {

dxf::Vec3 v3(geom::Pt p) { return {p.x, p.y, 0.0}; }

}  // namespace

void DxfContourWriter::write_segs(const std::vector<geom::Seg>& segs, bool closed, const std::string& layer,
                                  const std::optional<dxf::Attribs>& att) {
    // An att with an empty layer name falls back to layer as well, and its other attributes are
    // then dropped.
    const dxf::Attribs attribs = att && !att->layer.empty() ? *att : dxf::Attribs{layer, std::nullopt};

    if (flatten_ > 0.0) {
        // The segments are in output units but flatten_ is in inches: 0.001 at k 25.4 gives a
        // tolerance of 0.0254.
        std::vector<geom::Pt> points = geom::flatten_segs(segs, flatten_ * k_);
        // The closed flag draws the closing piece; a repeated start point would double it.
        if (closed && points.size() > 2 && geom::dist(points.back(), points.front()) < ZERO_LENGTH) points.pop_back();
        if (points.size() < 2) return;
        std::vector<dxf::LwVertex> vertices;
        vertices.reserve(points.size());
        for (const geom::Pt& p : points) vertices.push_back({p.x, p.y, 0.0, 0.0, 0.0});
        doc_.add_lwpolyline(std::move(vertices), closed, attribs);
        ++count;
        return;
    }

    if (explode_) {
        for (const geom::Seg& seg : segs) {
            if (const auto* line = std::get_if<geom::LineSeg>(&seg)) {
                doc_.add_line(v3(line->p0), v3(line->p1), attribs);
            } else {
                // Always counter-clockwise: a clockwise segment is written from its end.
                const auto arc = geom::Arc::from_seg(std::get<geom::ArcSeg>(seg));
                doc_.add_arc(v3(arc->c), arc->r, base::degrees(arc->a0), base::degrees(arc->a1), attribs);
            }
            ++count;
        }
        return;
    }

    std::vector<dxf::LwVertex> vertices;
    vertices.reserve(segs.size() + 1);
    for (const geom::Seg& seg : segs) {
        std::visit([&](const auto& s) { vertices.push_back({s.start().x, s.start().y, 0.0, 0.0, s.bulge()}); }, seg);
    }
    // A bulge sits on the vertex that starts its segment, so three closed segments need three
    // vertices; left open they need a fourth for the end point, with bulge 0.
    if (!closed) {
        const geom::Pt end = std::visit([](const auto& s) { return s.end(); }, segs.back());
        vertices.push_back({end.x, end.y, 0.0, 0.0, 0.0});
    }
    doc_.add_lwpolyline(std::move(vertices), closed, attribs);
    ++count;
}

}  // namespace zorncad::files

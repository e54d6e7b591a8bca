#pragma once
// A polyline: vertices joined by straight or arc segments, open or closed.
// Arcs are stored as bulges on the vertices: bulges[i] is tan(sweep / 4) of
// the segment leaving vertex i (positive turns counter-clockwise, 0 straight).
#include <optional>

#include "geom/entities/entity.h"

namespace zorncad::geom {

class Poly : public Entity {
public:
    static constexpr EntityType TYPE = EntityType::Poly;

    // Invariants after construction: bulges has one entry per vertex (when there
    // are vertices); no vertex lies within 1e-9 of the one before it; a closed
    // polyline of more than two vertices does not repeat its first vertex last.
    std::vector<Pt> pts;
    std::vector<double> bulges;
    bool closed = false;

    // Missing bulges are 0.0, surplus ones dropped; then the vertices are cleaned:
    // a run of coincident vertices (< 1e-9) keeps its first vertex with the bulge
    // of largest magnitude, and a closed polyline drops a last vertex that repeats
    // the first.
    Poly(std::vector<Pt> vertices, std::optional<std::vector<double>> bulge_list = std::nullopt, bool is_closed = false,
         std::string layer = "CUT");

    // The polyline through chained segments, or null when segs is empty. With
    // `closed` nothing, it is closed when the ends meet within 1e-7 and there is
    // more than one segment. Arcs of more than a half turn are split in equal
    // parts first, so full circles survive as bulges. A closed result keeps the
    // last segment's end as a vertex when it lies more than 1e-7 from the first.
    static std::shared_ptr<Poly> from_segs(const std::vector<Seg>& segs, std::optional<bool> closed = std::nullopt,
                                           std::string layer = "CUT");

    // One segment per drawn span, in travel order (n when closed, n - 1 when open).
    std::vector<Seg> segs() const;
    // The box of segs(), span by span, without building them all.
    Box bbox() const override;

    EntityType type() const override { return TYPE; }
    std::string_view kind() const override { return "Polyline"; }
    std::vector<Path> paths() const override;
    // Its one path's flag, without building the path: a selection of
    // hundreds of thousands is sorted by it at every command.
    bool is_closed() const override { return closed; }
    // A copy (new id, same layer, cut, lead): a similarity maps the vertices and
    // keeps the arcs (bulges negated by a mirror); any other map flattens arcs
    // (0.0005 in) before mapping. Not cleaned again.
    MutableEntityPtr transformed(const Affine& M) const override;
    // Every vertex "end", then per segment its middle "mid" and an arc's centre "center".
    std::vector<SnapPoint> snap_points() const override;
    Record to_dict() const override;
    // "Polyline (4 vertices, closed)".
    std::string describe() const override;

protected:
    MutableEntityPtr clone() const override { return std::make_shared<Poly>(*this); }

private:
    void clean();
};

}  // namespace zorncad::geom

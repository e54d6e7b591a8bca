#pragma once
// A circular arc entity, always stored counter-clockwise from a0 to a1
// (radians, any values; read modulo a full turn). a1 equal to a0 modulo a
// full turn is a full circle.
#include "geom/entities/entity.h"

namespace zorncad::geom {

class Arc : public Entity {
public:
    static constexpr EntityType TYPE = EntityType::Arc;

    Pt c;
    double r = 0.0;
    double a0 = 0.0;
    double a1 = 0.0;

    Arc(Pt centre, double radius, double start_angle, double end_angle, std::string layer = "CUT");

    // The Arc covering the same points as s; a clockwise s starts at its end point.
    static std::shared_ptr<Arc> from_seg(const ArcSeg& s, std::string layer = "CUT");

    // The arc's segment: start a0, sweep norm_ang(a1 - a0) in (0, TAU].
    ArcSeg seg() const;

    EntityType type() const override { return TYPE; }
    std::string_view kind() const override { return "Arc"; }
    // One open path of seg(), also for a full circle.
    std::vector<Path> paths() const override;
    // Answered without building the path: asked of every entity of a selection.
    bool is_closed() const override { return false; }
    // A similarity gives an Arc rebuilt from the mapped segment with this arc's
    // id and cut and no lead; any other map an open flattened Poly (new id,
    // cut "auto", no lead).
    MutableEntityPtr transformed(const Affine& M) const override;
    // Start "end", end "end", middle "mid", centre "center".
    std::vector<SnapPoint> snap_points() const override;
    Record to_dict() const override;

protected:
    MutableEntityPtr clone() const override { return std::make_shared<Arc>(*this); }
};

}  // namespace zorncad::geom

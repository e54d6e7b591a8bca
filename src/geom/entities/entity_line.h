#pragma once
// A straight line entity from p0 to p1 (inches).
#include "geom/entities/entity.h"

namespace zorncad::geom {

class Line : public Entity {
public:
    static constexpr EntityType TYPE = EntityType::Line;

    Pt p0;
    Pt p1;

    Line(Pt start, Pt end, std::string layer = "CUT");

    EntityType type() const override { return TYPE; }
    std::string_view kind() const override { return "Line"; }
    // One open path of one LineSeg.
    std::vector<Path> paths() const override;
    // Answered without building the path: asked of every entity of a selection.
    bool is_closed() const override { return false; }
    Box bbox() const override;
    // A copy (new id, same layer, cut, lead) with both ends mapped.
    MutableEntityPtr transformed(const Affine& M) const override;
    // p0 "end", p1 "end", midpoint "mid".
    std::vector<SnapPoint> snap_points() const override;
    Record to_dict() const override;

protected:
    MutableEntityPtr clone() const override { return std::make_shared<Line>(*this); }
};

}  // namespace zorncad::geom

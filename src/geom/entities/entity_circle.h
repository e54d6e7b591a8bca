#pragma once
// A full circle entity: centre c, radius r (inches). A circle on a drill
// layer is a drill mark.
#include "geom/entities/entity.h"

namespace zorncad::geom {

class Circle : public Entity {
public:
    static constexpr EntityType TYPE = EntityType::Circle;

    Pt c;
    double r = 0.0;

    Circle(Pt centre, double radius, std::string layer = "CUT");

    EntityType type() const override { return TYPE; }
    std::string_view kind() const override { return "Circle"; }
    // One closed path: the counter-clockwise full-turn arc from (cx + r, cy).
    std::vector<Path> paths() const override;
    // Answered without building the path: asked of every entity of a selection.
    bool is_closed() const override { return true; }
    // A similarity keeps a Circle (a copy with a new id); any other map gives a
    // closed Poly of the flattened circle (0.0005 in), cut "auto", no lead.
    MutableEntityPtr transformed(const Affine& M) const override;
    // Centre "center", then the +x, -x, +y, -y quadrant points "quad".
    std::vector<SnapPoint> snap_points() const override;
    Record to_dict() const override;
    // "Circle  Ø1.0000", or "Drill mark  Ø0.2500" on a drill layer (inches).
    std::string describe() const override;

    ArcSeg seg() const { return ArcSeg{c, r, 0.0, TAU}; }

protected:
    MutableEntityPtr clone() const override { return std::make_shared<Circle>(*this); }
};

}  // namespace zorncad::geom

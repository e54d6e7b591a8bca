#pragma once
// A dimension annotation: a kind and three points, from which the extension
// lines, dimension line, arrowheads and label are derived on every call.
// Never cut: cut side "online", no snaps, length 0, never closed.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "zorncad/annotate/grip.h"
#include "geom/entities/entity.h"

namespace zorncad::annotate {

using geom::Pt;

// Default layer of dimensions.
inline constexpr std::string_view DIM_LAYER = "DIMS";

// What layout() draws.
struct DimLayout {
    std::vector<std::pair<Pt, Pt>> lines;   // straight lines to draw
    std::vector<std::pair<Pt, Pt>> arrows;  // (tip, unit direction along the dimension line)
    Pt text_pos;                            // the label is centred here
    double text_angle_deg = 0.0;            // counter-clockwise from +x
};

class Dim : public geom::Entity {
public:
    static constexpr geom::EntityType TYPE = geom::EntityType::Dim;

    // "linear", "horizontal", "vertical", "aligned", "radius" or "diameter",
    // stored as given (any other text is measured like "aligned" and laid out
    // like a radius).
    std::string dkind;
    Pt p0;   // first measured point; the centre for radius and diameter
    Pt p1;   // second measured point; a point on the circle for radius and diameter
    Pt pos;  // on the dimension line, or the label point of radius and diameter

    Dim(std::string kind_name, Pt first, Pt second, Pt place, std::string layer = std::string(DIM_LAYER));

    // dkind with "linear" resolved: "vertical" when pos lies farther off the
    // midpoint in x than in y, else "horizontal".
    std::string orient() const;
    // The measured length in inches.
    double value() const;
    DimLayout layout() const;
    // The label: fmt(value()), prefixed "R" for radius and "Ø" for diameter.
    std::string text(const std::function<std::string(double)>& fmt) const;

    geom::EntityType type() const override { return TYPE; }
    std::string_view kind() const override { return "Dimension"; }
    // One open one-segment path per laid-out line longer than 1e-9.
    std::vector<geom::Path> paths() const override;
    bool is_closed() const override { return false; }
    // A new Dim (new id, no lead) of the mapped points, with this cut side.
    geom::MutableEntityPtr transformed(const geom::Affine& M) const override;
    std::vector<geom::SnapPoint> snap_points() const override { return {}; }
    // (p0, "d0"), (p1, "d1"), (pos, "dpos").
    std::vector<Grip> grips() const;
    // A new Dim with the same id, kind and layer and cut "online", one point
    // moved to p: "d0", "d1", any other key pos.
    std::shared_ptr<Dim> with_grip(std::string_view key, Pt p, Pt base) const;
    // "cut", "t" = "dim", "layer", "k", "p0", "p1", "pos"; never a lead.
    geom::Record to_dict() const override;
    // "Dimension (vertical)".
    std::string describe() const override { return "Dimension (" + orient() + ")"; }
    double length() const override { return 0.0; }

protected:
    geom::MutableEntityPtr clone() const override { return std::make_shared<Dim>(*this); }
};

}  // namespace zorncad::annotate

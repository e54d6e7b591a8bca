#pragma once
// A reference picture laid under the drawing: an image file shown in an
// upright rectangle measured in inches. Not cut or exported: cut side
// "online", no snaps, length 0, its outline path flagged open.
#include <string>

#include "geom/entities/entity.h"

namespace zorncad::annotate {

// Default layer of image underlays.
inline constexpr std::string_view REF_LAYER = "REFERENCE";

class Underlay : public geom::Entity {
public:
    static constexpr geom::EntityType TYPE = geom::EntityType::Underlay;

    std::string path;  // image file, kept as given; nothing checks it here
    double x = 0.0;    // lower-left corner (inches, Y up)
    double y = 0.0;
    double w = 0.0;  // width and height (inches)
    double h = 0.0;
    double opacity = 0.5;

    Underlay(std::string image_path, double x0, double y0, double width, double height, double alpha = 0.5,
             std::string layer = std::string(REF_LAYER));

    geom::EntityType type() const override { return TYPE; }
    std::string_view kind() const override { return "Image"; }
    // One path of the four sides from the lower-left corner counter-clockwise,
    // flagged open.
    std::vector<geom::Path> paths() const override;
    bool is_closed() const override { return false; }
    // (x, y, x + w, y + h).
    geom::Box bbox() const override;
    // A new Underlay (new id, cut "online", no lead) spanning the images of the
    // lower-left and upper-right corners: upright again after any transform.
    geom::MutableEntityPtr transformed(const geom::Affine& M) const override;
    std::vector<geom::SnapPoint> snap_points() const override { return {}; }
    // "cut", "t" = "image", "layer", "path", "x", "y", "w", "h", "op"; never a lead.
    geom::Record to_dict() const override;
    // "Image underlay (<file name>)".
    std::string describe() const override;
    double length() const override { return 0.0; }

protected:
    geom::MutableEntityPtr clone() const override { return std::make_shared<Underlay>(*this); }
};

}  // namespace zorncad::annotate

/*
 * Keeps a reference image as a file path and an upright rectangle given by its lower left corner
 * and size. Outline, bounds, record and description are all derived from those fields, and the
 * image file itself is not opened here. Transforming yields another upright rectangle.
 */
#include "zorncad/annotate/underlay.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace zorncad::annotate {

using geom::Pt;

Underlay::Underlay(std::string image_path, double x0, double y0, double width, double height, double alpha,
                   std::string layer)
    : Entity(std::move(layer)), path(std::move(image_path)), x(x0), y(y0), w(width), h(height), opacity(alpha) {
    cut = "online";
}

std::vector<geom::Path> Underlay::paths() const {
    Pt corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    geom::Path outline{{}, false};
    // The modulo joins the last corner back to the first, so four segments go all the way round
    // even though the path is flagged open.
    for (int i = 0; i < 4; ++i) outline.segs.push_back(geom::LineSeg{corners[i], corners[(i + 1) % 4]});
    return {outline};
}

geom::Box Underlay::bbox() const { return {x, y, x + w, y + h}; }

// Maps two opposite corners and sorts them, so mirroring never gives a negative size: x 1 to 5
// mirrored about the y axis becomes x = -5 with width 4.
geom::MutableEntityPtr Underlay::transformed(const geom::Affine& M) const {
    Pt a = M.apply({x, y});
    Pt b = M.apply({x + w, y + h});
    return std::make_shared<Underlay>(path, std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                                      std::abs(b.y - a.y), opacity, layer);
}

geom::Record Underlay::to_dict() const {
    geom::Record d = record_head("image", false);
    d["path"] = path;
    d["x"] = x;
    d["y"] = y;
    d["w"] = w;
    d["h"] = h;
    d["op"] = opacity;
    return d;
}

std::string Underlay::describe() const {
    // Accepts either separator, whichever comes last, so paths written on another platform also
    // shorten. Without one, a drive prefix is removed: "C:logo.png" gives "logo.png".
    std::size_t cut_at = path.find_last_of("/\\");
    std::string name;
    if (cut_at != std::string::npos) {
        name = path.substr(cut_at + 1);
    } else if (path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
        name = path.substr(2);
    } else {
        name = path;
    }
    return "Image underlay (" + name + ")";
}

}  // namespace zorncad::annotate

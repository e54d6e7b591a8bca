/*
 * Stores a straight line as its two end points and derives its path, box, snap points and record
 * from them.
 */
#include "geom/entities/entity_line.h"

#include <nlohmann/json.hpp>

namespace zorncad::geom {

// An end equal to the start is accepted as it is.
Line::Line(Pt start, Pt end, std::string layer) : Entity(std::move(layer)), p0(start), p1(end) {}

std::vector<Path> Line::paths() const { return {Path{{LineSeg{p0, p1}}, false}}; }

Box Line::bbox() const { return LineSeg{p0, p1}.bbox(); }

MutableEntityPtr Line::transformed(const Affine& M) const {
    auto image = copy_of(*this);
    // Any affine map keeps a line straight, so mapping the ends is enough.
    image->p0 = M.apply(p0);
    image->p1 = M.apply(p1);
    return image;
}

std::vector<SnapPoint> Line::snap_points() const { return {{p0, "end"}, {p1, "end"}, {lerp(p0, p1, 0.5), "mid"}}; }

Record Line::to_dict() const {
    Record d = record_head("line");
    d["p0"] = point_record(p0);
    d["p1"] = point_record(p1);
    return d;
}

}  // namespace zorncad::geom

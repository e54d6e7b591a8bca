#pragma once
// Laying a strip of 3D triangles flat, every triangle against the edge it
// shares with one already laid, with its edges at their true lengths: the
// development of a triangulated sheet-metal surface. Inches.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geom/core/points.h"

namespace zorncad::generators::fabrication {

using geom::Pt;

struct Pt3 {
    double x = 0, y = 0, z = 0;
};

// A vertex of the strip: equal keys name one vertex. Two keys may carry the
// same point and are then laid apart, which is how a seam is opened.
using StripVertex = std::pair<std::string, Pt3>;
using StripTriangle = std::array<StripVertex, 3>;

// The flat position of every laid key, and the order they were laid in.
class FlatLayout {
public:
    // Lays the key at p; a key laid before moves there and keeps its place in the order.
    void add(const std::string& key, Pt p);
    // Nothing for a key not laid.
    std::optional<Pt> find(std::string_view key) const;
    // KeyError for a key not laid.
    Pt at(std::string_view key) const;
    const std::vector<std::pair<std::string, Pt>>& in_order() const { return laid_; }

private:
    std::vector<std::pair<std::string, Pt>> laid_;
    std::map<std::string, std::size_t, std::less<>> index_;
};

// The straight-line distance between two 3D points.
double d3(const Pt3& a, const Pt3& b);

// The point ra from a and rb from b on the side of the line a-b away from
// `away`; with no `away`, the left of the direction a -> b. The farther of
// the two mirror candidates from `away` wins, the right one on a tie. Lengths
// that cannot close a triangle put the point on the line a-b, ra along it
// from a as far as the construction reaches; an edge shorter than 1e-12
// gives a itself.
Pt _third(Pt a, Pt b, double ra, double rb, std::optional<Pt> away);

// The strip laid flat: the first triangle's vertices at (0, 0), on +X at
// their distance, and on the left (y >= 0); then each later triangle's first
// new vertex against the first two laid vertices of that triangle (in its
// order), on the far side from the first vertex of the last triangle that
// laid a vertex that is neither hinge end. A triangle with nothing new is
// skipped. ValueError for an empty strip or a triangle with a new vertex but
// fewer than two laid ones.
FlatLayout _unfold(const std::vector<StripTriangle>& tris);

}  // namespace zorncad::generators::fabrication

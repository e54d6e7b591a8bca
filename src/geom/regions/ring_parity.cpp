#include "geom/regions/ring_parity.h"

#include "geos/build.h"
#include "geom/regions/ring_measures.h"

namespace zorncad::geom {

namespace {

// Longer rings are tested through an index of their edges, so that the
// many faces inside one long outline do not each cost its length.
constexpr std::size_t INDEXED_FROM = 128;

std::vector<base::Box> boxes(const std::vector<PartRing>& rings) {
    std::vector<base::Box> out;
    out.reserve(rings.size());
    for (const PartRing& ring : rings) {
        base::Box& box = out.emplace_back();
        for (Pt p : ring.coords) box = base::merged(box, {p.x, p.y, p.x, p.y});
    }
    return out;
}

}  // namespace

RingParity::RingParity(const std::vector<PartRing>& rings)
    : rings_(rings), tree_(boxes(rings)), prepared_(rings.size()) {}

bool RingParity::odd_at(Pt p, const std::function<bool(std::size_t)>& counts) {
    bool odd = false;
    for (std::size_t k : tree_.query(p))
        if (!counts || counts(k)) odd ^= holds(k, p);
    return odd;
}

bool RingParity::holds(std::size_t k, Pt p) {
    const std::vector<Pt>& c = rings_[k].coords;
    if (c.size() > INDEXED_FROM) {
        if (!prepared_[k]) prepared_[k].emplace(geos::polygon(c));
        return prepared_[k]->contains(p);
    }
    return ring_holds(c, p);
}

}  // namespace zorncad::geom

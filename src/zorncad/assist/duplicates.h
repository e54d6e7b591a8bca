#pragma once
// Shapes that would be cut twice. A hashed signature (kind, box and length,
// each rounded to 4 decimals) finds the candidates in one lookup; a candidate
// counts only when its flattened outline has the same vertices as the earlier
// shape within DUPLICATE_TOL, so a polyline and its mirror image in the same
// box, which share the signature, are both kept.
#include <memory>
#include <string>
#include <unordered_map>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::assist {

using geom::EntityPtr;

inline constexpr double DUPLICATE_TOL = 1e-4;  // inches between matching vertices

// The signature's five numbers rounded half-even to 4 decimals, minus zero as zero.
struct Signature {
    std::string kind;
    double v[5];
    friend bool operator==(const Signature&, const Signature&) = default;
};
Signature signature(const geom::Entity& e, const geom::Box& box, double length);

// True when both entities' paths flatten to the same vertices within tol: in
// the same or the opposite direction, and for closed paths from any start.
bool same_outline(const geom::Entity& a, const geom::Entity& b, double tol = DUPLICATE_TOL);

// Remembers the shapes seen so far; is_duplicate() answers for each new one.
class DuplicateFinder {
public:
    // True when an earlier shape has the same signature and outline; otherwise
    // the shape is remembered for later ones.
    bool is_duplicate(const EntityPtr& e, const geom::Box& box, double length);

private:
    // The shapes remembered, by the hash of their signatures: an earlier
    // shape's signature is worked out again only where the hashes meet, so
    // that a drawing of hundreds of thousands of shapes holds a hash and a
    // pointer for each, not each signature and a list.
    std::unordered_multimap<std::size_t, EntityPtr> seen_;
};

}  // namespace zorncad::assist

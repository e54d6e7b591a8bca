#pragma once
// Placed outlines of texts, for the queries that ask on every cursor move
// where a text's segments lie: hit tests, object snaps and the tools.
//
// A text places its glyph outlines through its matrix each time its paths are
// asked for, milliseconds for a long one. A text never changes once in a
// drawing, so its placed outline holds for as long as the text object lives;
// an edit makes a new object, which gets an outline of its own. The cache keeps
// the outlines asked for last, within a budget of segments.
#include <cstddef>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::canvas {

// One text's outline as its paths give it (straight segments), in path order,
// each path with its box.
class PlacedOutline {
public:
    explicit PlacedOutline(const geom::Entity& text);

    // True when p lies inside the outline, the closed paths combined even-odd.
    bool inside(geom::Pt p) const;
    // The distance from p to the nearest segment within `reach` of p, or
    // infinity when no segment comes that close.
    double distance(geom::Pt p, double reach) const;
    // Appends to `out`, in path order, the segments of every path whose box
    // meets `area`: all those that come within it, and maybe a few more.
    void segs_near(const geom::Box& area, std::vector<geom::Seg>& out) const;
    const std::vector<geom::Seg>& segs() const { return segs_; }

private:
    struct Piece {
        std::size_t first, last;  // range of segs_
        geom::Box box;
        bool closed;
    };
    std::vector<geom::Seg> segs_;
    std::vector<Piece> pieces_;
};

class PlacedOutlines {
public:
    // The placed outline of this text, made on the first request for its object.
    // A failure to lay the text out reaches the caller and caches nothing.
    std::shared_ptr<const PlacedOutline> of(const geom::EntityPtr& text);
    // Outlines of fewer segments than this in all are kept; the newest one always.
    static constexpr std::size_t SEGMENT_BUDGET = 1'000'000;

private:
    // Newest first. The entity is held so that its address names only it.
    std::list<std::pair<geom::EntityPtr, std::shared_ptr<const PlacedOutline>>> entries_;
    std::size_t segments_ = 0;
};

}  // namespace zorncad::canvas

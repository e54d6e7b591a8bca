#pragma once
// The morphological opening that the checks for thin steel and narrow
// openings rest on: shrink a shape by r, grow the result back by r, and what
// does not come back is narrower than 2r. Inches.
#include <memory>
#include <span>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

namespace zorncad::geom {

// How the opening is drawn: segments a quarter circle of its buffers, and
// the hair by which the opened shape is grown before it is taken away, so
// that the arcs of the opening leave no slivers along edges that came back.
struct OpeningStyle {
    int quad_segs = 8;
    double growth = 1e-06;
};

// The opening of g at half-width r.
geos::Geometry opening(const geos::GeomRef& g, double r, const OpeningStyle& style = {});

// g less the opened shape grown by the style's hair.
geos::Geometry lost_to_opening(const geos::GeomRef& g, const geos::GeomRef& opened, const OpeningStyle& style = {});

// A connected part of an opening, in pieces that overlap only along seams a
// hair wide where the part crosses from one tile into the next.
struct OpenSection {
    std::vector<geos::Geometry> pieces;
    double area = 0.0;  // of the pieces, the seams counted twice

    // The pieces as one polygon.
    geos::Geometry joined() const;
};

struct Opened {
    std::vector<OpenSection> sections;  // the connected parts of the opening
    std::vector<geos::Geometry> lost;   // the connected parts of lost_to_opening
};

// The opening of one polygon and what it loses, as above. A polygon with
// many rings is worked on in tiles, each with the rings that reach it: what
// the opening does at a point depends only on the shape within 2r of it,
// while one buffer of a plate whose holes leave narrow webs would place each
// of the thousands of pieces it falls apart into against all the others.
// The tiles overlap by a hair, and the parts that cross from tile to tile
// are found by their overlaps.
Opened open_polygon(const geos::GeomRef& poly, double r, const OpeningStyle& style = {});

// Whether open_polygon works on the polygon in tiles rather than whole.
bool opens_in_tiles(const geos::GeomRef& poly, double r);

// The sections of open_polygon of a polygon it opens whole, for a check that
// knows no region the opening loses matters: nothing is taken away.
std::vector<OpenSection> whole_sections(const geos::GeomRef& poly, double r, const OpeningStyle& style = {});

// The opening of one polygon as open_polygon works it out, but only in the
// tiles asked for: a check that needs what an opening loses in some places of
// a large plate spends nothing on the rest of it. A polygon that
// open_polygon opens whole is opened whole at the first request.
class OpeningByTiles {
public:
    OpeningByTiles(const geos::GeomRef& poly, double r, const OpeningStyle& style = {});
    ~OpeningByTiles();
    OpeningByTiles(const OpeningByTiles&) = delete;
    OpeningByTiles& operator=(const OpeningByTiles&) = delete;

    // Works out, on threads, the tiles within `margin` of one of `places`.
    void work_out_near(std::span<const geos::Geometry> places, double margin);
    // Works out the tiles that meet one of `boxes`.
    void work_out_within(std::span<const base::Box> boxes);

    // The regions lost in the tiles worked out, each joined across them, in
    // open_polygon's order: a region that lies in those tiles alone comes
    // out as open_polygon gives it, one reaching beyond them cut off there.
    std::vector<geos::Geometry> lost() const;
    // What the tiles worked out keep, piece by piece.
    std::vector<const geos::Geometry*> kept() const;

    // Whether the polygon is worked on in tiles, rather than opened whole.
    bool in_tiles() const;
    // The pieces the tiles worked out lose of the regions that may cover at
    // least `least` square inches: those whose pieces together cover as much
    // (a region covers no more than its pieces, which overlap along seams
    // only). A region opened whole stands for its one piece.
    std::vector<geos::Geometry> lost_pieces(double least) const;
    // The sections and the regions lost of the tiles worked out, as
    // open_polygon gives them (which is the opening with every tile worked
    // out); the tiles are given up.
    Opened take();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The opening of one polygon near a box, as the opening of the whole finds
// it there: worked out from the rings within reach of the box, and clipped
// to the box and a hair beyond, so that a region reaching out of the box is
// cut off at its edge. One per thread: its index and prepared outline fill
// caches of their own on first use.
class OpeningNear {
public:
    OpeningNear(const geos::GeomRef& poly, double r, const OpeningStyle& style = {});
    ~OpeningNear();
    OpeningNear(OpeningNear&&) noexcept;
    OpeningNear(const OpeningNear&) = delete;
    OpeningNear& operator=(const OpeningNear&) = delete;
    OpeningNear& operator=(OpeningNear&&) = delete;

    // What is kept within `box` as one section, and what is lost there.
    Opened within(const base::Box& box) const;

private:
    struct Rings;
    std::unique_ptr<Rings> rings_;
    double r_;
};

}  // namespace zorncad::geom

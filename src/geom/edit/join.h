#pragma once
// Joining open lines, arcs and open polylines whose ends touch into polylines.
#include <memory>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::geom {

struct JoinResult {
    // The new polylines, in the order their chains were started.
    std::vector<std::shared_ptr<Poly>> result;
    // The entities the new polylines stand for, chain after chain, each chain's
    // members in the order they were taken in (the one that started it first).
    std::vector<EntityPtr> consumed;
};

// Chains the pieces of ents (Lines, Arcs and open Polys of two or more
// vertices; nothing else ever joins) end to end in one direction of travel,
// reversing pieces that run the other way, when their ends lie less than tol
// (inches) apart. A chain starts at the first free piece in input order and
// grows in passes over the free pieces in input order, each taken at the first
// of: its start at the chain's end, its end at the chain's end (reversed), its
// end at the chain's start, its start at the chain's start (reversed). Gaps at
// line starts are closed; arcs are never moved. A chain whose ends meet within
// tol is closed. A chain of one piece is converted only when that piece is a
// polyline whose ends meet. New polylines lie on the layer of the piece that
// started the chain, with fresh ids, cut "auto" and no lead.
//
// Free pieces near a chain end are found through a grid of cells, so the cost
// grows with the number of pieces, not its square; the piece taken is the one
// the plain scan in input order would take.
JoinResult join_entities(const std::vector<EntityPtr>& ents, double tol = 0.002);

}  // namespace zorncad::geom

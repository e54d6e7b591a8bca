#pragma once
// Arc fitting: runs of polyline vertices that lie on one circle, turning one
// way, become single bulge arcs.
#include <cstddef>
#include <optional>
#include <vector>

#include "geom/core/points.h"

namespace zorncad::geom {

// The circle a run of vertices was accepted on.
struct ArcRun {
    Pt c;
    double r = 0.0;
    bool ccw = false;  // the run goes counter-clockwise around c
};

// The run test: vertices P[i] .. P[j] (i < j < P.size()) form one arc when the
// circle through P[i], P[(i + j) / 2] and P[j] has a radius in [0.0001, 10000]
// inches, every vertex and every chord midpoint lies within tol of it (a
// deviation of exactly tol passes), and every chord turns the same way as the
// first (a chord with zero cross product counts as clockwise). Nothing when the
// run fails.
std::optional<ArcRun> fits(const std::vector<Pt>& P, std::size_t i, std::size_t j, double tol);

// Vertices and bulges of a polyline: bulges[k] belongs to the segment leaving
// pts[k] (tan of a quarter of its signed sweep, 0.0 straight); for a closed
// result the last one is the closing segment's.
struct ArcFit {
    std::vector<Pt> pts;
    std::vector<double> bulges;
};

// `pts` of a closed outline come without a repeated closing point. Runs of at
// least min_pts vertices (at most 400 chords) that pass `fits` become one arc
// (two when the arc nears a full turn); every other step stays straight. The
// returned points are a subsequence of `pts`. Never fails on finite points.
ArcFit arc_fit(const std::vector<Pt>& pts, bool closed, double tol = 0.0005, int min_pts = 4);

}  // namespace zorncad::geom

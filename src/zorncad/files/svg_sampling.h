#pragma once
// Sampling of one SVG subpath into drawing points for the SVG import.
#include <cstdint>
#include <optional>
#include <vector>

#include "svg/geometry.h"
#include "geom/core/points.h"

namespace zorncad::files {

// Sampled points are thinned to this many inches before anything is made of them.
inline constexpr double THIN_TOLERANCE_IN = 0.0003;

struct SampledContour {
    std::vector<geom::Pt> pts;  // inches, Y up; a closed contour does not repeat its start
    bool closed = false;
};

// Points along `subpath` (user pixels at `ppi`, Y down) in inches with Y up: about one
// per 0.01 inch at even steps of length (8 to 4000 steps), plus the exact end point of
// every segment, so corners between two even steps are kept. Closed when a Z ends the
// subpath or its ends lie within 1e-5 inch. Nothing for a subpath without length;
// throws svg::SvgError for coordinates beyond the range of doubles.
std::optional<SampledContour> sample_subpath(const svg::Subpath& subpath, double ppi);

// The most points sample_subpath can give for `subpath`, found without sampling it.
std::uint64_t sample_count_bound(const svg::Subpath& subpath, double ppi);

}  // namespace zorncad::files

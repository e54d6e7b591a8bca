#pragma once
// Where a torch line stops for the bridges: the torch keeps off the
// footprint (the strips grown by half a kerf), so the kerf stops at each
// strip's edge. A line that only runs along the footprint's edge (an outline
// a strip ends on, cut half a kerf outside it) already keeps the kerf off the
// strip: it passes the bridge unbroken rather than falling into the slivers
// by which its chords stand off the footprint's rounded edge. Inches.
#include <optional>
#include <string>
#include <vector>

#include "geos/geometry.h"
#include "torvex/toolpaths/cut_path.h"

namespace torvex::toolpaths {

// The footprint less the band along its edge that the chords of the kerf's
// round ends may reach into (KERF_CHORD_SLACK): what a line crossing a
// bridge runs into, made once for every line.
geos::Geometry footprint_core(const geos::GeomRef& footprint);

// The line less every stretch of it that runs into the footprint and reaches
// its core (footprint_core of it); nothing when no stretch does, so the line
// is cut whole.
std::optional<geos::Geometry> line_off_bridges(const geos::GeomRef& line, const geos::GeomRef& footprint,
                                               const geos::GeomRef& core);

// A stretch between two bridges shorter than the kerf is not worth a pierce:
// the crater alone is as wide and reaches the strips either side. Takes such
// pieces out of a bridged cut's pieces (each starts and ends at a bridge),
// adding the middle of each to `left`; the bridges either side then hold as
// one.
void drop_short_pieces(std::vector<Points>& pieces, double kerf, std::vector<Pt>& left);

// The plan's line naming the stretches drop_short_pieces left uncut; nothing
// when there is none.
std::optional<std::string> short_pieces_warning(const std::vector<Pt>& left);

}  // namespace torvex::toolpaths

#pragma once
// Drill marks out of a load: every shape on a drill layer leaves the cut
// geometry; a ring becomes a mark at its centre with its size, a dot a mark
// without size, and every drill point a mark without size. Marks on top of
// each other are merged, so that no spot is marked twice.
#include <string>
#include <vector>

#include "torvex/intake/records.h"

namespace torvex::intake {

inline constexpr double DRILL_TOL = 0.002;

struct DrillMarks {
    std::vector<DrillMark> marks;
    std::vector<std::string> warnings;
};

// Takes the drill-layer entries out of load.polylines (the others keep their
// order) and returns their marks and the drill points' marks, merged: a mark
// within tol of a mark kept before it is dropped and counted. A drill-layer
// shape that is neither ring nor dot is reported and dropped. load is changed
// only once everything else has succeeded.
DrillMarks extract_drill_marks(LoadResult& load, double tol = DRILL_TOL);

}  // namespace torvex::intake

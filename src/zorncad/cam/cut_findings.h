#pragma once
// What the cutting engine finds in a drawing, for the windows that check it
// before the export: the very check and words of the export's notes, with
// the limits of the plate and kerf chosen for the cut file.
#include <string>
#include <vector>

#include "base/progress.h"
#include "base/pt.h"
#include "geom/entities/entity_fwd.h"
#include "geos/geometry.h"
#include "zorncad/document/layers.h"

namespace zorncad::cam {

// Where the G-code export keeps the plate and kerf chosen for the cut file,
// and what they are until one is chosen (a 10 gauge plate, inches).
inline constexpr const char* THICKNESS_KEY = "gcode/thickness";
inline constexpr const char* KERF_KEY = "gcode/kerf";
inline constexpr const char* DEFAULT_THICKNESS_LABEL = "10 GA";
inline constexpr double DEFAULT_KERF_IN = 0.06;

struct CutFinding {
    std::string text;     // "<STATUS>: <message>", as the export's notes say it
    // Where it is, or its core, drawing inches; null when nowhere in
    // particular or at points.
    geos::Geometry geom;
    double grown_by = 0.0;  // above 0: the place is geom (or the points) grown by this much
    // Not empty: where it is, at these points alone. A check of hundreds of
    // thousands of crossings holds their coordinates, not as many GEOS points.
    std::vector<base::Pt> points;
};

struct CutFindings {
    double min_web = 0.0;               // of the plate's rules, inches
    std::vector<CutFinding> findings;   // every RED and YELLOW finding, in the check's order
    std::vector<std::string> warnings;  // the check's other lines for the user
};

// The engine's check of `ents` (a drawing's exported entities, sides as the
// drawing decides them) for the plate label and kerf (inches). Throws what
// the check throws: base::ValueError for a label that names no plate, and
// base::Cancelled once `progress` (when given; stepped through the check)
// is cancelled.
CutFindings cut_findings(const std::vector<geom::EntityPtr>& ents, const document::LayerTable& layers,
                         const std::string& thickness, double kerf, base::Progress* progress = nullptr);

}  // namespace zorncad::cam

#pragma once
// The export's text: the drawing's cut plan written by the engine as a cut
// file or a torch-off perimeter trace, the file written whole or not at all,
// and the report shown afterwards. Lengths are inches.
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"
#include "torvex/toolpaths/cut_path.h"
#include "zorncad/cam/cut_plan.h"

namespace zorncad::document {
class Document;
}

namespace zorncad::cam {

// What the export dialog chose.
struct GCodeChoices {
    bool trace = false;  // the perimeter trace instead of the cut file
    std::string controller = "Centroid CNC12 Plasma (M61/M62)";
    bool millimetres = false;
    std::string thickness = "10 GA";
    double kerf = 0.06;
    double feed = 92.0;  // inches per minute
    bool corner = true;
    bool bridge = true;
    // The trace only.
    bool box = true;  // around the job's box, else along the part outlines
    double clearance = 0.25;
    double trace_feed = 150.0;
    bool pause = true;  // one second at each corner
};

struct GCodeText {
    std::string text;  // "\n" line ends
    std::vector<std::string> notes;
    torvex::toolpaths::ToolpathPlan plan;
    std::vector<geos::Geometry> bridges;  // the automatic bridges the plan was made with
};

// The drawing's file name without its last extension, or `fallback`.
QString drawing_name(const document::Document& doc, const QString& fallback);

// The cut file or trace of the drawing. `request` carries the drawing's cut
// sides, colours and lead settings; the choices give the rest. Throws
// ValueError "Nothing to cut - the plan has no paths." for an empty plan, a
// ValueError when a point to be written lies beyond the working range, and
// the plan builder's and writer's errors as they come. `progress`, when
// given, hears of the plan's stages and of the text, and stops the work
// with base::Cancelled between them once cancelled.
GCodeText make_text(const document::Document& doc, const GCodeChoices& choices, PlanRequest request,
                    base::Progress* progress = nullptr);

// "Leads: <n> picked by AI, <m> set by you[, <k> by Arvix AI]." over the
// closed paths; nothing when the plan has none.
std::optional<std::string> lead_line(const torvex::toolpaths::ToolpathPlan& plan);

// The notes in the order the report lists them: the sheet warning, RED
// findings, other warnings, plain remarks, YELLOW findings; a "... and N
// more" line stays with the line above it; the order kept within each.
std::vector<std::string> report_order(const std::vector<std::string>& notes);

// The message shown after the file was saved: what was saved where, the
// controller, the cut area (inches, "none" for a plan without a point) and
// the advice for the first run; and below it the notes in report_order.
struct SavedReport {
    QString text;
    QStringList notes;
};
SavedReport saved_report(bool trace, const QString& path, const std::string& controller,
                         const std::optional<base::Box>& area, const std::vector<std::string>& notes);

// The text as plain ASCII ("?" for anything else), written through a
// temporary file and a rename: an existing file is replaced whole or kept.
// std::runtime_error naming the path when it cannot be written.
void write_cut_file(const QString& path, const std::string& text);

}  // namespace zorncad::cam

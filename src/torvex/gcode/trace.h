#pragma once
// The torch-off perimeter trace: a dry run that travels around the job (its
// box or its part outlines) from the same origin as the cut file and never
// fires the torch, probes or switches height control.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/pt.h"
#include "torvex/gcode/options.h"
#include "torvex/gcode/writer.h"
#include "torvex/toolpaths/cut_path.h"

namespace torvex::gcode {

// The box of every point of the plan (segments and leads of every path),
// widened by clearance (inches); nothing when the plan has no point.
std::optional<base::Box> trace_box(const toolpaths::ToolpathPlan& plan, double clearance = 0.0);

// The outer profiles (role OUTSIDE, not marks or spots) as loops in cut
// order: the pieces of a bridged profile joined across the gaps, a closed
// profile ended on its first point; loops of fewer than two points dropped.
std::vector<Points> trace_outline_loops(const toolpaths::ToolpathPlan& plan);

struct TraceOptions {
    std::string mode = "box";   // "outline" follows the part outlines; anything else the box
    double clearance = 0.0;     // inches around the box
    double feed = 150.0;        // inches per minute
    double corner_pause = 0.0;  // seconds at each corner; 0: none
    std::string title{DEFAULT_TITLE};
};

// The trace text. Throws ValueError "Nothing to trace - the job has no cut
// paths." for a plan without points, ValueError for non-finite values or
// bad options, and std::runtime_error "trace file would contain ... -
// refused" when the finished text would hold a torch or probe command.
std::string trace_gcode(const toolpaths::ToolpathPlan& plan, const std::optional<GCodeOptions>& options = std::nullopt,
                        const TraceOptions& trace = {});

// Throws the refusal above for the first torch code or probe move outside
// the comments of text, or for a comment left open.
void refuse_torch_words(std::string_view text);

}  // namespace torvex::gcode

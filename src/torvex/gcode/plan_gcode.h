#pragma once
// A finished toolpath plan as the text of one G-code file, and that text
// written to a file.
#include <optional>
#include <string>
#include <string_view>

#include "torvex/gcode/options.h"
#include "torvex/gcode/writer.h"
#include "torvex/toolpaths/cut_path.h"

namespace torvex::gcode {

// Refuses (ValueError) a point that is not finite and a feed factor that is
// not finite and positive, naming the path.
void check_plan(const toolpaths::ToolpathPlan& plan);

// Header, operator notes on a marking pass and drill marks, every path in
// plan order, footer. Options: nothing gives the defaults (grblHAL, inches).
// Options and plan are checked before any text is made.
std::string plan_to_gcode(const toolpaths::ToolpathPlan& plan,
                          const std::optional<GCodeOptions>& options = std::nullopt,
                          std::string_view title = DEFAULT_TITLE);

// The same text written to filename through a temporary file beside it and a
// rename, so an existing file is replaced whole or not at all. The text is
// ASCII: comments are made safe and codes checked. Throws std::runtime_error
// when the file cannot be written. Returns filename.
std::string write_gcode(const toolpaths::ToolpathPlan& plan, const std::string& filename,
                        const std::optional<GCodeOptions>& options = std::nullopt,
                        std::string_view title = DEFAULT_TITLE);

// Writes text to path atomically (temporary file, flush to disk, rename). A
// new file gets the permissions the umask leaves, a replaced one keeps its own.
void write_text_atomically(const std::string& path, std::string_view text);

}  // namespace torvex::gcode

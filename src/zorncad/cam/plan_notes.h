#pragma once
// The notes of an export that tell what the check found: every finding
// that is not all-clear, the counts the intake reports (duplicates removed,
// pieces joined, shapes ignored), and whether the job fits the sheet. A file
// that will not cut as drawn is never saved without these words.
#include <optional>
#include <string>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"
#include "torvex/check/analysis.h"
#include "torvex/toolpaths/cut_path.h"

namespace zorncad::cam {

// YELLOW findings of one kind listed in full up to this many; past it one
// line counts the rest, so that a sheet of a thousand small holes stays
// readable. RED findings are all listed.
inline constexpr std::size_t FINDINGS_LISTED_PER_KIND = 12;

// "<STATUS>: <message>": how a finding reads wherever it is told.
std::string finding_note(const torvex::intake::Finding& f);

// finding_note for each RED and YELLOW finding in the check's
// order, then the check's warnings. Past the listed YELLOW findings of a
// kind, one line counts the rest, placing the first losses and every place
// where the kerf eats into steel. Positions are drawing coordinates.
std::vector<std::string> check_notes(const torvex::check::Analysis& analysis);

// One warning per reason for the contours the plan could not cut (their
// positions listed, FINDINGS_LISTED_PER_KIND at most), leaving out those a
// finding already tells as lost, then one line placing every hole left
// uncut in the scrap of the hole around it. Positions are drawing coordinates.
std::vector<std::string> uncut_notes(const torvex::toolpaths::ToolpathPlan& plan,
                                     const torvex::check::Analysis& analysis);

// The number of `bridges` (strips, inches) that some bridged cut of the plan
// stops at or runs along: the bridges the cut file leaves.
std::size_t bridges_in_plan(const torvex::toolpaths::ToolpathPlan& plan, const std::vector<geos::Geometry>& bridges);

// A warning when the job's extent `job` (inches, in the coordinates of the
// cut file) leaves the sheet (0, 0)-(width, height); nothing when it fits.
std::optional<std::string> sheet_note(const base::Box& job, double width, double height);

}  // namespace zorncad::cam

/*
 * Turns a drawing into G-code text, words the report shown after saving, and writes the text to
 * disk. make_text does the main work: it checks the drawing's extent, copies the dialog's choices
 * into the plan request, builds the plan, checks the plan's points, and has the engine write a cut
 * file or a trace from that plan. The report helpers work from their arguments alone, and
 * write_cut_file takes finished text, so making the text and saving it fail separately, each by an
 * exception.
 */
#include "zorncad/cam/gcode_export.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/entities/working_range.h"
#include "torvex/gcode/options.h"
#include "torvex/gcode/plan_gcode.h"
#include "torvex/gcode/trace.h"
#include "zorncad/document/document.h"
#include "zorncad/files/save_file.h"

namespace zorncad::cam {

namespace {

// What the export would cut must lie within the working range: past it the engine
// loses the far parts on the way, or writes coordinates of hundreds of digits.
void check_working_range(const std::vector<geom::EntityPtr>& ents) {
    // Counts them all instead of stopping at the first, because the message gives the number. Each
    // pointer is dereferenced, so none may be null.
    const auto beyond = static_cast<std::size_t>(std::count_if(
        ents.begin(), ents.end(), [](const geom::EntityPtr& e) { return !geom::within_working_range(*e); }));
    if (beyond > 0)
        throw base::ValueError("Cannot write G-code: " + std::to_string(beyond) +
                               (beyond == 1 ? " object lies" : " objects lie") + " beyond the working range of " +
                               base::format_fixed(geom::WORKING_RANGE_IN, 0) + " inches.");
}

// So must every point the text would hold, leads included, with `margin` inches
// around them for a trace's clearance.
void check_working_range(const torvex::toolpaths::ToolpathPlan& plan, double margin) {
    // Taking absolute values first makes the margin push a point away from the origin on both
    // axes: (-10, 4) with a margin of 0.25 is tested as (10.25, 4.25). The margin must not be
    // negative, or it would shrink the reach. An empty list passes, so a path without leads is
    // fine.
    const auto within = [margin](const torvex::toolpaths::Points& pts) {
        return std::all_of(pts.begin(), pts.end(), [margin](base::Pt p) {
            return geom::within_working_range(base::Pt{std::fabs(p.x) + margin, std::fabs(p.y) + margin});
        });
    };
    for (const torvex::toolpaths::CutPath& path : plan.paths) {
        const bool inside = std::all_of(path.segments.begin(), path.segments.end(), within) && within(path.lead_in) &&
                            within(path.lead_out) && std::all_of(path.piece_leads.begin(), path.piece_leads.end(), within);
        if (!inside)
            throw base::ValueError("Cannot write G-code: a cut path reaches beyond the working range of " +
                                   base::format_fixed(geom::WORKING_RANGE_IN, 0) + " inches.");
    }
}

}  // namespace

// Only the last extension goes: "gate.v2.dxf" gives "gate.v2". A drawing with no path, or an empty
// one, gets the fallback.
QString drawing_name(const document::Document& doc, const QString& fallback) {
    if (!doc.path || doc.path->empty()) return fallback;
    return QFileInfo(QString::fromStdString(*doc.path)).completeBaseName();
}

GCodeText make_text(const document::Document& doc, const GCodeChoices& choices, PlanRequest request,
                    base::Progress* progress) {
    // Runs before planning, so a drawing with far-off objects is refused before any planning work
    // is done.
    check_working_range(doc.export_entities());
    // These four choices overwrite whatever the request came with. The request is taken by value,
    // so the caller's own copy keeps its settings.
    request.thickness = choices.thickness;
    request.kerf = choices.kerf;
    request.autobridge = choices.bridge;
    request.corner = choices.corner;
    PlanBuild build = build_plan(doc, request, progress);
    if (build.plan.paths.empty()) throw base::ValueError("Nothing to cut - the plan has no paths.");
    // Only a box trace runs outside the planned points, so only then is there a margin; an outline
    // trace and a cut file get 0. fabs keeps the margin from being negative.
    check_working_range(build.plan, choices.trace && choices.box ? std::fabs(choices.clearance) : 0.0);

    const torvex::gcode::GCodeOptions options = torvex::gcode::options_for_profile(
        choices.controller,
        {{"units", std::string(choices.millimetres ? "mm" : "in")}, {"feed", choices.feed}});
    const std::string title =
        "Halvane Mendrel - " + drawing_name(doc, QStringLiteral("Mendrel drawing")).toStdString();
    GCodeText made;
    if (choices.trace) {
        torvex::gcode::TraceOptions trace;
        trace.mode = choices.box ? "box" : "outline";
        // Clearance belongs to the box alone; an outline trace ignores the one chosen.
        trace.clearance = choices.box ? choices.clearance : 0.0;
        trace.feed = choices.trace_feed;
        trace.corner_pause = choices.pause ? 1.0 : 0.0;
        trace.title = title;
        made.text = torvex::gcode::trace_gcode(build.plan, options, trace);
    } else {
        made.text = torvex::gcode::plan_to_gcode(build.plan, options, title);
    }
    // The text counts as one stage after the plan's own, so this step brings the count up to the
    // total.
    if (progress != nullptr) progress->step(PLAN_STAGES + 1, PLAN_STAGES + 1);
    // The notes and plan are moved out only now, because the writers above still read build.plan.
    made.notes = std::move(build.notes);
    made.plan = std::move(build.plan);
    // Without an editor the list of bridges stays empty.
    if (build.editor) made.bridges = build.editor->geometries();
    return made;
}

// Each comparison adds 0 or 1 to its count. Closed paths whose lead has another source are left
// out of the sentence, so the numbers need not add up to the closed paths: five closed paths, two
// "ai" and one "manual", read "Leads: 2 picked by AI, 1 set by you."
std::optional<std::string> lead_line(const torvex::toolpaths::ToolpathPlan& plan) {
    int closed = 0, ai = 0, manual = 0, arvix = 0;
    for (const torvex::toolpaths::CutPath& path : plan.paths) {
        if (!path.closed) continue;
        ++closed;
        ai += path.lead_source == "ai";
        manual += path.lead_source == "manual";
        arvix += path.lead_source == "arvix";
    }
    if (closed == 0) return std::nullopt;
    std::string line =
        "Leads: " + std::to_string(ai) + " picked by AI, " + std::to_string(manual) + " set by you";
    if (arvix > 0) line += ", " + std::to_string(arvix) + " by Arvix AI";
    return line + ".";
}

std::vector<std::string> report_order(const std::vector<std::string>& notes) {
    // 0: the job does not fit the sheet, one line that RED lines by the
    // hundred would bury; 1: RED, what will not come out; 2: other warnings;
    // 3: plain remarks; 4: YELLOW, which may come by the hundred.
    const auto rank_of = [](const std::string& note) {
        // Must come before the general "WARNING:" test, which would match this line too and give
        // it rank 2.
        if (note.starts_with("WARNING: the job does not fit the sheet")) return 0;
        if (note.starts_with("RED:")) return 1;
        if (note.starts_with("WARNING:")) return 2;
        if (note.starts_with("YELLOW:")) return 4;
        return 3;
    };
    std::vector<std::pair<int, std::string>> ranked;
    for (const std::string& note : notes) {
        // A continuation line takes the rank of the line before it in the input, so the ranks are
        // set before sorting. YELLOW, "... and 3 more", RED get 4, 4, 1 and come out as RED,
        // YELLOW, "... and 3 more". As the very first note it has nothing to follow and ranks as a
        // plain remark.
        const bool follows = note.starts_with("... and ") && !ranked.empty();
        ranked.emplace_back(follows ? ranked.back().first : rank_of(note), note);
    }
    // The sort has to be stable: only the rank is compared, so an unstable one could part a "...
    // and" line from the line it continues.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto& [rank, note] : ranked) out.push_back(std::move(note));
    return out;
}

SavedReport saved_report(bool trace, const QString& path, const std::string& controller,
                         const std::optional<base::Box>& area, const std::vector<std::string>& notes) {
    using base::format_fixed;
    std::string text = trace ? "Perimeter trace saved - the torch will NOT fire." : "G-code saved.";
    text += "\n" + path.toStdString() + "\n\nController: " + controller + "\nCut area: ";
    if (area) {
        // The numbers are printed as given and labelled inches, so the area must be in inches even
        // for a millimetre file. Sizes come from the unrounded edges and may differ from the
        // printed ones in the last digit: 0.0004 to 1.0006 shows as 0.000 to 1.001 but 1.000 wide.
        text += "X " + format_fixed(area->x0, 3) + " to " + format_fixed(area->x1, 3) + "   Y " +
                format_fixed(area->y0, 3) + " to " + format_fixed(area->y1, 3) + " in  (" +
                format_fixed(area->x1 - area->x0, 3) + " x " + format_fixed(area->y1 - area->y0, 3) + " in)";
    } else {
        text += "none (the plan has no torch move)";
    }
    text += trace ? "\n\nRun it with the same X0 Y0 you'll use for the cut. Keep a hand on E-stop."
                  : "\n\nDry run it torch-off first (Trace Perimeter) before the real cut.";
    SavedReport report{QString::fromStdString(text), {}};
    for (const std::string& note : report_order(notes)) report.notes << QString::fromStdString(note);
    return report;
}

void write_cut_file(const QString& path, const std::string& text) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(text.size()));
    // One "?" per character outside ASCII, not per byte of its UTF-8 form.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes below 0x80 are ASCII and are kept. Of a longer UTF-8 character only the lead byte
        // yields a "?", while continuation bytes (binary 10xxxxxx) are dropped: "é" is C3 A9, so
        // C3 gives "?" and A9 nothing.
        if (c < 0x80) {
            bytes.append(static_cast<char>(c));
        } else if ((c & 0xC0) != 0x80) {
            bytes.append('?');
        }
    }
    files::SaveTarget file(path);
    // No QIODevice::Text flag is asked for, since it would turn "\n" line ends into "\r\n" on
    // Windows.
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("Could not write " + path.toStdString() + ": " + file.errorString().toStdString());
    file.write(bytes);
    // The file counts as saved only once this returns true; a failure here is worded by failure(),
    // one at opening by errorString().
    if (!file.commit_durably())
        throw std::runtime_error("Could not write " + path.toStdString() + ": " + file.failure().toStdString());
}

}  // namespace zorncad::cam

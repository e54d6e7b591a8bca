#pragma once
// The G-code writer: the lines of one file for one set of output options,
// numbers in the output units, comments in the controller's style, header
// and footer, the pierce-and-cut cycle and the output of each planned path.
// It only produces text; it never drives a machine.
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "torvex/gcode/options.h"
#include "torvex/gcode/text_buffer.h"
#include "torvex/toolpaths/cut_path.h"

namespace torvex::gcode {

using toolpaths::Points;
using toolpaths::Pt;

inline constexpr std::string_view DEFAULT_TITLE = "Halvane Torvane";

// v with four decimals (exact value, ties to even), trailing zeros and point
// removed: 0.5 -> "0.5", 10.0 -> "10", -0.00001 -> "-0"; "nan", "inf", "-inf".
std::string fmt_number(double v);

// The length of fmt_number(v), for most numbers found without writing them.
std::size_t fmt_length(double v);

// Outside text made safe for a comment: control characters become blanks and
// anything beyond ASCII "?", so no name can start a new line.
std::string comment_safe(std::string_view text);

class GCodeWriter {
public:
    // The options must outlive the writer. Its lines go to `lines`.
    explicit GCodeWriter(const GCodeOptions& opt, TextBuffer lines = TextBuffer());

    const GCodeOptions& o;
    const double k;  // inches to output units

    // Appends s as the next line.
    void line(std::string_view s = {});
    // s as a comment line in the controller's style, made safe first.
    std::string c(std::string_view text) const;
    // A length (inches) or feed (inches per minute) in output units.
    std::string len(double v) const { return fmt_number(v * k); }

    void header(std::string_view title = DEFAULT_TITLE);
    void footer();

    // One dwell line: "G4 P" and the time in the controller's unit, then suffix.
    void dwell(double seconds, std::string_view suffix = {});
    // Rapid, probe, pierce, cut and retract for one segment of at least two
    // points; feed in inches per minute, nothing: the options' feed.
    void pierce_and_cut(const Points& seg, std::optional<double> feed = std::nullopt);

    void add_path(const toolpaths::CutPath& path);

    // "G0 X.. Y.." or "G1 X.. Y.." with an optional " F" feed, in output units.
    void move(std::string_view code, Pt p, std::optional<double> feed = std::nullopt);

    std::string text() const { return lines_.text(); }
    std::string take_text() { return lines_.take_text(); }
    std::size_t size() const { return lines_.size(); }

private:
    void thc_mode_lines();
    // Vertices of seg where the cut dwells for a sharp corner.
    std::set<std::size_t> corner_indices(const Points& seg) const;
    void mark_seg(const Points& seg);
    void spot(const toolpaths::CutPath& path);
    void cut_block(const toolpaths::CutPath& path);
    void mark_block(const toolpaths::CutPath& path);
    void z_move(std::string_view code, double z, std::optional<double> feed = std::nullopt);
    void probe_lines();

    TextBuffer lines_;
    bool spot_ready_ = false;
};

// The text that write(writer) makes, made by running it twice: first into a
// writer that only counts, then into one whose string is reserved to that
// count. `write` must make the same lines each time.
template <class Write>
std::string write_text(const GCodeOptions& o, Write&& write) {
    GCodeWriter counter(o, TextBuffer::counting());
    write(counter);
    GCodeWriter writer(o, TextBuffer(counter.size()));
    write(writer);
    return writer.take_text();
}

}  // namespace torvex::gcode

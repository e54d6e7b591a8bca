// The tool host and typed point input.
#include <cmath>
#include <numbers>
#include <regex>

#include "base/numbers.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/tools/tool.h"

namespace zorncad::canvas {
namespace {

constexpr double DEG_TO_RAD = std::numbers::pi / 180.0;

// Python's str.strip() for the white space a command line can hold.
std::string strip(const std::string& s) {
    const char* ws = " \t\n\r\f\v";
    const auto first = s.find_first_not_of(ws);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

}  // namespace

void Canvas::set_tool(std::shared_ptr<tools::Tool> new_tool) {
    if (const std::shared_ptr<tools::Tool> old = tool) old->cancel();
    tool = std::move(new_tool);
    drag.reset();
    win_start.reset();
    if (const std::shared_ptr<tools::Tool> t = tool) t->start();
    prompt();
    update();
}

void Canvas::finish_tool() {
    tool.reset();
    snap_hit.reset();
    prompt();
    update();
    emit toolFinished();
}

void Canvas::prompt() {
    if (tool) {
        emit promptChanged(QString::fromStdString(tool->full_prompt()));
    } else if (sel.empty()) {
        emit promptChanged(QStringLiteral("Command:"));
    } else {
        emit promptChanged(QStringLiteral("%1 selected - type a command or pick a tool").arg(sel.size()));
    }
}

std::optional<Pt> Canvas::parse_point(const std::string& text) const {
    const std::optional<Pt> p = parse_point_unchecked(text);
    // An overflowing digit string reads as infinity: such a point is no point.
    if (p && !(std::isfinite(p->x) && std::isfinite(p->y))) return std::nullopt;
    return p;
}

std::optional<Pt> Canvas::parse_point_unchecked(const std::string& text) const {
    static const std::regex polar_form(R"(@?([-+]?[\d.]+)<([-+]?[\d.]+))");
    static const std::regex cartesian_form(R"((@?)([-+]?[\d.]+),([-+]?[\d.]+))");
    static const std::regex distance_form(R"([-+]?[\d.]+)");
    std::string t = strip(text);
    std::erase(t, ' ');
    // Plain values rather than an optional: the distance form reads the anchor again.
    Pt anchor;
    bool has_anchor = false;
    if (tool) {
        if (const std::optional<Pt> a = tool->anchor()) {
            anchor = *a;
            has_anchor = true;
        }
    }
    const Pt base = has_anchor ? anchor : last_point ? *last_point : Pt{0.0, 0.0};
    std::smatch m;
    if (std::regex_match(t, m, polar_form)) {
        const std::optional<double> L = base::try_parse_float(m.str(1));
        const std::optional<double> A = base::try_parse_float(m.str(2));
        if (!L || !A) return std::nullopt;
        const double len = to_in(*L);
        return Pt{base.x + len * std::cos(*A * DEG_TO_RAD), base.y + len * std::sin(*A * DEG_TO_RAD)};
    }
    if (std::regex_match(t, m, cartesian_form)) {
        const std::optional<double> X = base::try_parse_float(m.str(2));
        const std::optional<double> Y = base::try_parse_float(m.str(3));
        if (!X || !Y) return std::nullopt;
        const double x = to_in(*X), y = to_in(*Y);
        if (m.str(1) == "@") return Pt{base.x + x, base.y + y};
        return Pt{x, y};
    }
    if (has_anchor && std::regex_match(t, distance_form)) {
        const std::optional<double> D = base::try_parse_float(t);
        if (!D) return std::nullopt;
        const double d = to_in(*D);
        const double dx = cur_w.x - anchor.x, dy = cur_w.y - anchor.y;
        const double ang = dx == 0.0 && dy == 0.0 ? 0.0 : std::atan2(dy, dx);
        return Pt{anchor.x + d * std::cos(ang), anchor.y + d * std::sin(ang)};
    }
    return std::nullopt;
}

bool Canvas::command_input(const std::string& text) {
    const std::shared_ptr<tools::Tool> t = tool;
    if (!t) return false;
    if (t->on_text(text)) {
        update();
        prompt();
        return true;
    }
    if (const std::optional<Pt> p = parse_point(text)) {
        feed_point(*p);
        return true;
    }
    emit message(QStringLiteral("Invalid input: ") + QString::fromStdString(text));
    return true;
}

void Canvas::feed_point(Pt p) {
    const std::shared_ptr<tools::Tool> t = tool;
    if (!t || t->selecting) return;
    t->on_point(p);
    last_point = p;
    update();
    prompt();
}

void Canvas::enter() {
    const std::shared_ptr<tools::Tool> t = tool;
    if (!t) return;
    if (t->selecting) {
        if (!sel.empty()) {
            t->selecting = false;
            t->begin();
        } else {
            emit message(QStringLiteral("Nothing selected."));
        }
    } else {
        t->on_enter();
    }
    prompt();
    update();
}

void Canvas::cancel() {
    if (const std::shared_ptr<tools::Tool> old = tool) {
        tool.reset();
        old->cancel();
        emit message(QStringLiteral("*Cancel*"));
        prompt();
    } else {
        clear_selection();
    }
    drag.reset();
    win_start.reset();
    update();
}

}  // namespace zorncad::canvas

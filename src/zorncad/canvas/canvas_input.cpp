// The tool host and typed point input.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "base/angles.h"
#include "base/numbers.h"
#include "zorncad/canvas/canvas.h"

namespace zorncad::canvas {
namespace {

// Python's str.strip() for the white space a command line can hold.
std::string strip(const std::string& s) {
    const char* ws = " \t\n\r\f\v";
    const auto first = s.find_first_not_of(ws);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

// A number of the typed-point grammar: an optional sign, then one or more
// digits and points in any order. "1.2.3" is one, but does not convert.
bool is_point_number(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// The two numbers of a text that is exactly number, separator, number.
std::optional<std::pair<double, double>> number_pair(std::string_view t, char separator) {
    const std::size_t at = t.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view first = t.substr(0, at), second = t.substr(at + 1);
    if (!is_point_number(first) || !is_point_number(second)) return std::nullopt;
    const std::optional<double> a = base::try_parse_decimal(first), b = base::try_parse_decimal(second);
    if (!a || !b) return std::nullopt;
    return std::make_pair(*a, *b);
}

}  // namespace

void Canvas::set_tool(std::shared_ptr<HostedTool> new_tool) {
    if (const std::shared_ptr<HostedTool> old = tool) old->cancel();
    tool = std::move(new_tool);
    drag.reset();
    win_start.reset();
    if (const std::shared_ptr<HostedTool> t = tool) t->start();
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

// Scanned by hand, not by a regular expression: typed and pasted text can be
// any length, and the recursive matchers run out of stack on long digit runs.
std::optional<Pt> Canvas::parse_point_unchecked(const std::string& text) const {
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
    const bool at_sign = !t.empty() && t.front() == '@';
    const std::string_view body = std::string_view(t).substr(at_sign ? 1 : 0);
    // Polar, L<A: relative whether or not the "@" is written.
    if (const auto polar = number_pair(body, '<')) {
        const double len = to_in(polar->first);
        const double angle = base::radians(polar->second);
        return Pt{base.x + len * std::cos(angle), base.y + len * std::sin(angle)};
    }
    if (const auto xy = number_pair(body, ',')) {
        const double x = to_in(xy->first), y = to_in(xy->second);
        if (at_sign) return Pt{base.x + x, base.y + y};
        return Pt{x, y};
    }
    if (has_anchor && is_point_number(t)) {
        const std::optional<double> D = base::try_parse_decimal(t);
        if (!D) return std::nullopt;
        const double d = to_in(*D);
        const double dx = cur_w.x - anchor.x, dy = cur_w.y - anchor.y;
        const double ang = dx == 0.0 && dy == 0.0 ? 0.0 : std::atan2(dy, dx);
        return Pt{anchor.x + d * std::cos(ang), anchor.y + d * std::sin(ang)};
    }
    return std::nullopt;
}

bool Canvas::command_input(const std::string& text) {
    const std::shared_ptr<HostedTool> t = tool;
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
    const std::shared_ptr<HostedTool> t = tool;
    if (!t || t->selecting) return;
    t->on_point(p);
    last_point = p;
    update();
    prompt();
}

void Canvas::enter() {
    const std::shared_ptr<HostedTool> t = tool;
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
    if (const std::shared_ptr<HostedTool> old = tool) {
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

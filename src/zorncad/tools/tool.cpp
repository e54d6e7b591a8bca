/*
 * Carries the state and services that concrete tools build on. start either enters the selection
 * phase or calls begin; cursor moves and picks then feed cur and pts, from which anchor and the
 * on-screen tag are worked out. Option values live in the canvas's store under NAME, not in the
 * tool, so a later tool of the same name on that canvas finds them again.
 */
#include "zorncad/tools/tool.h"

#include <QPainter>
#include <cmath>
#include <nlohmann/json.hpp>

#include "base/angles.h"
#include "base/numbers.h"
#include "zorncad/canvas/canvas.h"
#include "geom/core/points.h"
#include "zorncad/tools/option_row.h"

namespace zorncad::tools {

Tool::Tool(canvas::Canvas& canvas, std::string name, bool needs_sel) : Tool(canvas, std::move(name), needs_sel, {}) {}

Tool::Tool(canvas::Canvas& canvas, std::string name, bool needs_sel, std::vector<OptionRow> options)
    : NAME(std::move(name)), NEEDS_SEL(needs_sel), OPTIONS(std::move(options)), cv(canvas) {}

Tool::~Tool() = default;

void Tool::start() {
    if (NEEDS_SEL && cv.sel.empty()) {
        // begin is not called here: the tool stays in the selection phase, and full_prompt asks
        // for objects while the flag is set.
        selecting = true;
        return;
    }
    begin();
}

std::optional<Pt> Tool::anchor() const {
    if (pts.empty()) return std::nullopt;
    return pts.back();
}

std::string Tool::full_prompt() const {
    if (selecting) return NAME + ": Select objects, then press Enter";
    return NAME + ": " + prompt();
}

void Tool::paint_screen(QPainter& qp) {
    const std::optional<Pt> a = anchor();
    // anchor is virtual, so a tool that returns none gets no tag. From (0, 0) to (1, 1) the angle
    // reads 45.0 degrees.
    if (!a || !cur) return;
    const double d = geom::dist(*a, *cur);
    const double deg = base::degrees(std::atan2(cur->y - a->y, cur->x - a->x));
    const std::string text = cv.fmt(d) + "  <" + base::format_fixed(deg, 1) + "\u00b0";
    label(qp, QString::fromStdString(text));
}

nlohmann::json Tool::opt(const std::string& key) {
    nlohmann::json& store = *cv.opts[NAME];
    // Assigning by key throws on a JSON value such as a number or string, so a non-object is first
    // replaced by an empty object.
    if (!store.is_object()) store = nlohmann::json::object();
    if (!store.contains(key)) {
        for (const OptionRow& row : OPTIONS)
            if (row.key == key) store[key] = row.def;
    }
    const auto found = store.find(key);
    return found == store.end() ? nlohmann::json() : *found;
}

void Tool::set_opt(const std::string& key, nlohmann::json val) {
    nlohmann::json& store = *cv.opts[NAME];
    if (!store.is_object()) store = nlohmann::json::object();
    store[key] = std::move(val);
}

void Tool::done() { cv.finish_tool(); }

QPen Tool::pen(const QColor& color, double w, Qt::PenStyle style) { return canvas::Canvas::ghost_pen(color, w, style); }

void Tool::draw_ents(QPainter& qp, const std::vector<geom::EntityPtr>& ents, const QColor& color,
                     Qt::PenStyle style) const {
    qp.setPen(pen(color, 1.4, style));
    qp.setBrush(Qt::NoBrush);
    // Null entries are skipped: a shape tool's make may give none.
    for (const geom::EntityPtr& e : ents)
        if (e) qp.drawPath(canvas::entity_qpath(*e));
}

void Tool::label(QPainter& qp, const QString& text) const {
    const QPointF ref = cur ? cv.w2s(*cur) : cv.mouse_s;
    QFont font;
    font.setPointSizeF(9);
    qp.setFont(font);
    // Seven pixels a character plus 8 estimates the width: ten characters give 78.
    const QRectF box(ref.x() + 18, ref.y() + 14, 7.0 * text.size() + 8, 20);
    qp.fillRect(box, QColor(20, 22, 28, 220));
    qp.setPen(DIM);
    qp.drawText(box, Qt::AlignCenter, text);
}

// The points are passed unconverted, so the painter must already map world to widget, unlike
// label's, which draws in widget pixels.
void Tool::rubber(QPainter& qp, Pt a, Pt b) const {
    qp.setPen(pen(QColor(255, 255, 255, 120), 1, Qt::DashLine));
    qp.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
}

std::string Tool::layer() const { return cv.doc.current_layer; }

void Tool::add(const std::vector<geom::EntityPtr>& ents) { cv.doc.add(ents); }

std::optional<double> Tool::num(const std::string& s) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return std::nullopt;
    const auto last = s.find_last_not_of(blanks);
    const std::optional<double> v = base::try_parse_decimal(std::string_view(s).substr(first, last - first + 1));
    // A digit string too long for a double reads as infinity: no size, count or angle is infinite.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

}  // namespace zorncad::tools

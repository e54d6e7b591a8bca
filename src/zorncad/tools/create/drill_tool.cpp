/*
 * Stamps a drill mark at each click and stays active. The size is kept in the "dia" option, not in
 * a member, so the prompt, the preview, the label and the placed mark read one value, and typing a
 * size changes that option. Nothing goes into pts, since a mark needs just its own point.
 */
#include "zorncad/tools/create/drill_tool.h"

#include <QPainter>
#include <algorithm>

#include "base/numbers.h"
#include "zorncad/canvas/canvas.h"
#include "geom/entities/drill.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/parse_len.h"
#include "zorncad/tools/tool_options.h"
#include "zorncad/tools/tool_window.h"

namespace zorncad::tools {

namespace {
const QColor DRILL_COLOR("#e8c547");
}

DrillMarkTool::DrillMarkTool(canvas::Canvas& cv)
    : Tool(cv, "Drill Mark", false, {{"dia", "Drill size (finished hole)", "len", 0.25, nullptr}}) {}

std::string DrillMarkTool::size_text(const std::string& before_fraction, const std::string& after_fraction) const {
    const double dia = opt_num(*this, "dia");
    std::string text = cv.fmt(dia);
    // Both separators belong to the fraction and disappear with it in other units. The prompt
    // passes brackets, the cursor label two spaces and nothing after.
    if (cv.doc.units == "in") text += before_fraction + base::format_inch_fraction(dia) + after_fraction;
    return text;
}

std::string DrillMarkTool::prompt() const {
    return "Drill mark " + size_text(" (", ")") + " - type a drill size (1/4, 3/8, 0.201) or click to place";
}

bool DrillMarkTool::on_text(const std::string& s) {
    const std::optional<double> value = parse_len(s);
    // Text that is no length, or a size not above 0, is reported as not handled and leaves the
    // drill size as it was.
    if (!value || !(*value > 0)) return false;
    set_opt("dia", cv.to_in(*value));
    if (ToolWindow* window = tool_window(cv)) window->refresh_tool_options();
    return true;
}

geom::EntityPtr DrillMarkTool::make(Pt p) const { return geom::drill_mark(p, opt_num(*this, "dia")); }

void DrillMarkTool::on_point(Pt p) {
    add({make(p)});
    emit cv.message(
        QString::fromStdString("Drill mark " + size_text(" (", ")") +
                               " placed on the DRILL layer - Torvane spot-marks the centre (M64), you drill to size"));
}

void DrillMarkTool::paint(QPainter& qp) {
    if (!cur) return;
    // The cast is unchecked, so it relies on geom::drill_mark returning a circle.
    const auto mark = std::static_pointer_cast<const geom::Circle>(make(*cur));
    draw_ents(qp, {mark}, DRILL_COLOR, Qt::DashLine);
    // The cross reaches past the circle, 0.27 for a radius of 0.2, and is at least 8 pixels long
    // per arm so that a small mark stays visible when zoomed out.
    const double arm = std::max(1.35 * mark->r, cv.px(8));
    const Pt c = mark->c;
    qp.setPen(pen(DRILL_COLOR, 1.4));
    qp.drawLine(QPointF(c.x - arm, c.y), QPointF(c.x + arm, c.y));
    qp.drawLine(QPointF(c.x, c.y - arm), QPointF(c.x, c.y + arm));
}

void DrillMarkTool::paint_screen(QPainter& qp) {
    if (!cur) return;
    label(qp, QString::fromStdString("Drill " + size_text("  ", "")));
}

}  // namespace zorncad::tools

/*
 * Runs the clicks, the size and the document changes for two-line corners and whole polylines,
 * leaving the geometry to corners and join in the derived tool. first_ is the state: empty means
 * the next click picks a polyline or a first line, set means it picks the second line. The size is
 * read from the option row at the time of use, so a value typed between the two clicks applies to
 * the pending corner.
 */
#include "zorncad/tools/modify/corner_tool.h"

#include "geom/edit/curve_edit.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"
#include "zorncad/tools/tool_window.h"

namespace zorncad::tools {

CornerTool::CornerTool(canvas::Canvas& cv, std::string name, OptionRow size_row, Words words)
    : Tool(cv, std::move(name), false, {std::move(size_row)}), words_(std::move(words)) {}

double CornerTool::size() const { return opt_num(*this, OPTIONS.front().key); }

std::string CornerTool::prompt() const {
    if (first_) return "Select second line";
    return words_.size + " " + cv.fmt(size()) + " (type to change). Select first line, or a polyline/rectangle to " +
           words_.all_corners;
}

bool CornerTool::on_text(const std::string& s) {
    const std::optional<double> v = num(s);
    if (!v || !(*v > 0 || (words_.zero_allowed && *v == 0))) return false;
    set_opt(OPTIONS.front().key, cv.to_in(*v));
    if (ToolWindow* window = tool_window(cv)) window->refresh_tool_options();
    return true;
}

void CornerTool::on_point(Pt p) {
    const geom::EntityPtr e = cv.hit(p);
    if (!e) return;
    if (first_) {
        // second_pick refers to the line held in first_, so the reset must follow it; it runs
        // after a refusal too, and the corner then starts over.
        second_pick(e, p);
        first_.reset();
        return;
    }
    if (e->is<geom::Poly>()) {
        cv.doc.update_entities({{e->id, corners(std::static_pointer_cast<const geom::Poly>(e), size())}});
    } else if (e->is<geom::Line>()) {
        first_.emplace(e, p);
    }
}

void CornerTool::second_pick(const geom::EntityPtr& e, Pt p) {
    const geom::EntityPtr& l1 = first_->first;
    // A second click on the same line makes no corner.
    if (!e->is<geom::Line>() || e == l1) return;
    std::optional<Joined> joined = join(*l1->as<geom::Line>(), first_->second, *e->as<geom::Line>(), p, size());
    if (!joined) {
        emit cv.message(QString::fromStdString(words_.refusal));
        return;
    }
    // The two lines stay the lines they were: same ids, cut sides and leads.
    geom::take_identity(*joined->line1, *l1);
    geom::take_identity(*joined->line2, *e);
    cv.doc.replace({l1, e}, {joined->line1, joined->line2, joined->joint});
}

}  // namespace zorncad::tools

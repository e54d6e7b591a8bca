/*
 * Places circles drawn so that the cut hole comes out at the finished size. exact_hole does the
 * arithmetic and throws when the size is not above 0; HoleTool::make tests the same sum first and
 * returns null, so clicks and previews do not run into the exception. Options are read at each
 * call and no picks are stored, so a change applies from the next preview or click.
 */
#include "zorncad/tools/create/hole_tool.h"

#include <algorithm>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_circle.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/platform/settings.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/parse_len.h"
#include "zorncad/tools/tool_options.h"
#include "zorncad/tools/tool_window.h"

namespace zorncad::tools {

// Order and wording both matter: make turns the chosen text back into its position for exact_hole,
// on_point looks for the word "inside" in it, and the first entry is the default.
const std::vector<std::string> HOLE_MODES = {"Exact hole: cut inside the line (Torvane adds kerf)",
                                             "Exact hole: kerf built in (torch path, cut on line)"};

std::shared_ptr<geom::Circle> exact_hole(Pt center, double finished_d, int mode, double kerf, double correction,
                                         const std::string& layer) {
    const double d = finished_d + correction;
    // Written as a negated comparison so that NaN is refused too.
    if (!(d > 0.0))
        throw base::ValueError("Hole size must be greater than 0 (finished size plus correction is " +
                               base::py_repr(d) + ").");
    std::shared_ptr<geom::Circle> hole;
    // With finished size 0.5, correction 0.01 and kerf 0.06, d is 0.51: mode 1 draws radius 0.225
    // to be cut on the line, the other mode radius 0.255 to be cut inside.
    if (mode == 1) {
        // The lower bound keeps the radius positive when the kerf is as wide as the hole or wider.
        hole = std::make_shared<geom::Circle>(center, std::max(0.001, (d - kerf) / 2), layer);
        hole->cut = "online";
    } else {
        hole = std::make_shared<geom::Circle>(center, d / 2, layer);
        hole->cut = "inside";
    }
    return hole;
}

HoleTool::HoleTool(canvas::Canvas& cv)
    : Tool(cv, "Hole", false,
           {{"dia", "Finished hole size", "len", 0.5, nullptr},
            {"mode", "How", "choice", HOLE_MODES.front(), HOLE_MODES},
            {"corr", "Hole correction (+ makes holes bigger)", "len", 0.0, nullptr}}) {}

std::string HoleTool::prompt() const {
    const double dia = opt_num(*this, "dia");
    const std::string fraction = cv.doc.units == "in" ? base::format_inch_fraction(dia / cv.ufac()) : "";
    std::string text =
        "Hole " + cv.fmt(dia) + " (" + fraction + ") \u2014 type a size (1/2, 3/8, 0.25) or click to place";
    // Outside inch drawings the fraction is empty and leaves " ()" behind, so "Hole 12 () "
    // becomes "Hole 12 ".
    for (std::size_t at; (at = text.find(" ()")) != std::string::npos;) text.erase(at, 3);
    return text;
}

bool HoleTool::on_text(const std::string& s) {
    const std::optional<double> value = parse_len(s);
    // Zero, negative or unreadable sizes are left unhandled and the option keeps its value.
    if (!value || !(*value > 0)) return false;
    set_opt("dia", cv.to_in(*value));
    if (ToolWindow* window = tool_window(cv)) window->refresh_tool_options();
    return true;
}

geom::EntityPtr HoleTool::make(Pt p) const {
    const double dia = opt_num(*this, "dia");
    const double corr = opt_num(*this, "corr");
    // The correction may be negative: size 0.1 with correction -0.2 gives -0.1, which is no hole.
    if (!(dia + corr > 0.0)) return nullptr;
    const auto found = std::find(HOLE_MODES.begin(), HOLE_MODES.end(), opt_text(*this, "mode"));
    // Text that matches neither entry falls back to mode 0, cutting inside the line.
    const int mode = found == HOLE_MODES.end() ? 0 : static_cast<int>(found - HOLE_MODES.begin());
    // The kerf is looked up at each call and not kept in the tool.
    return exact_hole(p, dia, mode, platform::kerf_width(platform::Settings()), corr, layer());
}

void HoleTool::on_point(Pt p) {
    const geom::EntityPtr hole = make(p);
    if (!hole) {
        emit cv.message("Hole size must be greater than 0: type a size or set it in Tool Options.");
        return;
    }
    add({hole});
    const bool inside = opt_text(*this, "mode").find("inside") != std::string::npos;
    emit cv.message(QString::fromStdString("Hole " + cv.fmt(opt_num(*this, "dia")) +
                                           " placed \u2014 finished size, cut " +
                                           (inside ? "inside the line" : "on the kerf-built-in line")));
}

void HoleTool::paint(QPainter& qp) {
    if (!cur) return;
    draw_ents(qp, {make(*cur)});
    const double dia = opt_num(*this, "dia");
    // A second, dotted circle shows the finished size beside the one to be cut; they coincide when
    // cutting inside with no correction. It has its own test because it depends on the size alone,
    // not on the correction.
    if (dia > 0) draw_ents(qp, {std::make_shared<geom::Circle>(*cur, dia / 2)}, DIM, Qt::DotLine);
}

void HoleTool::paint_screen(QPainter& qp) {
    if (!cur) return;
    label(qp, QString::fromStdString("\u00d8 " + cv.fmt(opt_num(*this, "dia")) + " finished"));
}

}  // namespace zorncad::tools

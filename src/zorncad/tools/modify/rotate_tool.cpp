/*
 * Turns the selection by one of two routes that meet in apply(). A base point followed by a click
 * or a typed number leads to go(), which ends the tool; a button leads to quick(), which can do
 * without a base point and leaves the tool running. The first route works in radians, the second
 * in degrees, and positive angles are counter-clockwise in both. angle() and go() read
 * pts.front(), so a base point must be set before they are called.
 */
#include "zorncad/tools/modify/rotate_tool.h"

#include <array>
#include <cmath>

#include "base/angles.h"
#include "base/numbers.h"
#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/tolerances.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool_options.h"

namespace zorncad::tools {

namespace {

// Must stay above QUICK: objects in one file are initialised from top to bottom, and QUICK is
// built from this string.
const std::string DEGREE = "\u00b0";

// The angle a button's label stands for, in degrees ("90°" is 90).
double label_degrees(std::string label) {
    while (label.ends_with(DEGREE)) label.resize(label.size() - DEGREE.size());
    // A label that is no number counts as 0 degrees.
    return base::try_parse_float(label).value_or(0.0);
}

// The centre of the union of the entities' boxes.
Pt box_centre(const std::vector<geom::EntityPtr>& ents) {
    // The middle of the joint box, not the mean of the centres: boxes from x 0 to 2 and from 2 to
    // 10 give 5, not 3.5.
    const geom::Box b = geom::entities_bbox(ents);
    return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
}

// The turn by `degrees` about `pivot`. A whole number of quarter turns takes
// its sine and cosine from a table, so that corners on whole numbers stay there.
geom::Affine turn(double degrees, Pt pivot) {
    const double k = degrees / 90.0;
    const double n = std::nearbyint(k);
    // The slack is measured in quarter turns, not degrees, because k is the angle divided by 90.
    if (std::fabs(k - n) >= ANGLE_SLACK) return geom::Affine::rotate(base::radians(degrees), pivot);
    static constexpr std::array<std::array<double, 2>, 4> quarter{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    // The modulo must not be negative, since it is the index: -90 degrees gives n = -1, index 3
    // and so cosine 0, sine -1. 450 degrees gives n = 5 and index 1, the same as 90.
    const auto [c, s] = quarter[static_cast<std::size_t>(base::py_mod(n, 4.0))];
    // Read from right to left: the pivot goes to the origin, the turn is made there, and the pivot
    // goes back.
    return geom::Affine::translate(pivot.x, pivot.y) * geom::Affine{c, s, -s, c, 0, 0} *
           geom::Affine::translate(-pivot.x, -pivot.y);
}

}  // namespace

// quick() reads the angle back out of the label, so a further number here needs no other code;
// "Custom" is matched by its exact text.
const std::vector<std::string> RotateTool::QUICK = {"90" + DEGREE, "180" + DEGREE, "270" + DEGREE, "360" + DEGREE,
                                                    "Custom"};

RotateTool::RotateTool(canvas::Canvas& cv)
    : XformTool(cv, "Rotate",
                {{"copy", "Keep original", "bool", false, nullptr},
                 {"quick", "Rotate by", "buttons", nullptr, QUICK},
                 {"custom", "Custom angle", "float", 45.0, {-360.0, 360.0}},
                 {"cw", "Clockwise", "bool", false, nullptr},
                 {"pivot", "Pivot", "choice", "Selection center", {"Selection center", "Base point"}}}) {}

std::string RotateTool::prompt() const {
    return pts.empty() ? "Specify base point" : "Specify rotation angle (degrees, CCW +) or click";
}

double RotateTool::angle(Pt p) const {
    const Pt b = pts.front();
    // From base (1, 1) the point (1, 3) gives atan2(2, 0), a quarter turn. A point on the base
    // point itself gives 0.
    return std::atan2(p.y - b.y, p.x - b.x);
}

void RotateTool::on_point(Pt p) {
    if (pts.empty()) {
        pts.push_back(p);
        return;
    }
    go(angle(p));
}

bool RotateTool::on_text(const std::string& s) {
    const std::optional<double> v = num(s);
    if (!v || pts.empty()) return false;
    go(base::radians(*v));
    return true;
}

void RotateTool::go(double a) {
    COPY = opt_bool(*this, "copy");
    apply(geom::Affine::rotate(a, pts.front()), QStringLiteral("Rotate"));
    done();
}

void RotateTool::quick(const std::string& label) {
    // Taken before the turn: the centre and the logged count come from the selection as it was at
    // the click.
    const std::vector<geom::EntityPtr> chosen = cv.selected();
    canvas::CanvasHost* host = cv.host();
    if (chosen.empty()) {
        if (host) host->log(QStringLiteral("Rotate: select something first."));
        return;
    }
    double degrees = label == "Custom" ? opt_num(*this, "custom") : label_degrees(label);
    // Clockwise flips the sign, so a custom angle of -30 with it set turns 30 counter-clockwise.
    if (opt_bool(*this, "cw")) degrees = -degrees;
    // With "Base point" chosen but none picked yet, the selection's centre is used.
    const bool about_base = opt_text(*this, "pivot") == "Base point" && !pts.empty();
    const Pt pivot = about_base ? pts.front() : box_centre(chosen);
    COPY = opt_bool(*this, "copy");
    const std::string shown = base::format_g(degrees);
    apply(turn(degrees, pivot), QString::fromStdString("Rotate " + shown + DEGREE));
    selecting = false;
    if (host)
        host->log(QString::fromStdString("Rotated " + std::to_string(chosen.size()) + " object(s) " +
                                         base::format_g(std::fabs(degrees)) + DEGREE + " " +
                                         (degrees < 0 ? "CW" : "CCW") + "."));
    cv.prompt();
    cv.update();
}

void RotateTool::paint(QPainter& qp) {
    if (pts.empty() || !cur) return;
    rubber(qp, pts.front(), *cur);
    ghost(qp, geom::Affine::rotate(angle(*cur), pts.front()));
}

void RotateTool::paint_screen(QPainter& qp) {
    if (pts.empty() || !cur) return;
    // Shown from -180 to 180, not 0 to 360: a cursor at the base point's x and a smaller y reads
    // -90.00.
    label(qp, QString::fromStdString(base::format_fixed(base::degrees(angle(*cur)), 2) + DEGREE));
}

}  // namespace zorncad::tools

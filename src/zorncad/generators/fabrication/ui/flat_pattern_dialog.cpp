#include "zorncad/generators/fabrication/ui/flat_pattern_dialog.h"

#include <variant>

#include "base/numbers.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/common/ui/form_tables.h"
#include "zorncad/generators/fabrication/cone_pattern.h"
#include "zorncad/generators/fabrication/pattern_kinds.h"
#include "zorncad/generators/fabrication/pipe_templates.h"
#include "zorncad/generators/fabrication/square_to_round.h"
#include "zorncad/generators/fabrication/working_diameter.h"

namespace zorncad::generators::fabrication::ui {

namespace {

using namespace dialogs;

// The wrap templates' samples round the pipe.
constexpr int WRAP_DIVISIONS = 180;

enum class Pattern { Cone, Cylinder, Miter, Saddle, SquareToRound };

// A kind is told by its beginning; any other text is the square-to-round.
Pattern pattern_of(const QString& kind) {
    if (kind.startsWith(QStringLiteral("Cone"))) return Pattern::Cone;
    if (kind.startsWith(QStringLiteral("Cylinder"))) return Pattern::Cylinder;
    if (kind.startsWith(QStringLiteral("Pipe miter"))) return Pattern::Miter;
    if (kind.startsWith(QStringLiteral("Pipe saddle"))) return Pattern::Saddle;
    return Pattern::SquareToRound;
}

std::set<QString> rows_of(Pattern pattern) {
    QStringList keys;
    switch (pattern) {
    case Pattern::Cone: keys = {"D1", "D2", "h", "t", "mode", "pieces"}; break;
    case Pattern::Cylinder: keys = {"D1", "h", "t", "mode", "pieces"}; break;
    case Pattern::Miter: keys = {"OD", "angle", "L"}; break;
    case Pattern::Saddle: keys = {"bOD", "hOD", "bang", "L"}; break;
    case Pattern::SquareToRound: keys = {"A", "B", "d", "h", "n"}; break;
    }
    std::set<QString> rows{QStringLiteral("kind")};
    rows.insert(keys.begin(), keys.end());
    return rows;
}

FormSpec flat_pattern_form() {
    const QStringList kinds = common::ui::texts_of(PATTERNS);
    const QStringList modes = common::ui::texts_of(DIM_MODES);
    return {QStringLiteral("Flat Patterns (cones, pipe, transitions)"),
            QStringLiteral("flat"),
            QStringLiteral("Insert pattern"),
            {
                choice_field(QStringLiteral("kind"), QStringLiteral("Pattern"), kinds.front(), kinds),
                len_field(QStringLiteral("D1"), QStringLiteral("Big end diameter"), 24.0, 0.5, 240),
                len_field(QStringLiteral("D2"), QStringLiteral("Small end diameter (0 = point)"), 12.0, 0, 240),
                len_field(QStringLiteral("h"), QStringLiteral("Height"), 10.0, 0.25, 240),
                len_field(QStringLiteral("t"), QStringLiteral("Metal thickness"), 0.125, 0, 2),
                choice_field(QStringLiteral("mode"), QStringLiteral("Diameters measured"), modes.front(), modes),
                int_field(QStringLiteral("pieces"), QStringLiteral("Split into pieces"), 1, 1, 12),
                len_field(QStringLiteral("OD"), QStringLiteral("Pipe OD"), 4.5, 0.25, 60),
                float_field(QStringLiteral("angle"), QStringLiteral("Miter angle (45 = half of a 90\u00b0 elbow)"), 45.0,
                            0, 75, 0.5),
                len_field(QStringLiteral("bOD"), QStringLiteral("Branch pipe OD"), 2.375, 0.25, 60),
                len_field(QStringLiteral("hOD"), QStringLiteral("Header (main) pipe OD"), 4.5, 0.25, 120),
                float_field(QStringLiteral("bang"), QStringLiteral("Branch angle (90 = square tee)"), 90.0, 15, 90, 1),
                len_field(QStringLiteral("L"), QStringLiteral("Template length"), 6.0, 0.5, 48),
                len_field(QStringLiteral("A"), QStringLiteral("Square / rect side A"), 12.0, 1, 240),
                len_field(QStringLiteral("B"), QStringLiteral("Side B"), 12.0, 1, 240),
                len_field(QStringLiteral("d"), QStringLiteral("Round diameter"), 8.0, 0.5, 240),
                int_field(QStringLiteral("n"), QStringLiteral("Divisions per corner"), 6, 3, 24),
            }};
}

}  // namespace

FlatPatternDialog::FlatPatternDialog(canvas::Canvas& cv, QWidget* parent, dialogs::BasicPrompter* asks)
    : GenDialog(cv, flat_pattern_form(), parent, asks) {
    open_form();
}

std::optional<std::set<QString>> FlatPatternDialog::visible_keys(const dialogs::FormValues& v) const {
    return rows_of(pattern_of(v.text(QStringLiteral("kind"))));
}

dialogs::Built FlatPatternDialog::build(const dialogs::FormValues& v) {
    const std::string layer = cv.doc.current_layer;
    switch (pattern_of(v.text(QStringLiteral("kind")))) {
    case Pattern::Cone: return cone(v, layer);
    case Pattern::Cylinder: return cylinder(v, layer);
    case Pattern::Miter: return miter(v, layer);
    case Pattern::Saddle: return saddle(v, layer);
    case Pattern::SquareToRound: break;
    }
    return transition(v, layer);
}

dialogs::Built FlatPatternDialog::cone(const dialogs::FormValues& v, const std::string& layer) const {
    Generated<ConeOrCylinderInfo> made =
        cone_pattern(v.number(QStringLiteral("D1")), v.number(QStringLiteral("D2")), v.number(QStringLiteral("h")),
                     v.number(QStringLiteral("t")), v.text(QStringLiteral("mode")).toStdString(),
                     v.whole(QStringLiteral("pieces")), layer);
    if (const auto* band = std::get_if<CylinderInfo>(&made.info))
        return {std::move(made.entities),
                QStringLiteral("Same diameters = a cylinder: ") + fmt(band->length) + QStringLiteral(" long.")};
    const ConeInfo& info = std::get<ConeInfo>(made.info);
    return {std::move(made.entities),
            QStringLiteral("Outer radius ") + fmt(info.R_out) + QStringLiteral(", inner radius ") + fmt(info.R_in) +
                QStringLiteral(", sweep ") + QString::fromStdString(base::format_fixed(info.angle_deg, 2)) +
                QStringLiteral("\u00b0, slant height ") + fmt(info.slant) +
                QStringLiteral(". Sized on the metal centerline (d ") + fmt(info.mean_d1) + QStringLiteral(" / ") +
                fmt(info.mean_d2) + QStringLiteral(").")};
}

dialogs::Built FlatPatternDialog::cylinder(const dialogs::FormValues& v, const std::string& layer) const {
    Generated<CylinderInfo> made =
        cylinder_pattern(v.number(QStringLiteral("D1")), v.number(QStringLiteral("h")), v.number(QStringLiteral("t")),
                         v.text(QStringLiteral("mode")).toStdString(), v.whole(QStringLiteral("pieces")), layer);
    return {std::move(made.entities), QStringLiteral("Flat length ") + fmt(made.info.length) +
                                          QStringLiteral(" (centerline diameter ") + fmt(made.info.mean_d) +
                                          QStringLiteral(").")};
}

dialogs::Built FlatPatternDialog::miter(const dialogs::FormValues& v, const std::string& layer) const {
    Generated<MiterInfo> made = miter_template(v.number(QStringLiteral("OD")), v.number(QStringLiteral("angle")),
                                               v.number(QStringLiteral("L")), WRAP_DIVISIONS, layer);
    return {std::move(made.entities),
            QStringLiteral("Wrap template ") + fmt(made.info.wrap) +
                QStringLiteral(" around (fits the pipe OD). Short side ") + fmt(made.info.short_side) +
                QStringLiteral(", long side ") + fmt(made.info.long_side) +
                QStringLiteral(". Cut it from thin sheet or print it 1:1 (Ctrl+P \u2192 full size).")};
}

dialogs::Built FlatPatternDialog::saddle(const dialogs::FormValues& v, const std::string& layer) const {
    Generated<SaddleInfo> made =
        saddle_template(v.number(QStringLiteral("bOD")), v.number(QStringLiteral("hOD")),
                        v.number(QStringLiteral("bang")), v.number(QStringLiteral("L")), WRAP_DIVISIONS, layer);
    return {std::move(made.entities), QStringLiteral("Cope template wraps ") + fmt(made.info.wrap) +
                                          QStringLiteral(" around the branch pipe; saddle depth ") +
                                          fmt(made.info.depth) +
                                          QStringLiteral(". Line up the deepest points with the sides of the header.")};
}

dialogs::Built FlatPatternDialog::transition(const dialogs::FormValues& v, const std::string& layer) const {
    Generated<SquareToRoundInfo> made =
        square_to_round(v.number(QStringLiteral("A")), v.number(QStringLiteral("B")), v.number(QStringLiteral("d")),
                        v.number(QStringLiteral("h")), v.whole(QStringLiteral("n")), layer);
    return {std::move(made.entities),
            QStringLiteral("Square-to-round, seam in the middle of side A. Pattern ") + fmt(made.info.w) +
                QStringLiteral(" x ") + fmt(made.info.h) +
                QStringLiteral(". Bend lines are on the MARK layer (light bends along each fan line). Sizes are metal "
                               "centerline.")};
}

}  // namespace zorncad::generators::fabrication::ui

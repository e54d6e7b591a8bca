#include "zorncad/generators/decorative/ui/clock_dialog.h"

#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/decorative/clock.h"
#include "zorncad/generators/common/ui/form_tables.h"

namespace zorncad::generators::decorative::ui {

namespace {

using namespace dialogs;

FormSpec clock_form() {
    const QStringList styles = common::ui::texts_of(CLOCK_STYLES);
    const QStringList numerals = common::ui::texts_of(CLOCK_NUMERALS);
    const QStringList shafts = common::ui::labels_of(CLOCK_SHAFT_HOLES);
    return {
        QStringLiteral("Wall Clock Maker"),
        QStringLiteral("clk"),
        QStringLiteral("Insert clock"),
        {
            len_field(QStringLiteral("D"), QStringLiteral("Diameter"), 18.0, 6, 72),
            choice_field(QStringLiteral("style"), QStringLiteral("Style"), styles.front(), styles),
            choice_field(QStringLiteral("numerals"), QStringLiteral("Numbers"), numerals.front(), numerals),
            font_field(QStringLiteral("font"), QStringLiteral("Number font"), QStringLiteral("Arial")),
            int_field(QStringLiteral("num"), QStringLiteral("Number size %"), 11, 5, 20),
            bool_field(QStringLiteral("ticks"), QStringLiteral("Minute ticks (solid face)"), true),
            len_field(QStringLiteral("rim"), QStringLiteral("Rim width"), 0.6, 0.2, 4),
            choice_field(QStringLiteral("shaft"), QStringLiteral("Center hole for movement"), shafts.front(), shafts),
            art_field(QStringLiteral("art"), QStringLiteral("Art in the middle"), common::ui::clipart_names()),
            int_field(QStringLiteral("art_size"), QStringLiteral("Art size %"), 28, 10, 50),
            bool_field(QStringLiteral("hang"), QStringLiteral("Hanging hole at 12"), true),
            len_field(QStringLiteral("bridge"), QStringLiteral("Bridge width"), 0.17, 0.03, 2),
        }};
}

}  // namespace

ClockDialog::ClockDialog(canvas::Canvas& cv, QWidget* parent, dialogs::BasicPrompter* asks)
    : GenDialog(cv, clock_form(), parent, asks) {
    open_form();
}

dialogs::Built ClockDialog::build(const dialogs::FormValues& v) {
    const dialogs::FontValue font = v.font(QStringLiteral("font"));
    ClockSpec spec;
    spec.D = v.number(QStringLiteral("D"));
    spec.style = v.text(QStringLiteral("style")).toStdString();
    spec.numerals = v.text(QStringLiteral("numerals")).toStdString();
    spec.family = font.family.toStdString();
    spec.fstyle = font.style.toStdString();
    spec.ticks = v.flag(QStringLiteral("ticks"));
    spec.center_d = common::ui::value_of(CLOCK_SHAFT_HOLES, v.text(QStringLiteral("shaft")));
    spec.rim_w = v.number(QStringLiteral("rim"));
    spec.num_frac = v.whole(QStringLiteral("num")) / 100.0;
    spec.art = v.art(QStringLiteral("art")).value_or(QString()).toStdString();
    spec.art_frac = v.whole(QStringLiteral("art_size")) / 100.0;
    spec.hang = v.flag(QStringLiteral("hang"));
    spec.bridge_w = v.number(QStringLiteral("bridge"));
    spec.layer = cv.doc.current_layer;
    return {make_clock(spec),
            QStringLiteral("Center hole is cut to exact size for the movement shaft. Most quartz movements need a "
                           "5/16\" hole; get the long-shaft version for face plates thicker than 1/8\". Hands: pick "
                           "a length about 40% of the diameter.")};
}

}  // namespace zorncad::generators::decorative::ui

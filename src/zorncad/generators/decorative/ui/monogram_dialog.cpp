#include "zorncad/generators/decorative/ui/monogram_dialog.h"

#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/decorative/monogram.h"
#include "zorncad/generators/common/ui/form_tables.h"

namespace zorncad::generators::decorative::ui {

namespace {

using namespace dialogs;

FormSpec monogram_form() {
    return {QStringLiteral("Monogram Maker"),
            QStringLiteral("mono"),
            QStringLiteral("Insert monogram"),
            {
                text_field(QStringLiteral("initial"), QStringLiteral("Initial"), QStringLiteral("B")),
                art_field(QStringLiteral("center_art"), QStringLiteral("\u2026or use art / customer DXF instead"),
                          common::ui::clipart_names()),
                text_field(QStringLiteral("name"), QStringLiteral("Name"), QStringLiteral("ARVIX")),
                text_field(QStringLiteral("est"), QStringLiteral("Est. line"), QStringLiteral("EST. 2026")),
                font_field(QStringLiteral("lfont"), QStringLiteral("Letter font"), QStringLiteral("Arial")),
                font_field(QStringLiteral("nfont"), QStringLiteral("Name font"), QStringLiteral("Arial")),
                choice_field(QStringLiteral("frame"), QStringLiteral("Frame"), QStringLiteral("Circle"),
                             common::ui::texts_of(MONO_FRAMES)),
                len_field(QStringLiteral("size"), QStringLiteral("Size (across)"), 18.0, 3, 120),
                len_field(QStringLiteral("ring"), QStringLiteral("Frame width"), 0.75, 0.1, 6),
                int_field(QStringLiteral("band"), QStringLiteral("Name band height %"), 34, 10, 45),
                len_field(QStringLiteral("bridge"), QStringLiteral("Bridge width"), 0.17, 0.03, 2),
            }};
}

}  // namespace

MonogramDialog::MonogramDialog(canvas::Canvas& cv, QWidget* parent, dialogs::BasicPrompter* asks)
    : GenDialog(cv, monogram_form(), parent, asks) {
    open_form();
}

std::optional<std::set<QString>> MonogramDialog::visible_keys(const dialogs::FormValues& v) const {
    std::set<QString> keys = v.keys();
    if (v.text(QStringLiteral("frame")).startsWith(QStringLiteral("Split"))) keys.erase(QStringLiteral("ring"));
    return keys;
}

dialogs::Built MonogramDialog::build(const dialogs::FormValues& v) {
    const dialogs::FontValue letter = v.font(QStringLiteral("lfont"));
    const dialogs::FontValue name = v.font(QStringLiteral("nfont"));
    const dialogs::ArtValue art = v.art(QStringLiteral("center_art"));
    MonogramSpec spec;
    spec.initial = v.text(QStringLiteral("initial")).toStdString();
    spec.name = v.text(QStringLiteral("name")).toStdString();
    spec.est = v.text(QStringLiteral("est")).toStdString();
    spec.family = letter.family.toStdString();
    spec.style = letter.style.toStdString();
    spec.name_family = name.family.toStdString();
    spec.name_style = name.style.toStdString();
    spec.size = v.number(QStringLiteral("size"));
    spec.frame = v.text(QStringLiteral("frame")).toStdString();
    // Passed also while its row is hidden: the generator ignores it for the split letter.
    spec.ring_w = v.number(QStringLiteral("ring"));
    spec.band_frac = v.whole(QStringLiteral("band")) / 100.0;
    spec.bridge_w = v.number(QStringLiteral("bridge"));
    spec.layer = cv.doc.current_layer;
    spec.art = art.value_or(QString()).toStdString();
    QString info = QStringLiteral("One piece of metal \u2014 loose middles are bridged automatically.");
    if (art) info += QStringLiteral("  Using the customer's art in place of the initial.");
    return {common::ui::entities_of(make_monogram(spec)), info};
}

}  // namespace zorncad::generators::decorative::ui

#include "zorncad/generators/decorative/ui/dot_portrait_dialog.h"

#include <QFileInfo>
#include <QLocale>
#include <cmath>

#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/decorative/dot_portrait.h"
#include "zorncad/generators/common/ui/form_tables.h"

namespace zorncad::generators::decorative::ui {

namespace {

using namespace dialogs;

constexpr double CORNER_RADIUS = 0.75;
constexpr double HANG_HOLE = 0.25;
constexpr double SECONDS_PER_PIERCE = 2.5;
constexpr int MANY_PIERCES = 6000;

FormSpec portrait_form() {
    return {QStringLiteral("Photo \u2192 Dot Portrait"),
            QStringLiteral("dots"),
            QStringLiteral("Insert portrait"),
            {
                file_field(QStringLiteral("image"), QStringLiteral("Photo"),
                           QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp);;All files (*.*)")),
                len_field(QStringLiteral("W"), QStringLiteral("Plate width"), 18.0, 4, 120),
                choice_field(QStringLiteral("shape"), QStringLiteral("Plate shape"),
                             QStringLiteral("Rounded rectangle"), common::ui::texts_of(PORTRAIT_SHAPES) << CUSTOMER_OUTLINE),
                file_field(QStringLiteral("outline"), QStringLiteral("Outline file (DXF / SVG)"),
                           QStringLiteral("Customer art (*.dxf *.svg *.zorncad);;All files (*.*)")),
                // The defaults stay within the cut check's limits: no hole under
                // the smallest that cuts clean, no web under the thinnest that
                // survives, and the spacing leaves the holes room to grow.
                len_field(QStringLiteral("pitch"), QStringLiteral("Hole spacing"), 0.375, 0.1, 3),
                len_field(QStringLiteral("dmin"), QStringLiteral("Smallest hole"), 0.14, 0.02, 2),
                len_field(QStringLiteral("dmax"), QStringLiteral("Biggest hole"), 0.275, 0.03, 3),
                len_field(QStringLiteral("web"), QStringLiteral("Min metal between holes"), 0.17, 0.02, 1),
                len_field(QStringLiteral("margin"), QStringLiteral("Solid border"), 0.75, 0.2, 6),
                choice_field(QStringLiteral("pattern"), QStringLiteral("Pattern"), QStringLiteral("Hex"),
                             {QStringLiteral("Hex"), QStringLiteral("Square")}),
                float_field(QStringLiteral("contrast"), QStringLiteral("Contrast"), 1.3, 0.3, 4.0, 0.1),
                float_field(QStringLiteral("gamma"), QStringLiteral("Gamma (higher = fewer mid holes)"), 1.0, 0.3, 3.0,
                            0.1),
                bool_field(QStringLiteral("invert"), QStringLiteral("Invert (big holes in the LIGHT areas)"), false),
                bool_field(QStringLiteral("hang"), QStringLiteral("Hanging holes"), true),
            }};
}

}  // namespace

QString portrait_summary(int holes, const QString& biggest) {
    const double minutes = holes * SECONDS_PER_PIERCE / 60.0;
    // The C locale groups nothing; the English one groups thousands with commas.
    QLocale english(QLocale::English, QLocale::UnitedStates);
    QString text = english.toString(holes) + QStringLiteral(" holes (pierces). Biggest hole ") + biggest +
                   QStringLiteral(". Plan on roughly ") + QString::number(std::nearbyint(minutes), 'f', 0) +
                   QStringLiteral("+ min of cutting \u2014 use fine-cut consumables and let the plate cool.");
    if (holes > MANY_PIERCES) text += QStringLiteral("  That's a LOT of pierces: try bigger spacing.");
    return text;
}

DotPortraitDialog::DotPortraitDialog(canvas::Canvas& cv, QWidget* parent, dialogs::BasicPrompter* asks)
    : GenDialog(cv, portrait_form(), parent, asks) {
    open_form();
}

std::optional<std::set<QString>> DotPortraitDialog::visible_keys(const dialogs::FormValues& v) const {
    std::set<QString> keys = v.keys();
    if (v.text(QStringLiteral("shape")) != CUSTOMER_OUTLINE) keys.erase(QStringLiteral("outline"));
    return keys;
}

GenDialog::WorkerBuild DotPortraitDialog::worker_build(const dialogs::FormValues& v) {
    const QString image = v.text(QStringLiteral("image"));
    if (image.isEmpty() || !QFileInfo::exists(image))
        return [] {
            return WorkerBuilt{{}, [] {
                                   return QStringLiteral("Pick a photo (a close, well-lit face or truck on a plain "
                                                         "background works best).");
                               }};
        };
    DotPortraitSpec spec;
    spec.pitch = v.number(QStringLiteral("pitch"));
    spec.dmin = v.number(QStringLiteral("dmin"));
    spec.dmax = v.number(QStringLiteral("dmax"));
    spec.gamma = v.number(QStringLiteral("gamma"));
    spec.contrast = v.number(QStringLiteral("contrast"));
    spec.invert = v.flag(QStringLiteral("invert"));
    spec.pattern = v.text(QStringLiteral("pattern")).toStdString();
    spec.shape = v.text(QStringLiteral("shape")).toStdString();
    spec.margin = v.number(QStringLiteral("margin"));
    spec.radius = CORNER_RADIUS;
    spec.min_web = v.number(QStringLiteral("web"));
    spec.hang_holes = v.flag(QStringLiteral("hang"));
    spec.hang_d = HANG_HOLE;
    spec.layer = cv.doc.current_layer;
    // An outline file left in the field while another shape is chosen plays no part.
    if (v.text(QStringLiteral("shape")) == CUSTOMER_OUTLINE)
        spec.outline_file = v.text(QStringLiteral("outline")).toStdString();
    // The photo is read on the worker the first time its path is seen, and
    // kept only once that read has succeeded: a picture that cannot be read
    // leaves the cache as it was, so the next rebuild tries again.
    std::shared_ptr<const BrightnessGrid> known = image == gray_path ? gray : nullptr;
    return [this, image, known = std::move(known), spec = std::move(spec), width = v.number(QStringLiteral("W"))] {
        std::shared_ptr<const BrightnessGrid> photo =
            known ? known : std::make_shared<const BrightnessGrid>(load_gray(image.toStdString(), PORTRAIT_PICTURE_SIDE));
        const DotPortrait made = make_dot_portrait(*photo, width, spec);
        return WorkerBuilt{made.entities, [this, image, photo, holes = made.info.holes, biggest = made.info.dmax] {
                               gray = photo;
                               gray_path = image;
                               return portrait_summary(holes, fmt(biggest));
                           }};
    };
}

}  // namespace zorncad::generators::decorative::ui

#include "zorncad/generators/fabrication/ui/fire_ring_dialog.h"

#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/common/ui/form_tables.h"
#include "zorncad/generators/fabrication/fire_ring.h"
#include "zorncad/generators/fabrication/working_diameter.h"

namespace zorncad::generators::fabrication::ui {

namespace {

using namespace dialogs;

// The scene when no art field names a picture.
const char* const FALLBACK_SCENE = "Flame";
// Room left between the laid-out pieces, inches.
constexpr double PIECE_SPACING = 1.0;

const QStringList ART_KEYS = {QStringLiteral("art1"), QStringLiteral("art2"), QStringLiteral("art3")};

FormSpec fire_ring_form() {
    const QStringList modes = common::ui::texts_of(DIM_MODES);
    const QStringList arts = common::ui::clipart_names();
    return {QStringLiteral("Fire Pit Ring"),
            QStringLiteral("fire"),
            QStringLiteral("Insert ring strip"),
            {
                len_field(QStringLiteral("D"), QStringLiteral("Ring diameter"), 36.0, 12, 120),
                choice_field(QStringLiteral("mode"), QStringLiteral("Diameter measured"), modes.front(), modes),
                len_field(QStringLiteral("H"), QStringLiteral("Ring height"), 12.0, 3, 48),
                len_field(QStringLiteral("t"), QStringLiteral("Metal thickness"), 0.1875, 0.03, 1),
                art_field(ART_KEYS[0], QStringLiteral("Scene art 1"), arts, QStringLiteral("Pine tree")),
                art_field(ART_KEYS[1], QStringLiteral("Scene art 2"), arts, QStringLiteral("Deer head")),
                art_field(ART_KEYS[2], QStringLiteral("Scene art 3"), arts),
                int_field(QStringLiteral("repeats"), QStringLiteral("Pictures around the ring"), 8, 1, 60),
                int_field(QStringLiteral("art_size"), QStringLiteral("Picture size %"), 62, 20, 95),
                len_field(QStringLiteral("band"), QStringLiteral("Solid band top & bottom"), 1.5, 0.5, 6),
                bool_field(QStringLiteral("air"), QStringLiteral("Air holes along the bottom"), true),
                len_field(QStringLiteral("hole_d"), QStringLiteral("Air hole size"), 1.0, 0.25, 3),
                len_field(QStringLiteral("hole_pitch"), QStringLiteral("Air hole spacing"), 4.0, 1, 24),
                len_field(QStringLiteral("max_len"), QStringLiteral("Longest piece the table can cut"), 95.0, 24, 240),
                len_field(QStringLiteral("splice"), QStringLiteral("Splice plate width"), 2.0, 1, 8),
                len_field(QStringLiteral("bolt"), QStringLiteral("Splice bolt hole"), 0.406, 0.15, 1),
            }};
}

}  // namespace

FireRingDialog::FireRingDialog(canvas::Canvas& cv, QWidget* parent, dialogs::BasicPrompter* asks)
    : GenDialog(cv, fire_ring_form(), parent, asks) {
    open_form();
}

std::optional<std::set<QString>> FireRingDialog::visible_keys(const dialogs::FormValues& v) const {
    std::set<QString> keys = v.keys();
    if (!v.flag(QStringLiteral("air"))) {
        keys.erase(QStringLiteral("hole_d"));
        keys.erase(QStringLiteral("hole_pitch"));
    }
    return keys;
}

dialogs::Built FireRingDialog::build(const dialogs::FormValues& v) {
    FireRingSpec spec;
    spec.D = v.number(QStringLiteral("D"));
    spec.H = v.number(QStringLiteral("H"));
    spec.t = v.number(QStringLiteral("t"));
    spec.mode = v.text(QStringLiteral("mode")).toStdString();
    spec.arts.clear();
    for (const QString& key : ART_KEYS)
        if (const dialogs::ArtValue art = v.art(key)) spec.arts.push_back(art->toStdString());
    if (spec.arts.empty()) spec.arts.emplace_back(FALLBACK_SCENE);
    spec.repeats = v.whole(QStringLiteral("repeats"));
    spec.art_frac = v.whole(QStringLiteral("art_size")) / 100.0;
    spec.band = v.number(QStringLiteral("band"));
    spec.air_holes = v.flag(QStringLiteral("air"));
    // Passed also while their rows are hidden: without air holes the generator ignores them.
    spec.hole_d = v.number(QStringLiteral("hole_d"));
    spec.hole_pitch = v.number(QStringLiteral("hole_pitch"));
    spec.max_len = v.number(QStringLiteral("max_len"));
    spec.splice_w = v.number(QStringLiteral("splice"));
    spec.bolt_d = v.number(QStringLiteral("bolt"));
    spec.gap = PIECE_SPACING;
    spec.layer = cv.doc.current_layer;
    Generated<FireRingInfo> ring = make_fire_ring(spec);
    const FireRingInfo& info = ring.info;
    const QString text = QStringLiteral("Rolled on the centerline (") + fmt(info.mean_d) +
                         QStringLiteral("): flat length ") + fmt(info.length) + QStringLiteral(" in ") +
                         QString::number(info.sections) + QStringLiteral(" piece(s) of ") + fmt(info.section_len) +
                         QStringLiteral(", ") + QString::number(info.repeats) +
                         QStringLiteral(" pictures. Roll each piece to the ring, bolt the splice plate(s) behind "
                                        "each seam.");
    return {std::move(ring.entities), text};
}

}  // namespace zorncad::generators::fabrication::ui

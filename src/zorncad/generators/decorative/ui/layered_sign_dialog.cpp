#include "zorncad/generators/decorative/ui/layered_sign_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <memory>

#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/art_combo.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/common/customer_art.h"
#include "zorncad/generators/common/ui/form_tables.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::decorative::ui {

namespace {

using namespace dialogs;

constexpr double BACKER_GAP = 1.0;
const QString CUSTOMER_ART = QStringLiteral("Customer art");

FormSpec layered_form() {
    const QStringList backers = common::ui::texts_of(BACKER_SHAPES);
    const QStringList screws = common::ui::labels_of(STANDOFFS);
    return {QStringLiteral("3D Layered Sign"),
            QStringLiteral("lay"),
            QStringLiteral("Make layers"),
            {
                choice_field(QStringLiteral("backer"), QStringLiteral("Backer plate"), backers.front(), backers),
                len_field(QStringLiteral("margin"), QStringLiteral("Backer border"), 1.0, 0.2, 12),
                len_field(QStringLiteral("radius"), QStringLiteral("Corner radius"), 0.75, 0, 12),
                choice_field(QStringLiteral("standoff"), QStringLiteral("Standoff screw"), screws.front(), screws),
                len_field(QStringLiteral("edge"), QStringLiteral("Metal around standoff holes"), 0.15, 0.05, 2),
                bool_field(QStringLiteral("spacers"), QStringLiteral("Cut spacer rings (one per standoff)"), true),
                len_field(QStringLiteral("spacer_od"), QStringLiteral("Spacer ring OD"), 0.5, 0.2, 3),
                bool_field(QStringLiteral("mount"), QStringLiteral("Wall-mount holes in backer"), true),
                len_field(QStringLiteral("mount_d"), QStringLiteral("Mount hole size"), 0.25, 0.1, 1),
                bool_field(QStringLiteral("keep"), QStringLiteral("Keep my original art too"), false),
            }};
}

}  // namespace

QString layered_summary(int pieces, int standoffs, const QString& backer_w, const QString& backer_h, int mounts,
                        int too_small) {
    QString text = QStringLiteral(
                       "Front: %1 piece(s), %2 standoff holes.  Backer %3 x %4 on layer BACKER with "
                       "matching holes")
                       .arg(pieces)
                       .arg(standoffs)
                       .arg(backer_w, backer_h);
    if (mounts != 0) text += QStringLiteral(", %1 mount holes").arg(mounts);
    text += QLatin1Char('.');
    if (too_small != 0)
        text += QStringLiteral("  %1 piece(s) too thin for a standoff \u2014 weld or glue those.").arg(too_small);
    return text;
}

LayeredSignDialog::LayeredSignDialog(canvas::Canvas& cv, std::vector<geom::EntityPtr> ents, QWidget* parent,
                                     dialogs::BasicPrompter* asks)
    : GenDialog(cv, layered_form(), parent, asks), src(std::move(ents)) {
    open_form();
}

void LayeredSignDialog::extra_buttons(QDialogButtonBox& bb) {
    QPushButton* use = bb.addButton(QStringLiteral("Use customer DXF / SVG\u2026"), QDialogButtonBox::ActionRole);
    connect(use, &QPushButton::clicked, this, &LayeredSignDialog::load_customer);
    // With no art to make layers of, Enter opens the chooser the preview's line points to.
    if (src.empty()) use->setDefault(true);
}

void LayeredSignDialog::load_customer() {
    platform::Settings settings;
    const QString path = asks().open_file(QStringLiteral("Customer art for the front layer"),
                                          settings.value(CUSTOMER_DIR_KEY, QString()).toString(), CUSTOMER_FILTER);
    if (path.isEmpty()) return;
    settings.setValue(CUSTOMER_DIR_KEY, QFileInfo(path).path());
    try {
        use_file(path);
    } catch (const std::exception& e) {
        asks().warning(CUSTOMER_ART, QString::fromUtf8(e.what()));
    }
}

void LayeredSignDialog::use_file(const QString& path) {
    const common::ArtEntities loaded = common::load_customer_entities(path.toStdString());
    std::vector<geom::EntityPtr> closed;
    // The loader's cache keeps its entities: the art takes copies.
    for (const geom::EntityPtr& e : *loaded)
        if (e->is_closed()) closed.push_back(e->copy());
    if (closed.empty()) {
        asks().warning(CUSTOMER_ART, QStringLiteral("That file has no closed shapes to use."));
        return;
    }
    src = std::move(closed);
    from_file = path;
    // With art to make layers of, Enter makes them again instead of reopening the chooser.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    refresh();
}

std::optional<std::set<QString>> LayeredSignDialog::visible_keys(const dialogs::FormValues& v) const {
    std::set<QString> keys = v.keys();
    const QString backer = v.text(QStringLiteral("backer"));
    if (backer.startsWith(QStringLiteral("Outline")) || backer == QStringLiteral("Rectangle"))
        keys.erase(QStringLiteral("radius"));
    if (!v.flag(QStringLiteral("spacers"))) keys.erase(QStringLiteral("spacer_od"));
    if (!v.flag(QStringLiteral("mount"))) keys.erase(QStringLiteral("mount_d"));
    return keys;
}

GenDialog::WorkerBuild LayeredSignDialog::worker_build(const dialogs::FormValues& v) {
    LayeredSignSpec spec;
    spec.backer_shape = v.text(QStringLiteral("backer")).toStdString();
    spec.margin = v.number(QStringLiteral("margin"));
    spec.radius = v.number(QStringLiteral("radius"));
    spec.standoff_d = common::ui::value_of(STANDOFFS, v.text(QStringLiteral("standoff")));
    spec.edge = v.number(QStringLiteral("edge"));
    spec.mount = v.flag(QStringLiteral("mount"));
    spec.mount_d = v.number(QStringLiteral("mount_d"));
    spec.spacers = v.flag(QStringLiteral("spacers"));
    spec.spacer_od = v.number(QStringLiteral("spacer_od"));
    spec.gap = BACKER_GAP;
    spec.front_layer = cv.doc.current_layer;
    spec.back_layer = std::string(BACKER_LAYER);
    return [this, art = worker_copy(src), spec = std::move(spec)]() -> WorkerBuilt {
        auto made = std::make_shared<LayeredSign>(make_layered_sign(art, spec));
        std::vector<geom::EntityPtr> all = made->front;
        all.insert(all.end(), made->backer.begin(), made->backer.end());
        all.insert(all.end(), made->spacers.begin(), made->spacers.end());
        return {std::move(all), [this, made] { return take(std::move(*made)); }};
    };
}

QString LayeredSignDialog::take(LayeredSign made) {
    front = std::move(made.front);
    back = std::move(made.backer);
    spacers = std::move(made.spacers);
    if (!made.info)
        return QStringLiteral(
            "Select the art (closed shapes / text) for the front layer, or press Use customer DXF / SVG\u2026");
    const LayeredSignInfo& info = *made.info;
    return layered_summary(info.pieces, info.standoffs, fmt(info.backer_w), fmt(info.backer_h), info.mounts,
                           info.too_small);
}

}  // namespace zorncad::generators::decorative::ui

#include "zorncad/launchers/tile_launcher.h"

#include <QCheckBox>

#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/shop/ui/tile_dialog.h"

namespace zorncad::launchers {

TileLauncher::TileLauncher(commands::Context context, dialogs::Prompter& prompter, QWidget* parent)
    : context_(std::move(context)), prompter_(prompter), parent_(parent) {}

void TileLauncher::bind(commands::CommandTable& table) {
    table["do_tile"] = commands::plain([this] { do_tile(); });
}

void TileLauncher::do_tile() {
    if (context_.record_action) context_.record_action(actions::ActionId::Tile);
    canvas::Canvas& cv = context_.canvas;
    document::Document& doc = context_.doc;
    std::vector<geom::EntityPtr> picked = cv.selected();
    if (picked.empty()) picked = doc.export_entities();
    std::vector<geom::EntityPtr> design;
    for (const geom::EntityPtr& e : picked)
        if (e->is_closed()) design.push_back(e);
    if (design.empty()) {
        context_.log_line(QStringLiteral("Select the design (closed shapes) to split."));
        return;
    }
    shop::ui::TileDialog dialog(cv, design, parent_);
    if (!prompter_.run_dialog(dialog)) return;
    if (dialog.tiles.empty()) return;
    dialog.save();
    std::vector<geom::EntityPtr> result = dialog.tiles;
    result.insert(result.end(), dialog.splices.begin(), dialog.splices.end());
    if (dialog.keep->isChecked()) {
        const std::optional<geom::Box> below = doc.extents(design);
        const std::optional<geom::Box> made = doc.extents(result);
        if (below && made) {
            const geom::Affine down = geom::Affine::translate(0, below->y0 - made->y1 - KEEP_CLEARANCE);
            for (geom::EntityPtr& e : result) e = e->transformed(down);
        }
        doc.add(result);
    } else {
        doc.replace(design, result);
    }
    std::vector<std::string> ids;
    for (const geom::EntityPtr& e : result) ids.push_back(e->id);
    cv.set_selection(ids);
    context_.log_line(QStringLiteral("Split into %1 cut(s) + %2 splice-plate cut(s).")
                          .arg(dialog.tiles.size())
                          .arg(dialog.splices.size()));
}

}  // namespace zorncad::launchers

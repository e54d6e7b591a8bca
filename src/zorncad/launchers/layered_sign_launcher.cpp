// The layered sign: the selected closed art turned into a sign in place, or a
// customer file's art placed as a new sign.
#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/decorative/ui/layered_sign_dialog.h"
#include "zorncad/launchers/launchers.h"

namespace zorncad::launchers {

namespace {

using generators::decorative::ui::BACKER_LAYER;
using generators::decorative::ui::LayeredSignDialog;

// Clear space between the kept art and the sign below it, inches.
constexpr double KEEP_GAP = 3.0;

}  // namespace

void Launchers::do_layered() {
    record(actions::ActionId::LayeredSign);
    std::vector<geom::EntityPtr> art;
    for (const geom::EntityPtr& e : canvas_.selected())
        if (e->is_closed() && doc_.editable(*e)) art.push_back(e);
    // Without art the dialog opens on its own and says how to bring some in.
    LayeredSignDialog dialog(canvas_, art, parent_, &prompter_);
    if (!prompter_.run_dialog(dialog) || dialog.result.empty()) return;
    dialog.save();
    // Made before the parts go in, so undoing the sign leaves the layer.
    if (!doc_.layers.contains(BACKER_LAYER))
        doc_.layers.set(std::string(BACKER_LAYER), document::Layer{"#5fd38d", true, false, true});
    if (dialog.from_file) {
        place_new(dialog.result, QStringLiteral("3D layered sign"));
        return;
    }
    std::vector<geom::EntityPtr> parts = dialog.result;
    if (!dialog.values().flag(QStringLiteral("keep"))) {
        doc_.replace(art, parts);
    } else {
        // Straight down, no sideways shift, until the sign's top is KEEP_GAP below the art.
        const std::optional<geom::Box> a = doc_.extents(art);
        const std::optional<geom::Box> b = doc_.extents(parts);
        parts = doc_.add(moved_copies(parts, 0, a && b ? a->y0 - b->y1 - KEEP_GAP : 0.0));
    }
    select(parts);
    context_.log_line(dialog.info_text);
}

}  // namespace zorncad::launchers

/*
 * Runs two selection phases, then replaces the chosen shapes by the difference of their areas.
 * Whether base is set tells the phases apart: start() fills it from an existing selection, or else
 * the first begin() does, and the begin() after that cuts and ends the tool. The shapes to keep
 * are held as ids and looked up in the drawing when the cut is made.
 */
#include "zorncad/tools/modify/subtract_tool.h"

#include <unordered_set>

#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/boolean.h"
#include "geom/regions/regions.h"
#include "zorncad/canvas/canvas.h"

namespace zorncad::tools {

SubtractTool::SubtractTool(canvas::Canvas& cv) : Tool(cv, "Subtract") {}

void SubtractTool::start() {
    if (!cv.sel.empty()) {
        // Copied before the selection is cleared, or the ids would be lost.
        base = cv.sel;
        cv.clear_selection();
    }
    selecting = true;
}

std::string SubtractTool::full_prompt() const {
    return base ? "Subtract: Select the shapes to CUT AWAY, then Enter"
                : "Subtract: Select the shapes to KEEP (base), then Enter";
}

void SubtractTool::begin() {
    if (!base) {
        base = cv.sel;
        cv.clear_selection();
        selecting = true;
        return;
    }
    subtract();
    done();
}

void SubtractTool::subtract() {
    const std::unordered_set<std::string> keep(base->begin(), base->end());
    std::vector<geom::EntityPtr> kept;
    for (const geom::EntityPtr& e : cv.doc.entities)
        if (keep.count(e->id)) kept.push_back(e);
    std::vector<geom::EntityPtr> cutters;
    std::size_t without_area = 0;
    for (const geom::EntityPtr& e : cv.selected()) {
        // A shape chosen in both phases is kept and does not cut.
        if (keep.count(e->id)) continue;
        const std::optional<geom::Region> area = geom::region_of({e});
        if (area && !area->is_empty()) cutters.push_back(e);
        else ++without_area;
    }
    if (cutters.empty() && without_area > 0) {
        emit cv.message(
            QStringLiteral("Nothing subtracted: the shapes to cut away have no area (open lines or drill "
                           "marks)."));
        return;
    }
    std::vector<std::shared_ptr<geom::Poly>> result = geom::boolean("subtract", kept, cutters);
    // An empty result leaves the drawing unchanged.
    if (result.empty()) return;
    std::vector<geom::EntityPtr> old = kept;
    old.insert(old.end(), cutters.begin(), cutters.end());
    std::vector<std::string> ids;
    for (const auto& piece : result) {
        // kept follows the drawing order, so each piece goes on the layer of the first kept shape
        // there, even when the kept shapes lie on several layers.
        piece->layer = kept.front()->layer;
        ids.push_back(piece->id);
    }
    cv.doc.replace(old, {result.begin(), result.end()});
    // Selected after the replacement, when the new pieces are in the drawing.
    cv.set_selection(ids);
    if (without_area > 0)
        emit cv.message(QStringLiteral("%1 selected object(s) without area cut nothing and stay.").arg(without_area));
}

}  // namespace zorncad::tools

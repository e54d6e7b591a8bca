/*
 * Adds a line from the previous pick to the new one at each pick after the first. pts holds the
 * corners of the chain and added_ the ids of its segments; a pick extends both and U shortens
 * both, so they have to be changed together.
 */
#include "zorncad/tools/create/line_tool.h"

#include <algorithm>

#include "zorncad/canvas/canvas.h"
#include "geom/entities/entity_line.h"
#include "zorncad/tools/typed_input.h"

namespace zorncad::tools {

LineTool::LineTool(canvas::Canvas& cv) : Tool(cv, "Line") {}

std::string LineTool::prompt() const {
    if (pts.empty()) return "Specify first point";
    return "Next point  [C=close, U=undo, Enter=done]";
}

void LineTool::on_point(Pt p) {
    if (!pts.empty()) {
        auto seg = std::make_shared<geom::Line>(pts.back(), p, layer());
        added_.push_back(seg->id);
        add({seg});
    }
    pts.push_back(p);
}

bool LineTool::on_text(const std::string& s) {
    const std::string k = typed_letter(s);
    // Three corners are needed, since with two the closing line would lie on top of the single
    // segment.
    if (k == "c" && pts.size() >= 3) {
        add({std::make_shared<geom::Line>(pts.back(), pts.front(), layer())});
        done();
        return true;
    }
    if (k == "u" && pts.size() >= 2) {
        // Remove our own last segment by id (one undo step) rather than undoing
        // the document's last change, which may be something else entirely.
        if (!added_.empty()) {
            const std::string id = added_.back();
            added_.pop_back();
            const auto& ents = cv.doc.entities;
            const auto found =
                std::find_if(ents.begin(), ents.end(), [&](const geom::EntityPtr& e) { return e && e->id == id; });
            // A segment that has meanwhile gone from the drawing is simply not found; the corner
            // is still dropped below.
            if (found != ents.end()) cv.doc.remove({*found});
        }
        // The chain goes on from the corner before: after A, B, C, taking back B-C makes B the
        // start of the next segment. The first point stays, as U needs two.
        pts.pop_back();
        return true;
    }
    return false;
}

void LineTool::paint(QPainter& qp) {
    if (pts.empty() || !cur) return;
    draw_ents(qp, {std::make_shared<geom::Line>(pts.back(), *cur, layer())});
}

}  // namespace zorncad::tools

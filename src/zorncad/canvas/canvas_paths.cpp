// Painter paths of entities, their small cache, and the cut-side data.
#include <QSettings>
#include <algorithm>

#include "zorncad/canvas/canvas.h"
#include "zorncad/platform/settings.h"

namespace zorncad::canvas {

const QPainterPath& Canvas::qpath(const EntityPtr& e) {
    const auto found =
        std::find_if(qpaths_.begin(), qpaths_.end(), [&](const auto& entry) { return entry.first == e; });
    if (found != qpaths_.end()) {
        qpaths_.splice(qpaths_.begin(), qpaths_, found);
        return qpaths_.front().second;
    }
    QPainterPath path;
    try {
        path = entity_qpath(*e);
    } catch (const std::exception&) {
        // An entity whose geometry fails gives the empty path until it is replaced.
        path = QPainterPath();
    }
    qpaths_.emplace_front(e, std::move(path));
    if (qpaths_.size() > QPATH_CACHE_SIZE) qpaths_.pop_back();
    return qpaths_.front().second;
}

const geom::SideMap& Canvas::cut_sides() {
    if (!side_cache) {
        try {
            side_cache = geom::classify_cuts(doc.export_entities());
        } catch (const std::exception&) {
            // Without sides every entity paints in its layer colour.
            side_cache = geom::SideMap{};
        }
    }
    return *side_cache;
}

void Canvas::load_cut_colors() {
    const platform::Settings settings;
    std::map<std::string, QColor> colours;
    for (const platform::CutSideColour& sc : platform::CUT_SIDE_COLOURS)
        colours[sc.side] = QColor(platform::cut_side_colour(settings, sc));
    cut_colors = std::move(colours);
}

}  // namespace zorncad::canvas

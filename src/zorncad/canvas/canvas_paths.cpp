// Painter paths of entities, their small cache, and the cut-side data.
#include <QSettings>
#include <algorithm>

#include "geom/entities/entity_text.h"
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

std::vector<geom::Seg> Canvas::segs_near(const EntityPtr& e, const geom::Box& area) {
    if (!e->is<geom::Text>()) return e->all_segs();
    std::vector<geom::Seg> near;
    placed_outline(e)->segs_near(area, near);
    return near;
}

const geom::SideMap& Canvas::cut_sides() {
    // Hiding a layer or taking it out of the export changes the sides without
    // a change of the drawing: the layers are part of what the map is made for.
    SidesKey key = sides_key();
    if (!side_cache || side_cache_key_ != key) {
        side_cache_key_ = std::move(key);
        left_out_.clear();
        try {
            const std::vector<EntityPtr> ents = doc.export_entities();
            const geom::PathClasses classes = geom::classify_paths(ents, {}, cut_kerf);
            side_cache = geom::side_map(ents, classes);
            left_out_ = geom::left_out_paths(ents, classes);
        } catch (const std::exception&) {
            // Without sides every entity paints in its layer colour.
            side_cache = geom::SideMap{};
        }
    }
    return *side_cache;
}

const std::set<geom::SideKey>& Canvas::left_out_paths() {
    cut_sides();
    return left_out_;
}

void Canvas::load_cut_colors() {
    const platform::Settings settings;
    std::map<std::string, QColor> colours;
    for (const platform::CutSideColour& sc : platform::CUT_SIDE_COLOURS)
        colours[sc.side] = QColor(platform::cut_side_colour(settings, sc));
    cut_colors = std::move(colours);
}

}  // namespace zorncad::canvas

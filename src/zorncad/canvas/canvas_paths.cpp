// Painter paths of entities, their caches, and the cut-side data.

#include "zorncad/canvas/canvas.h"
#include "zorncad/platform/settings.h"

namespace zorncad::canvas {
namespace {

struct SideColour {
    const char* side;
    const char* key;
    const char* fallback;
};
constexpr SideColour SIDE_COLOURS[] = {
    {"inside", "color_inside", "#ff3b3b"},
    {"outside", "color_outside", "#3f8cff"},
    {"online", "color_online", "#33dd66"},
};

}  // namespace

const QPainterPath& Canvas::qpath(const EntityPtr& e) {
    const auto found = path_cache_.find(e.get());
    if (found != path_cache_.end() && found->second.first == e) return found->second.second;
    QPainterPath path;
    try {
        path = entity_qpath(*e);
    } catch (const std::exception&) {
        // An entity whose geometry fails paints as nothing until it is replaced.
        path = QPainterPath();
    }
    auto& entry = path_cache_[e.get()];
    entry = {e, std::move(path)};
    return entry.second;
}

const std::vector<QPainterPath>& Canvas::subpaths(const EntityPtr& e) {
    const auto found = sub_cache_.find(e.get());
    if (found != sub_cache_.end() && found->second.first == e) return found->second.second;
    std::vector<QPainterPath> list;
    try {
        for (const geom::Path& p : e->paths()) {
            QPainterPath path;
            segs_qpath(path, p.segs, p.closed);
            list.push_back(std::move(path));
        }
    } catch (const std::exception&) {
        // Keep the paths built before the failure.
    }
    auto& entry = sub_cache_[e.get()];
    entry = {e, std::move(list)};
    return entry.second;
}

const geom::SideMap& Canvas::cut_sides() {
    if (!_cls) {
        try {
            _cls = geom::classify_cuts(doc.export_entities());
        } catch (const std::exception&) {
            // Without sides every entity paints in its layer colour.
            _cls = geom::SideMap{};
        }
    }
    return *_cls;
}

void Canvas::load_cut_colors() {
    const platform::Settings settings;
    std::map<std::string, QColor> colours;
    for (const SideColour& sc : SIDE_COLOURS)
        colours[sc.side] = QColor(settings.value(QLatin1String(sc.key), QLatin1String(sc.fallback)).toString());
    cut_colors = std::move(colours);
}

}  // namespace zorncad::canvas

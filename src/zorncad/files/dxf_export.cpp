/*
 * Turns drawing entities, held in inches, into a DXF document and delivers it as a saved file, an
 * in-memory document or a stream to a sink. The three entry points each build one exporter, which
 * fixes the file's layer names up front, and run its conversion once. The conversion sets units
 * and layers first, then scales the entities one by one and writes each according to its kind.
 * Plain shapes go straight into the document, while outlines go through a contour writer that adds
 * to the same document and holds the shared count. A contour's layer comes from its cut side,
 * looked up by the entity's position or id and the path's index.
 */
#include "zorncad/files/dxf_export.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <QStringList>

#include "base/angles.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "dxf/writer.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/files/dxf_contour_writer.h"
#include "zorncad/files/save_file.h"
#include "zorncad/files/units.h"
#include "geom/core/arc_fit.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity_kinds.h"
#include "geom/entities/marking_layers.h"

namespace zorncad::files {
namespace {

// Entities written between two reports to the progress.
constexpr std::size_t PROGRESS_EVERY = 256;

// Used only when the options give no side colours or an empty map; a map with some entries
// replaces this one whole.
const std::map<std::string, std::string> DEFAULT_SIDE_COLORS{
    {"inside", "#ff0000"}, {"outside", "#0000ff"}, {"online", "#00ff00"}};

dxf::Vec3 v3(geom::Pt p) { return {p.x, p.y, 0.0}; }

// Serves one export: construct, convert once, then read the text or take the document. The options
// are held by reference, so they must outlive the exporter.
class DxfExport {
public:
    // The initialisers depend on the order the members are declared in: layer_names() runs before
    // names_ exists and reads only options_ and the arguments, and names_ needs the version of a
    // doc_ already built.
    DxfExport(const DxfExportOptions& options, double k, const std::vector<geom::EntityPtr>& entities,
              const document::LayerTable& layers)
        : options_(options), k_(k), doc_(dxf::Document::new_document(dxf::version_from_name(options.version))),
          names_(layer_names(entities, layers), doc_.version), contours_(doc_, k, options.explode, options.flatten) {}

    const std::vector<LayerRename>& renamed() const { return names_.renamed(); }

    // Converts the entities into the document, the entities stepping
    // `progress` through the first 1/`of_total` of the work; returns the
    // number of DXF entities. With a sink, the document's entities are
    // handed to it as each drawing entity makes them, and let go.
    int convert(const std::vector<geom::EntityPtr>& entities, const document::LayerTable& layers,
                base::Progress* progress, std::size_t of_total, const DxfDocumentSink* sink = nullptr) {
        const bool inches = options_.units == "in";
        doc_.set_units(inches ? 1 : 4);
        doc_.set_header("$MEASUREMENT", std::int64_t{inches ? 0 : 1});
        add_drawing_layers(layers);
        if (has_sides()) add_side_layers();
        if (sink != nullptr) sink->start(doc_);
        const geom::Affine scaling = geom::Affine::scale(k_);
        for (std::size_t i = 0; i < entities.size(); ++i) {
            // With 1000 entities and of_total 2, entity 512 reports 512 of 2000, so this loop ends
            // near one half. A cancel is noticed here only at every 256th entity.
            if (progress != nullptr && i % PROGRESS_EVERY == 0) progress->step(i, of_total * entities.size());
            const geom::EntityPtr& e = entities[i];
            // Geometry is scaled before writing, so every length the write methods add themselves
            // must be multiplied by k_ too. At a factor of 1 the original is shared instead of
            // copied. The id passed on is the original's, since sides are looked up by it.
            const geom::EntityPtr scaled = k_ != 1.0 ? geom::EntityPtr(e->transformed(scaling)) : e;
            write_entity(i, e->id, *scaled);
            if (sink == nullptr) continue;
            sink->take(doc_.modelspace());
            // Clearing makes the next take() see only the next entity's output, even if the sink
            // read without moving, and keeps memory to one drawing entity's worth.
            doc_.modelspace().clear();
        }
        return contours_.count;
    }

    // The text of the converted document, the second half of `progress`.
    std::string text(std::size_t entities, base::Progress* progress) const {
        dxf::WriteProgress writing;
        if (progress != nullptr)
            writing = [progress, entities](std::size_t written, std::size_t total) {
                // Continues from where convert() stopped: with 1000 entities and 300 of 600 items
                // written it reports 1000 + 500 of 2000. The max() avoids dividing by zero when
                // the total is 0.
                progress->step(entities + written * entities / std::max<std::size_t>(total, 1), 2 * entities);
            };
        return dxf::write_text(doc_, writing);
    }

    // Leaves doc_ moved from, so this has to be the last call on the exporter.
    dxf::Document take_document() { return std::move(doc_); }

private:
    // When path_sides is given it decides alone: if it is empty there are no sides, even if
    // `sides` has entries.
    bool has_sides() const {
        return options_.path_sides ? !options_.path_sides->empty() : options_.sides && !options_.sides->empty();
    }

    // The side of path idx of the entity at position `at` with id eid; empty when it has none.
    std::string_view side_of(std::size_t at, const std::string& eid, int idx) const {
        // Call only when has_sides() is true, because without path_sides the optional `sides` is
        // dereferenced unchecked. The view returned for `sides` points into the options' map.
        if (options_.path_sides) return options_.path_sides->side(at, static_cast<std::size_t>(idx));
        const auto it = options_.sides->find({eid, idx});
        return it == options_.sides->end() ? std::string_view() : std::string_view(it->second);
    }

    // Every layer name the file will hold, the fixed ones first: layer "0", which every
    // file has, and the side layers the cutting engine looks for.
    std::vector<std::string> layer_names(const std::vector<geom::EntityPtr>& entities,
                                         const document::LayerTable& layers) const {
        std::vector<std::string> names{"0"};
        if (has_sides())
            for (const auto& [side, layer] : SIDE_LAYER) names.emplace_back(layer);
        for (const auto& [name, record] : layers) names.push_back(ignored_as_one(name));
        // Entities may lie on layers that have no row in the table, so their names are gathered as
        // well; a name can therefore occur many times in the list.
        for (const geom::EntityPtr& e : entities) names.push_back(ignored_as_one(e->layer));
        return names;
    }

    // A layer the cutting engine never reads keeps the one name it knows it
    // by, in any letter case: "Defpoints" renamed "Defpoints (2)" beside a
    // "DEFPOINTS" would be cut.
    static std::string ignored_as_one(const std::string& name) {
        for (std::string_view ignored : geom::IGNORED_LAYER_NAMES)
            if (geom::layer_equals_any(name, {&ignored, 1})) return std::string(ignored);
        return name;
    }

    // Folds the name just as layer_names() did; otherwise the lookup would ask for a spelling that
    // was never registered.
    const std::string& file_layer(const std::string& name) const { return names_(ignored_as_one(name)); }

    void add_drawing_layers(const document::LayerTable& layers) {
        for (const auto& [name, record] : layers) {
            // Two rows can share one file name, such as two spellings of an ignored layer. The
            // first row then sets the colour.
            if (doc_.has_layer(file_layer(name))) continue;
            dxf::Layer& entry = doc_.add_layer(file_layer(name));
            try {
                // An empty colour means white. Parsing comes before either assignment, so a
                // malformed colour leaves both fields of the entry alone.
                const Rgb rgb = hex_to_rgb(record.color.empty() ? "#ffffff" : record.color);
                entry.color = nearest_aci(rgb);
                entry.true_color = dxf::Rgb{rgb.r, rgb.g, rgb.b};
            } catch (const base::ValueError&) {
                // A malformed colour: the entry keeps the writer's default colour.
            }
        }
    }

    void add_side_layers() {
        // A custom map is not merged with the defaults: given only "inside", the other two sides
        // get white as their true colour, while their colour index still comes from SIDE_ACI.
        const auto& cols =
            options_.side_colors && !options_.side_colors->empty() ? *options_.side_colors : DEFAULT_SIDE_COLORS;
        for (const auto& [side, layer_name] : SIDE_LAYER) {
            if (doc_.has_layer(layer_name)) continue;
            dxf::Layer& entry = doc_.add_layer(layer_name);
            // Set before the colour is parsed, so the index is there even when parsing throws.
            entry.color = SIDE_ACI.at(side);
            const auto colour = cols.find(std::string(side));
            try {
                const Rgb rgb = hex_to_rgb(colour == cols.end() ? "#ffffff" : colour->second);
                entry.true_color = dxf::Rgb{rgb.r, rgb.g, rgb.b};
            } catch (const base::ValueError&) {
                // The entry keeps its colour index.
            }
        }
    }

    // Picks layer and colour for one path. A path with a side moves to that side's layer and
    // carries its index; any other keeps its own layer and no colour of its own. A side missing
    // from the tables throws from at().
    dxf::Attribs side_att(std::size_t at, const std::string& eid, int idx, const std::string& layer) const {
        // Marked and drilled lines stay on their own layer, by which the engine knows them.
        if (!has_sides() || geom::is_marking_layer(layer) || geom::is_drill_layer(layer))
            return {file_layer(layer), std::nullopt};
        const std::string_view side = side_of(at, eid, idx);
        if (side.empty()) return {file_layer(layer), std::nullopt};
        return {std::string(SIDE_LAYER.at(side)), SIDE_ACI.at(side)};
    }

    // Writes s, the entity at position `at` of the list with id eid.
    void write_entity(std::size_t at, const std::string& eid, const geom::Entity& s) {
        // Path index 0 serves the kinds written as a single contour; texts ask again for each
        // ring, and dimensions use only their layer.
        const dxf::Attribs att = side_att(at, eid, 0, s.layer);
        // Flattened, a curve is the chords the drawing measures it by; a
        // drill mark stays a circle, whose centre and size are drilled.
        if (options_.flatten > 0.0 && (s.as<geom::Circle>() || s.as<geom::Arc>()) && !geom::is_drill(s)) {
            for (const geom::Path& path : s.paths()) contours_.write_segs(path.segs, path.closed, s.layer, att);
            return;
        }
        // A kind not matched by this chain writes nothing and adds nothing to the count.
        if (const auto* line = s.as<geom::Line>()) {
            doc_.add_line(v3(line->p0), v3(line->p1), att);
            ++contours_.count;
        } else if (const auto* circle = s.as<geom::Circle>()) {
            doc_.add_circle(v3(circle->c), circle->r, att);
            ++contours_.count;
        } else if (const auto* arc = s.as<geom::Arc>()) {
            doc_.add_arc(v3(arc->c), arc->r, base::degrees(arc->a0), base::degrees(arc->a1), att);
            ++contours_.count;
        } else if (const auto* poly = s.as<geom::Poly>()) {
            write_poly(*poly, att);
        } else if (const auto* dim = s.as<annotate::Dim>()) {
            write_dim(*dim);
        } else if (const auto* text = s.as<geom::Text>()) {
            write_text_rings(at, eid, *text);
        }
    }

    // Flattening wins over arc fitting. Fitting is tried only on polylines without arcs and with
    // at least 7 points, so existing arcs are written as they are.
    void write_poly(const geom::Poly& poly, const dxf::Attribs& att) {
        if (options_.flatten > 0.0) {
            const auto segs = poly.segs();
            if (!segs.empty()) contours_.write_segs(segs, poly.closed, poly.layer, att);
            return;
        }
        const bool straight = std::none_of(poly.bulges.begin(), poly.bulges.end(), geom::is_arc_bulge);
        if (options_.arc_fit && straight && poly.pts.size() > 6) {
            // The points are already in output units, so the tolerance of 0.0005 inch is scaled
            // with them, to 0.0127 in millimetres.
            const geom::ArcFit fit = geom::arc_fit(poly.pts, poly.closed, 0.0005 * k_);
            const geom::Poly refit(fit.pts, fit.bulges, poly.closed, poly.layer);
            const auto segs = refit.segs();
            if (!segs.empty()) contours_.write_segs(segs, poly.closed, poly.layer, att);
            return;
        }
        const auto segs = poly.segs();
        if (!segs.empty()) contours_.write_segs(segs, poly.closed, poly.layer, att);
    }

    void write_dim(const annotate::Dim& dim) {
        const dxf::Attribs att{file_layer(dim.layer), std::nullopt};
        // A dimension becomes plain lines plus a text. Only the end points of each segment are
        // used, and the count rises once, after the text.
        for (const geom::Path& path : dim.paths())
            for (const geom::Seg& seg : path.segs)
                doc_.add_line(v3(std::visit([](const auto& x) { return x.start(); }, seg)),
                              v3(std::visit([](const auto& x) { return x.end(); }, seg)), att);
        const annotate::DimLayout layout = dim.layout();
        // 1.5 is labelled "1.500" in inches, and 38.1 is labelled "38.10" in millimetres.
        const int decimals = options_.units == "in" ? 3 : 2;
        const std::string label = dim.text([decimals](double v) { return base::format_fixed(v, decimals); });
        doc_.add_text(label, v3(layout.text_pos), {0.15 * k_, layout.text_angle_deg, 1, 1}, att);
        ++contours_.count;
    }

    void write_text_rings(std::size_t at, const std::string& eid, const geom::Text& text) {
        const geom::Rings rings = text.rings();
        for (std::size_t i = 0; i < rings.size(); ++i) {
            const geom::Ring& ring = rings[i];
            // Fewer than 3 points enclose no area. The index still advances, so later rings keep
            // their own path index for the side lookup.
            if (ring.size() < 3) continue;
            std::vector<geom::Pt> points = ring;
            std::vector<double> bulges(ring.size(), 0.0);
            // Unlike write_poly(), this has no minimum of 7 points: each remaining ring is fitted,
            // always as a closed one.
            if (options_.arc_fit && options_.flatten <= 0.0) {
                geom::ArcFit fit = geom::arc_fit(ring, true, 0.0005 * k_);
                points = std::move(fit.pts);
                bulges = std::move(fit.bulges);
            }
            const geom::Poly contour(std::move(points), std::move(bulges), true, text.layer);
            const auto segs = contour.segs();
            if (!segs.empty())
                contours_.write_segs(segs, true, text.layer, side_att(at, eid, static_cast<int>(i), text.layer));
        }
    }

    const DxfExportOptions& options_;
    double k_;
    dxf::Document doc_;
    DxfLayerNames names_;
    DxfContourWriter contours_;
};

}  // namespace

// The whole text is built in memory before the path is touched, so a failed or cancelled
// conversion leaves an existing file as it was. `renamed` is filled only after the save succeeds.
int export_dxf(const QString& path, const std::vector<geom::EntityPtr>& entities, const document::LayerTable& layers,
               const DxfExportOptions& options, std::vector<LayerRename>* renamed, base::Progress* progress) {
    const double k = 1.0 / UNIT_TO_IN.at(options.units);
    DxfExport exporter(options, k, entities, layers);
    // Converting the entities is the first half of the work, writing the text the second.
    const int count = exporter.convert(entities, layers, progress, 2);
    const std::string text = exporter.text(entities.size(), progress);
    if (progress != nullptr) progress->check();
    save_file_atomically(path, text, progress);
    if (renamed) *renamed = exporter.renamed();
    return count;
}

dxf::Document dxf_document(const std::vector<geom::EntityPtr>& entities, const document::LayerTable& layers,
                           const DxfExportOptions& options, base::Progress* progress) {
    DxfExport exporter(options, 1.0 / UNIT_TO_IN.at(options.units), entities, layers);
    // Conversion is all the work here, so it spans the full progress range instead of half.
    exporter.convert(entities, layers, progress, 1);
    return exporter.take_document();
}

void stream_dxf_document(const std::vector<geom::EntityPtr>& entities, const document::LayerTable& layers,
                         const DxfDocumentSink& sink, const DxfExportOptions& options, base::Progress* progress) {
    DxfExport exporter(options, 1.0 / UNIT_TO_IN.at(options.units), entities, layers);
    exporter.convert(entities, layers, progress, 1, &sink);
}

QString renamed_layers_summary(const std::vector<LayerRename>& renamed) {
    if (renamed.empty()) return {};
    QStringList pairs;
    for (const LayerRename& r : renamed)
        pairs << QStringLiteral("'%1' as '%2'").arg(QString::fromStdString(r.from), QString::fromStdString(r.to));
    return QStringLiteral("Layers renamed in the DXF file, which cannot hold their names as they are: ") +
           pairs.join(QStringLiteral(", "));
}

}  // namespace zorncad::files

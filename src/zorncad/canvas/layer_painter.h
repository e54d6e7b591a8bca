#pragma once
// The entities of the canvas's drawing layer: drill marks with their symbol,
// the others in their cut-side or layer colour, with the hover and selection
// looks. How an entity is stroked follows its size on screen: one under a
// pixel is a dot at the middle of its box in the spatial index (its geometry
// is not even built), a small one is a run of separate strokes, a larger one
// joined polylines; all geometry is clipped to the visible area first.
//
// A painter holds everything one pass needs and afterwards only reads it, the
// canvas and the drawing, so several threads can paint bands of one layer at
// once while the GUI thread waits for them.
#include <QColor>
#include <QPen>
#include <QRectF>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zorncad/canvas/band_masks.h"
#include "zorncad/canvas/coverage_cache.h"
#include "zorncad/canvas/cut_side_table.h"
#include "zorncad/canvas/device_paths.h"
#include "zorncad/canvas/flattened_arcs.h"
#include "zorncad/canvas/entity_index.h"
#include "geom/entities/entity_fwd.h"

class QPainter;

namespace zorncad::canvas {

class BandMasks;
class BandPainter;
class Canvas;
class SmallStrokes;
struct StrokeBuffers;

class LayerPainter {
public:
    // The looks of the canvas as it stands, for the visible world box `vis`
    // painted at `dpr` device pixels per pixel; `sides` is null while cut
    // colours are off. Builds the canvas's spatial index when it has none.
    // `entities` is the drawing's list as the index holds it (or a copy of
    // it that outlives the painter), read whenever the painter paints.
    LayerPainter(const Canvas& canvas, const std::vector<geom::EntityPtr>& entities, const CutSideTable* sides,
                 const geom::Box& vis, double dpr);

    // Paints the visible entities at these document positions (ascending)
    // whose box meets the visible area: small ones through `small_strokes`,
    // the others on `qp`, a painter in widget pixels on the same picture.
    // `keep` is the pixel box beyond which nothing can show. An entity whose
    // geometry fails paints as nothing. Once `stop` is set the rest is left.
    // `band`, when given, holds the masks of a band of a whole repaint
    // (`small_strokes` painting that band), prepared for the paint: read, or
    // recorded as they are laid on.
    void paint(QPainter& qp, SmallStrokes& small_strokes, const std::vector<std::size_t>& positions,
               const QRectF& keep, const std::atomic<bool>* stop = nullptr, BandMasks* band = nullptr) const;

    // Makes, on the threads of `workers`, what is kept of the entities at
    // these positions that have nothing kept yet, and hands it to the caches
    // (in sync with the view and the drawing): the coverage of those drawn
    // plainly (neither selected nor hovered), a few pixels across and wholly
    // within `keep`, to `masks`; the other outlines with arcs, flattened for
    // the band of zooms, to `arcs`. Then paint() lays the kept coverage on
    // and strokes the kept outlines instead of working them out again.
    // Once `stop` is set the positions not reached yet keep nothing.
    void keep_details(const std::vector<std::size_t>& positions, CoverageCache& masks, FlattenedArcs& arcs,
                      const QRectF& keep, BandPainter& workers, const std::atomic<bool>* stop = nullptr);

private:
    // Entities smaller than this on screen (device pixels) are a dot; smaller
    // than the second, separate strokes, whose joins nobody can see at that size.
    static constexpr double DOT_PX = 1.0;
    static constexpr double SMALL_PX = 32.0;

    struct LayerLook {
        bool visible = true;
        bool drill = false;  // a drill layer: its circles are drill marks
        QPen pen;            // the plain look
        QPen wide;           // the selection's wide stroke
        QColor drill_colour;
        QRgb colour = 0;  // of `pen`, premultiplied
        int kept_layer = -1;  // its number among the kept coverage's layers, if there
    };

    const LayerLook& look_of(const std::string& layer, LayerLook& missing) const;
    // The place of a dot: the middle of the entity's box, pixels.
    QPointF dot_at(std::size_t i) const;
    // True when what the entity paints may meet the visible area.
    bool in_view(const geom::Entity& e, const LayerLook& look, const geom::Box& box) const;
    // True when the entity is a dot under a pixel, drawn with its plain pen
    // unless hovered (and only where `flattener` keeps its place).
    bool paint_one(QPainter& qp, std::size_t i, const LayerLook& look, DeviceFlattener& flattener,
                   StrokeBuffers& buffers) const;
    void paint_drill(QPainter& qp, const geom::Entity& e, const LayerLook& look, bool is_sel, bool hovered,
                     DeviceFlattener& flattener, StrokeBuffers& buffers) const;
    const QPen& side_pen(CutSide side, bool selected) const;
    // Whether the entity at position i may have its coverage kept, by what
    // the index and the selection tell; keepable_pen decides.
    bool may_keep(std::size_t i, const QRectF& keep) const;
    // The pen of an entity drawn plainly whose coverage may be kept, or null.
    const QPen* keepable_pen(std::size_t i, const geom::Entity& e, const LayerLook& look) const;
    // Adds the entity's outline, its arcs flattened for the band, to `batch`
    // (or lists it as keeping none).
    void flatten_arcs(std::size_t i, const geom::Entity& e, FlattenedArcs::Batch& batch) const;
    // Makes what is kept of positions[first, last) into the two batches.
    void keep_some(const std::vector<std::size_t>& positions, std::size_t first, std::size_t last,
                   const CoverageCache& masks, const FlattenedArcs& arcs, const QRectF& keep,
                   CoverageCache::Batch& mask_batch, FlattenedArcs::Batch& arc_batch) const;
    // Flattens the entity and adds the coverage of its stroke with `pen` to `batch`.
    void make_mask(std::size_t i, const geom::Entity& e, const QPen& pen, DeviceFlattener& flattener, Polylines& lines,
                   CoverageCache::Batch& batch) const;
    // How coverage kept for position i (on kept layer `layer`, for a pen
    // `pen` wide) is laid on now: whether it stands for how the entity is
    // drawn, and if so whether its layer shows, in which colour.
    struct KeptLook {
        bool stands = false;
        bool shown = false;
        QRgb colour = 0;  // premultiplied
    };
    KeptLook kept_look(std::size_t i, std::uint16_t layer, float pen) const;
    // Lays the kept coverage of position i on in its colour of the moment;
    // false when it does not stand for how the entity is drawn now.
    bool lay_kept(std::size_t i, SmallStrokes& small_strokes) const;
    // The same for a mask the band recorded, or a dot, which `flattener`
    // tells to draw or not as painting the entity would.
    bool lay_recorded(const BandMasks& band, const BandMasks::Mask& mask, const DeviceFlattener& flattener,
                      SmallStrokes& small_strokes) const;
    // The plain pen of the entity at position i, on a layer of look `look`.
    const QPen& plain_pen(std::size_t i, const LayerLook& look) const;
    // The width of the pen the entity at position i is drawn with plainly.
    float plain_width(std::size_t i) const;

    const std::vector<geom::EntityPtr>& entities_;
    const EntityIndex& index_;
    const CutSideTable* sides_;
    ViewMap view_;
    double dpr_;
    bool sides_coming_;  // the exact table is being made: entities without a side may get one
    geom::Box cull_box_;  // the visible area grown by the cull pad
    std::unordered_map<std::string, LayerLook> looks_;
    LayerLook fallback_;  // a layer missing from the table
    std::shared_ptr<const std::vector<bool>> selected_;  // by document position
    const geom::Entity* hover_;
    std::size_t hover_at_ = 0;  // its document position, when there is one
    int band_ = 0;              // of the zoom, for FlattenedArcs
    QPen hover_pen_, sel_pen_;
    QPen side_pens_[5], side_sel_pens_[5];  // by CutSide
    QRgb side_colours_[5] = {};             // of side_pens_, premultiplied
    // The plain widths of side_pens_ and of the layers' pens (all as wide as
    // the fallback's), as kept coverage records them: asked once per entity.
    float side_widths_[5] = {};
    float layer_width_ = 0.0f;
    // Kept coverage, once keep_details has run: the cache, where its positions
    // count from, and the looks of the layers it names.
    const CoverageCache* masks_ = nullptr;
    const FlattenedArcs* arcs_ = nullptr;
    QPoint anchor_;
    std::vector<const LayerLook*> mask_looks_;
    std::vector<LayerLook> missing_looks_;  // of layers the masks name that the table lacks
};

// Largest distance between an arc and its chords, device pixels.
inline constexpr double FLATTEN_TOL_PX = 0.2;

// Half the length of a drill mark's cross arms (inches) at `scale` pixels per
// inch: beyond the circle, and never under a few pixels.
double drill_cross_half(double r, double scale);
// The two arms of a drill mark's cross.
std::vector<geom::Path> drill_cross(const geom::Pt& c, double r, double scale);

// Strokes world paths with `pen` on a painter in widget pixels, as joined
// polylines clipped to `keep` (pixels), at `dpr` device pixels per pixel.
void stroke_world_paths(QPainter& qp, const std::vector<geom::Path>& paths, const QPen& pen, const ViewMap& view,
                        const QRectF& keep, double dpr);

}  // namespace zorncad::canvas

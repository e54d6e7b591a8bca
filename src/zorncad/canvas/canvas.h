#pragma once
// The drawing widget: shows one Document in inches with Y up under a pan and
// zoom view, hosts the active tool, and turns mouse and key input into picked
// points, hover highlights, selections, move drags and grip edits.
//
// The canvas changes the document only through update_entities (grip edits);
// everything else reaches the window through CanvasHost and the signals.
// GUI thread only. No exception leaves an event handler or the paint handler:
// they report the failure on `message` instead.
#include <QFutureWatcher>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTransform>
#include <QWidget>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/json_value.h"
#include "geos/geometry.h"
#include "zorncad/canvas/band_masks.h"
#include "zorncad/canvas/canvas_host.h"
#include "zorncad/canvas/canvas_types.h"
#include "zorncad/canvas/coverage_cache.h"
#include "zorncad/canvas/flattened_arcs.h"
#include "zorncad/canvas/entity_index.h"
#include "zorncad/canvas/hosted_tool.h"
#include "zorncad/canvas/layer_state.h"
#include "zorncad/canvas/marker_layer.h"
#include "zorncad/canvas/placed_outlines.h"
#include "zorncad/document/document.h"
#include "zorncad/files/print_paths.h"
#include "zorncad/platform/settings.h"
#include "geom/regions/cut_sides.h"

class QPainter;

namespace zorncad::canvas {

class BandPainter;
class CutSideTable;
class LayerPainter;
class PaintProgress;
struct LayerJob;

class Canvas : public QWidget {
    Q_OBJECT

public:
    explicit Canvas(document::Document& doc, QWidget* parent = nullptr);
    ~Canvas() override;

    // The window the canvas reaches through; null leaves those requests undone.
    // The host's log receives every `message`.
    void set_host(CanvasHost* host);
    CanvasHost* host() const { return host_; }

    document::Document& doc;

    // --- view (inches <-> pixels) ---
    double scale = 12.0;     // pixels per inch
    double ox = 80.0;        // screen x of world x = 0
    double oy = 600.0;       // screen y of world y = 0
    double grid_step = 0.0;  // fixed minor grid step in display units; 0: automatic

    // --- cursor and interaction state (nothing while idle) ---
    QPointF mouse_s;
    Pt cur_w;
    std::optional<SnapHit> snap_hit;
    std::optional<PolarHit> polar_hit;
    EntityPtr hover;
    std::optional<CanvasGrip> hover_grip;
    std::optional<Pt> last_point;
    std::optional<PanStart> pan_start;
    std::optional<WinStart> win_start;
    std::optional<Drag> drag;
    std::optional<GripDrag> grip_drag;

    // --- switches set by the window ---
    SnapSwitches snaps;
    bool osnap = true;
    bool ortho = false;
    bool polar = false;
    double polar_step = 15.0;  // degrees
    bool grid_on = true;
    bool grid_snap = false;
    bool fill_preview = false;
    bool show_sheet = true;
    bool kerf_preview = false;
    double kerf_w = platform::KERF_DEFAULT;  // inches
    // The kerf the cut file is made with (inches), which the window keeps:
    // openings narrower than it are not cut, so they are coloured as not
    // cut, and Part Info, the Quote and the job sheet do not count them.
    // 0: every opening is cut.
    double cut_kerf = 0.0;
    bool show_cut_colors = true;
    bool show_dims = true;

    // --- tool host, selection, shared lists ---
    std::shared_ptr<HostedTool> tool;
    std::map<std::string, base::BasicJsonValue<nlohmann::json>> opts;  // tool NAME -> {option key: value}
    std::vector<std::string> sel;  // selected ids, in selection order
    std::vector<nlohmann::ordered_json> clipboard;
    std::map<std::string, QColor> cut_colors;  // "inside", "outside", "online"

    // --- caches (cleared by the document hook) ---
    std::optional<QPainterPath> fill_cache;
    std::optional<geom::SideMap> side_cache;
    std::optional<QPainterPath> kerf_cache;
    double kerf_cache_cut_kerf = 0.0;  // the cut_kerf kerf_cache leaves out openings by
    // Underlay pictures by path, read when an underlay arrives in the drawing
    // (never while painting); a picture that could not be read is a null image.
    std::map<std::string, QImage> underlay_pictures;

    // The document's entities whose id is selected, in document order.
    std::vector<EntityPtr> selected() const;
    // Whether the entity at each document position is selected: a new list
    // after every change of the selection or the drawing.
    std::shared_ptr<const std::vector<bool>> selected_positions() const;
    // The box of the selected entities' index boxes; nothing without geometry.
    std::optional<geom::Box> selection_box() const;
    void doc_changed();
    // The Cut Check's polygons, drawn highlighted over the drawing; shapes
    // made of them off the window's thread are taken over as they are.
    void set_markers(const std::vector<geos::Geometry>& polygons);
    void set_markers(MarkerShapes shapes);
    void clear_markers();
    const std::vector<QPolygonF>& markers() const { return markers_.outlines(); }

    // --- view: canvas_view.cpp ---
    // The document's unit when it is a known display unit, else "in": a drawing
    // that names an unknown unit is shown in inches rather than failing to paint.
    std::string_view display_unit() const;
    double ufac() const;  // inches per display unit
    std::string fmt(double v_in, std::optional<int> nd = std::nullopt) const;
    double to_in(double v) const;
    double to_in(std::string_view text) const;  // ValueError when not a number
    QPointF w2s(Pt p) const;
    Pt s2w(QPointF q) const;
    double px(double n) const;
    QTransform world_transform() const;
    void zoom_at(double factor, QPointF spt);
    void zoom_box(double x0, double y0, double x1, double y1, double margin = 0.08);
    void zoom_extents();
    void zoom_sheet();
    void zoom_selection();
    // (minor spacing in inches, major count).
    std::pair<double, int> grid_spacing() const;

    // --- selection: canvas_select.cpp ---
    void set_selection(std::vector<std::string> ids);
    void clear_selection();
    void select_all();
    EntityPtr hit(Pt wp, double tol_px = 7.0, bool editable_only = true);
    std::vector<std::string> window_select(Pt a, Pt b, bool crossing);
    std::vector<CanvasGrip> grip_list() const;
    std::optional<CanvasGrip> grip_at(QPointF sp) const;

    // --- snaps and constraints: canvas_snap.cpp ---
    std::optional<SnapHit> find_snap(Pt wp);
    Pt apply_constraints(Pt wp, bool raw_snap = true);
    static bool shift_down();

    // --- tool host: canvas_input.cpp ---
    void set_tool(std::shared_ptr<HostedTool> new_tool);
    void finish_tool();
    void prompt();
    std::optional<Pt> parse_point(const std::string& text) const;
    bool command_input(const std::string& text);
    void feed_point(Pt p);
    void enter();
    void cancel();

    // --- keyboard menu: canvas_keys.cpp ---
    void context_menu(QPoint gpos);
    // The entries context_menu shows, in order; nothing is a separator.
    std::vector<std::optional<actions::ActionId>> context_menu_entries() const;

    // --- painter paths and cut sides: canvas_paths.cpp ---
    void load_cut_colors();
    // The cut sides of the exported drawing at cut_kerf, and the paths that
    // kerf's cut leaves out (no side, no kerf band).
    const geom::SideMap& cut_sides();
    const std::set<geom::SideKey>& left_out_paths();
    // The entity's painter path, from a small cache of the paths asked for
    // last: the reference holds until the next document change or until more
    // than QPATH_CACHE_SIZE other entities have been asked for.
    const QPainterPath& qpath(const EntityPtr& e);
    static constexpr std::size_t QPATH_CACHE_SIZE = 256;
    // A text's placed outline, kept per text object (see PlacedOutlines).
    std::shared_ptr<const PlacedOutline> placed_outline(const EntityPtr& text) { return placed_outlines_.of(text); }
    // The entity's segments in path order: every one that comes within
    // `area`, and maybe more (a text gives only its glyphs near it).
    std::vector<geom::Seg> segs_near(const EntityPtr& e, const geom::Box& area);

    // --- overlays: canvas_overlays.cpp, canvas_labels.cpp ---
    static QPen ghost_pen(const QColor& color = PREVIEW, double w = 1.4, Qt::PenStyle style = Qt::SolidLine);
    static void arrowhead(QPainter& qp, QPointF p, double dx, double dy);
    static void dim_text(QPainter& qp, QPointF p, const QString& txt, const QColor& col);
    void draw_drill_labels(QPainter& qp) const;
    void draw_dim_labels(QPainter& qp) const;
    void draw_legend(QPainter& qp) const;
    static void draw_snap(QPainter& qp, QPointF c, const QString& kind);
    void draw_grips(QPainter& qp) const;
    void draw_dimensions(QPainter& qp) const;

    // The spatial index of the current entity list (built on first use).
    // After a change it cannot follow, a big drawing's index is built on a
    // worker: until it arrives the canvas paints only its background, and
    // whoever asks for the index waits for it.
    const EntityIndex& index() const;
    bool index_pending() const { return index_job_running_; }
    // Waits for the index being built and takes it.
    void finish_index();
    // Drawings of at least this many entities, or of this many texts whose
    // outlines are not laid out yet (a millisecond each), have their index
    // built on a worker.
    static constexpr std::size_t BACKGROUND_INDEX_MIN = 20000;
    static constexpr std::size_t BACKGROUND_TEXTS_MIN = 64;
    static bool index_in_background(const std::vector<EntityPtr>& entities);
    // How many of the entities are texts whose outlines are not laid out
    // yet, counted up to `enough`.
    static std::size_t texts_to_lay_out(const std::vector<EntityPtr>& entities, std::size_t enough);
    // A whole repaint of a big drawing (BACKGROUND_INDEX_MIN entities, or a
    // sides_cost of BACKGROUND_SIDES_MIN) that a change of the view, the
    // drawing, its cut sides or its layers calls for is painted on a worker:
    // the window shows the last picture moved to the view of the moment
    // meanwhile (or none), and repaints when the new one is ready.
    bool painting_pending() const { return layer_job_ != nullptr; }
    // Waits for that picture and takes it.
    void finish_painting();
    // Counts document changes: what was found in the drawing holds while it stays.
    std::uint64_t doc_version() const { return doc_version_; }

    // --- cut sides by document position: canvas_sides.cpp ---
    // The table the paint pass colours contours by. For a big drawing it is
    // made on a worker thread, and the canvas repaints when it arrives;
    // meanwhile the old table is carried over to the entities that stayed
    // and the others (all of a drawing just opened) have no side. Small
    // drawings get the exact table at once.
    const CutSideTable* side_table();
    // The exact table for the current drawing is still being made.
    bool cut_sides_pending() const;
    // Waits for the table being made and takes it.
    void finish_cut_sides();
    // Drawings that cost less (sides_cost) have their cut sides made at once.
    static constexpr std::size_t BACKGROUND_SIDES_MIN = 20000;
    // What classifying the sides of `entities` costs, roughly: a point per
    // polyline vertex and text outline point (a text to lay out counts as a
    // big drawing's share of BACKGROUND_TEXTS_MIN texts), one per other
    // entity, and as much as a big drawing for
    // a closed polyline of many points that crosses itself.
    static std::size_t sides_cost(const std::vector<EntityPtr>& entities);

signals:
    void cursorMoved(double x, double y);
    void selectionChanged();
    void promptChanged(const QString& text);
    void message(const QString& text);
    void toolFinished();
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;
    void wheelEvent(QWheelEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseDoubleClickEvent(QMouseEvent* ev) override;
    void mouseMoveEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void leaveEvent(QEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;

private:
    // parse_point before its check that the point is finite.
    std::optional<Pt> parse_point_unchecked(const std::string& text) const;
    // The parts of the handlers; each may throw, the handlers catch.
    void press(QMouseEvent* ev);
    void move(QMouseEvent* ev);
    void release(QMouseEvent* ev);
    void double_click(QMouseEvent* ev);
    void key_press(QKeyEvent* ev);
    void nudge(int key, bool shift);
    void emit_cursor();
    // Reports a failure caught at an event boundary on `message`.
    void report(const char* where, const std::exception& e);
    // Runs `step` of an event handler; a failure is reported (as `where`)
    // instead of leaving the handler.
    template <class Step>
    void guarded(const char* where, Step&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            report(where, e);
        }
    }

    // paintEvent stages (canvas_paint.cpp, canvas_layers.cpp, canvas_paint_world.cpp).
    void paint_all(QPainter& qp);
    // Background, sheet, grid, axis marks and underlay pictures for the
    // current view, redrawn only when the view, the drawing, the layers shown
    // or one of their switches changes (not a layer's colour).
    const QImage& backdrop(const geom::Box& vis, qreal dpr);
    void paint_grid(QPainter& qp, const geom::Box& vis) const;
    void paint_underlays(QPainter& qp) const;
    // The fill and kerf previews on a transparent layer of their own, kept
    // while nothing they show changes; null while both are off.
    const QImage* preview_layer(qreal dpr, const std::string& layers);
    void paint_fill_preview(QPainter& qp);
    void paint_kerf_preview(QPainter& qp);
    // The entities on a transparent layer that is kept while nothing it shows
    // has changed: cursor moves, tool previews and drags repaint without
    // walking the drawing. A pan shifts the kept picture and paints the strip
    // it uncovers; a change of hover or selection repaints only where the
    // entities concerned lie.
    const QImage& drawing_layer(const geom::Box& vis, qreal dpr, const std::string& layers);
    LayerState layer_state(qreal dpr, const std::string& layers) const;
    // The part of the drawing layer (pixels) that a change from `before` to
    // `after` leaves to repaint, after shifting the kept picture for a pan;
    // nothing when all of it must be repainted.
    std::optional<QRegion> layer_change(const LayerState& before, const LayerState& after, qreal dpr);
    // Adds to `region` pixel boxes that cover every stroke the entity paints;
    // returns how many.
    std::size_t add_stroke_region(const geom::Entity& e, QRegion& region) const;
    // Repaints the entities within `region` of the layer.
    void repaint_region(const geom::Box& vis, qreal dpr, const CutSideTable* sides, const QRegion& region);
    // Paints every entity the frame shows into the transparent `image`
    // through the canvas's kept details and painting threads, brought to
    // the frame beforehand (sync_details); reads nothing else of the canvas.
    // `progress`, when given, is told of each band finished, and stops it.
    void paint_whole_layer(QImage& image, LayerPainter& painter, const EntityIndex& idx, const LayerFrame& frame,
                           PaintProgress* progress = nullptr);
    // Brings the kept details to the frame and to the index (`build` counting its builds).
    void sync_details(const LayerFrame& frame, std::uint64_t build, const EntityIndex& idx);
    // Document positions of the entities whose strokes may reach into the
    // world box at `scale`, ascending.
    static std::vector<std::size_t> layer_entities_in(const EntityIndex& idx, const geom::Box& area, double scale);
    // Those of `shown` (ascending) that each of `count` bands of a layer
    // `height` device pixels high (see BandPainter) may show, each list ascending.
    std::vector<std::vector<std::size_t>> split_by_band(const std::vector<std::size_t>& shown, int count, int height,
                                                        const EntityIndex& idx, const LayerFrame& frame);
    // Whether a whole repaint of the layer is made on a worker, whatever
    // called for it (a change of the view included): the drawing is big or
    // costly to paint. A smaller one is painted at once.
    bool repaint_in_background() const;
    // What shows of the drawing layer while the picture of `state` is
    // painted: the last picture moved to its view; null when there is none
    // of the same entity list.
    QImage stand_in(const LayerState& state) const;
    // Starts painting the picture of `state` on the worker, `shown` (or
    // nothing, when null) showing meanwhile.
    void start_layer_job(const LayerFrame& frame, const CutSideTable* sides, LayerState state, QImage shown);
    // Stops the picture being painted, which `state` has made stale, and
    // starts that of `state`, showing what showed moved to its view.
    void restart_layer_job(const LayerFrame& frame, const CutSideTable* sides, LayerState state);
    // The job's picture shown, brought up with the rows it has finished.
    static const QImage& shown_so_far(LayerJob& job);
    void take_layer_job();
    // Lets the worker finish before what it reads (the index, the kept
    // details) changes.
    void wait_for_layer_job() const;
    // The pixel box, a little beyond the widget's edges, outside which no
    // stroke is kept.
    QRectF keep_box() const;
    void paint_move_ghost(QPainter& qp);
    void paint_grip_ghost(QPainter& qp);
    void paint_markers(QPainter& qp, const geom::Box& vis, qreal dpr);
    void paint_polar_ray(QPainter& qp) const;
    void paint_window(QPainter& qp) const;
    void paint_cursor(QPainter& qp) const;
    // The colour, visibility and export flag of every layer, as one text.
    std::string layers_signature() const;

    // Reads the pictures of underlays that are not loaded yet.
    void load_new_underlays();

    CanvasHost* host_ = nullptr;
    QMetaObject::Connection host_log_;
    // Painter paths of qpath, the most recently asked for first.
    std::list<std::pair<EntityPtr, QPainterPath>> qpaths_;
    PlacedOutlines placed_outlines_;
    mutable std::unique_ptr<EntityIndex> index_;
    mutable bool index_stale_ = false;        // the document changed since the index last followed it
    mutable std::uint64_t index_builds_ = 0;  // counts indexes built anew
    // Brings index_ to the drawing without building it anew; false when it must be.
    bool follow_index() const;
    // Builds the index of the drawing as it stands on a worker.
    void start_index_job();
    // Waits for that index and takes it.
    void take_index_job() const;
    mutable std::unique_ptr<QFutureWatcher<std::shared_ptr<EntityIndex>>> index_job_;
    mutable bool index_job_running_ = false;
    // A fit asked for while the index was laying out the drawing's texts,
    // made once the index arrives (their boxes are known then).
    bool fit_due_ = false;
    mutable bool underlays_due_ = false;  // an index arrived: the pictures of new underlays are still to read
    // What a cut-side table is made for: the document version and the
    // layers whose entities take no part (hidden or not exported).
    struct SidesKey {
        std::uint64_t doc_version = 0;
        std::set<std::string> excluded;
        double kerf = 0.0;
        friend bool operator==(const SidesKey&, const SidesKey&) = default;
    };
    SidesKey sides_key() const;
    void make_sides_now(SidesKey key);
    // Before a move of every entity: the index and an up-to-date side table
    // let go of the entities from before it (so that each is freed as its
    // image is made) and take the move when it is told.
    void moving(const document::EntityMove& move);
    // After that move: both follow it by its vector; false when they cannot.
    bool follow_expected_move();
    std::optional<geom::Pt> expected_move_;
    void start_sides_job();
    // sides_cost of the drawing, worked out once a document version.
    std::size_t drawing_cost() const;
    mutable std::optional<std::pair<std::uint64_t, std::size_t>> drawing_cost_;
    void take_sides_job();
    std::shared_ptr<const CutSideTable> side_table_;
    std::optional<SidesKey> side_table_key_;
    std::optional<SidesKey> side_cache_key_;  // what side_cache was made for
    std::set<geom::SideKey> left_out_;         // made with side_cache
    bool side_table_exact_ = false;
    // Set up on the first job; tells take_sides_job when a job is done.
    std::unique_ptr<QFutureWatcher<std::shared_ptr<const CutSideTable>>> sides_job_;
    std::optional<SidesKey> sides_job_key_;
    MarkerLayer markers_;
    QImage backdrop_;
    std::optional<std::pair<std::vector<double>, std::string>> backdrop_key_;  // view and switches; layers shown
    QImage previews_;
    std::optional<std::pair<std::vector<double>, std::string>> previews_key_;
    QImage layer_;
    std::optional<LayerState> layer_state_;
    // Parallel painting of the drawing layer's bands.
    std::unique_ptr<BandPainter> bands_;
    std::unique_ptr<LayerJob> layer_job_;
    // Jobs stopped and left, kept until they end (they read what they hold).
    std::vector<std::unique_ptr<LayerJob>> stopped_jobs_;
    std::unique_ptr<QFutureWatcher<void>> layer_job_watch_;
    // The drawing layer's kept coverage of small entities at this zoom, and
    // outlines with arcs flattened for its band of zooms.
    CoverageCache coverage_;
    FlattenedArcs flattened_arcs_;
    // What each band of the last whole repaints laid on of the kept coverage.
    std::vector<BandMasks> band_masks_;
    std::uint64_t doc_version_ = 0;       // counts document changes
    std::uint64_t sel_version_ = 0;       // counts changes of `sel`
    // What selected_positions and selection_box found,
    // and for which selection and drawing.
    struct SelectionFacts {
        std::uint64_t sel_version = 0;
        std::uint64_t doc_version = 0;
        std::shared_ptr<const std::vector<bool>> positions;
        std::optional<std::optional<geom::Box>> box;
    };
    mutable std::optional<SelectionFacts> selection_facts_;
    const SelectionFacts& selection_facts() const;
    std::set<std::string> paint_errors_;  // paint failures already reported
};

// Whether every id is carried by an entity, the ids in drawing order. Most
// selections list them so (a window, select all, the result of an edit): a
// walk side by side then answers without a table of the ids.
bool all_in_drawing_order(const std::vector<std::string>& ids, const std::vector<EntityPtr>& entities);

// Painter paths of world geometry; they live with the printing code, which
// has no widgets.
using files::entity_qpath;
using files::segs_qpath;

}  // namespace zorncad::canvas

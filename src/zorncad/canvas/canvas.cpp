#include "zorncad/canvas/canvas.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <string_view>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "zorncad/annotate/underlay.h"
#include "zorncad/canvas/band_painter.h"
#include "zorncad/canvas/cut_side_table.h"
#include "zorncad/canvas/layer_job.h"
#include "zorncad/canvas/underlay_images.h"

namespace zorncad::canvas {

SnapSwitches::SnapSwitches()
    : items_{{"end", true},      {"mid", true},    {"center", true}, {"quad", true}, {"int", true},
             {"nearest", false}, {"insert", true}, {"perp", true},   {"tan", true}} {}

bool SnapSwitches::on(std::string_view kind) const {
    for (const auto& [name, value] : items_)
        if (name == kind) return value;
    return false;
}

void SnapSwitches::set(std::string_view kind, bool value) {
    for (auto& [name, current] : items_)
        if (name == kind) {
            current = value;
            return;
        }
    items_.emplace_back(std::string(kind), value);
}

namespace {
// A selection of at least one entity in this many is looked up by walking the drawing.
constexpr std::size_t WALK_SHARE = 8;
}  // namespace

bool all_in_drawing_order(const std::vector<std::string>& ids, const std::vector<EntityPtr>& entities) {
    std::size_t next = 0;
    for (const EntityPtr& e : entities) {
        if (next == ids.size()) break;
        if (e && e->id == ids[next]) ++next;
    }
    return next == ids.size();
}

Canvas::Canvas(document::Document& document, QWidget* parent) : QWidget(parent), doc(document) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::BlankCursor);
    setMinimumSize(400, 300);
    load_cut_colors();
    // The listener outlives nothing: a destroyed canvas leaves a harmless no-op.
    doc.listeners.push_back([self = QPointer<Canvas>(this)] {
        if (self) self->doc_changed();
    });
    doc.before_move.push_back([self = QPointer<Canvas>(this)](const document::EntityMove& move) {
        if (self) self->moving(move);
    });
    load_new_underlays();
    // The idle prompt counts the selection, so it follows every change of it.
    connect(this, &Canvas::selectionChanged, this, &Canvas::prompt);
    QTimer::singleShot(0, this, [this] { guarded("zoom", [this] { zoom_sheet(); }); });
}

Canvas::~Canvas() {
    // The index being built and the layer being painted go with the canvas,
    // not after it on the workers.
    if (layer_job_) layer_job_->progress.stop();
    wait_for_layer_job();
    try {
        if (index_job_running_) take_index_job();
    } catch (const std::exception&) {
        // A build that failed leaves nothing to free.
    }
}

void Canvas::set_host(CanvasHost* host) {
    if (host_log_) disconnect(host_log_);
    host_ = host;
    if (host_ != nullptr)
        host_log_ = connect(this, &Canvas::message, this, [this](const QString& text) {
            if (host_ != nullptr) host_->log(text);
        });
}

std::vector<EntityPtr> Canvas::selected() const {
    std::vector<EntityPtr> out;
    if (sel.empty()) return out;
    // The whole drawing selected (select all, a window round it) is found in one walk.
    if (sel.size() == doc.entities.size() && all_in_drawing_order(sel, doc.entities)) return doc.entities;
    const std::unordered_set<std::string_view> wanted(sel.begin(), sel.end(), sel.size());
    // A selection of a good share of the drawing is found by one walk of it,
    // cheaper than the index that would be built anew after every edit.
    if (wanted.size() * WALK_SHARE >= doc.entities.size()) {
        for (const EntityPtr& e : doc.entities)
            if (e && wanted.contains(e->id)) out.push_back(e);
        return out;
    }
    // Through the index: a small selection of a big drawing costs its own size.
    const EntityIndex& idx = index();
    std::vector<std::size_t> positions;
    for (std::string_view id : wanted)
        for (std::size_t i : idx.positions_of(id)) positions.push_back(i);
    std::sort(positions.begin(), positions.end());
    for (std::size_t i : positions) out.push_back(doc.entities[i]);
    return out;
}

const Canvas::SelectionFacts& Canvas::selection_facts() const {
    if (selection_facts_ && selection_facts_->sel_version == sel_version_ &&
        selection_facts_->doc_version == doc_version_)
        return *selection_facts_;
    std::vector<bool> positions(doc.entities.size(), false);
    if (all_in_drawing_order(sel, doc.entities)) {
        std::size_t next = 0;
        for (std::size_t i = 0; i < doc.entities.size() && next < sel.size(); ++i)
            if (doc.entities[i] && doc.entities[i]->id == sel[next]) {
                positions[i] = true;
                ++next;
            }
    } else if (!sel.empty()) {
        const std::unordered_set<std::string_view> wanted(sel.begin(), sel.end(), sel.size());
        for (std::size_t i = 0; i < doc.entities.size(); ++i)
            positions[i] = doc.entities[i] && wanted.contains(doc.entities[i]->id);
    }
    selection_facts_ = SelectionFacts{sel_version_, doc_version_,
                                      std::make_shared<const std::vector<bool>>(std::move(positions)), {}};
    return *selection_facts_;
}

std::shared_ptr<const std::vector<bool>> Canvas::selected_positions() const { return selection_facts().positions; }

std::optional<geom::Box> Canvas::selection_box() const {
    const SelectionFacts& facts = selection_facts();
    if (!facts.box) {
        const EntityIndex& idx = index();
        const std::vector<bool>& chosen = *facts.positions;
        geom::Box box;
        for (std::size_t i = 0; i < chosen.size(); ++i)
            if (chosen[i]) box = base::merged(box, idx.box(i));
        selection_facts_->box = box.empty() ? std::nullopt : std::optional<geom::Box>(box);
    }
    return *selection_facts_->box;
}

void Canvas::doc_changed() {
    wait_for_layer_job();  // it reads the index and the kept details, which follow the change
    // Only the selected ids need looking for: a small set, however big the drawing.
    std::unordered_set<std::string_view> missing;
    if (!all_in_drawing_order(sel, doc.entities)) missing.insert(sel.begin(), sel.end());
    if (!missing.empty())
        for (const EntityPtr& e : doc.entities)
            if (e && missing.erase(e->id) > 0 && missing.empty()) break;
    qpaths_.clear();
    ++doc_version_;
    fill_cache.reset();
    side_cache.reset();
    kerf_cache.reset();
    index_stale_ = !follow_expected_move();
    if (index_job_running_) take_index_job();  // the new index then follows from the list it holds
    if (index_in_background(doc.entities) && !follow_index()) start_index_job();
    else load_new_underlays();
    if (!missing.empty()) {
        std::unordered_set<std::string> gone;  // copied: erasing moves the strings `missing` views
        for (std::string_view id : missing) gone.emplace(id);
        std::erase_if(sel, [&](const std::string& id) { return gone.contains(id); });
        ++sel_version_;
        emit selectionChanged();
    }
    update();
}

void Canvas::load_new_underlays() {
    underlays_due_ = false;
    for (std::size_t i : index().underlays()) {
        const auto* u = doc.entities[i]->as<annotate::Underlay>();
        if (underlay_pictures.count(u->path)) continue;
        underlay_pictures.emplace(u->path, read_underlay_image(QString::fromStdString(u->path)));
    }
}

void Canvas::report(const char* where, const std::exception& e) {
    emit message(QStringLiteral("Error in the canvas (%1): %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

}  // namespace zorncad::canvas

#include "zorncad/assist/ui/cut_check_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>

#include "base/progress.h"

#include "geom/edit/join.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/boolean.h"
#include "geos/ops.h"
#include "zorncad/assist/cut_check_run.h"
#include "zorncad/assist/drawing_check.h"
#include "zorncad/assist/ui/stored_lengths.h"
#include "zorncad/cam/cut_findings.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/platform/settings.h"

namespace zorncad::assist::ui {

namespace {

const QString WARN = QStringLiteral("\u26a0  ");
// The canvas's margin around a box it zooms to, a fraction of the view.
constexpr double ZOOM_MARGIN = 0.08;
// Clear space between the window and the canvas's edges, pixels.
constexpr int EDGE_GAP = 12;

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

CutCheckDialog::CutCheckDialog(canvas::Canvas& canvas, QWidget* parent) : QDialog(parent), cv(canvas) {
    setWindowTitle(QStringLiteral("Cut Check"));
    resize(620, 480);
    auto* lay = new QVBoxLayout(this);
    platform::Settings settings;
    const double ufac = cv.ufac();
    const QString unit = qs(std::string(cv.display_unit()));
    minhole = dialogs::dspin(stored_length(settings, QStringLiteral("min_hole"), MIN_HOLE_DEFAULT) / ufac, 0, 100, 4,
                             0.01, unit);
    gaptol = dialogs::dspin(stored_length(settings, QStringLiteral("gap_tol"), GAP_TOL_DEFAULT) / ufac, 0.0001, 10, 4,
                            0.005, unit);
    plate = new QLabel;
    plate->setTextFormat(Qt::PlainText);
    plate->setToolTip(
        QStringLiteral("The plate and kerf chosen for the cut file set the min web and the other limits"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Min hole size:")));
    row->addWidget(minhole);
    row->addWidget(new QLabel(QStringLiteral("Gap tolerance:")));
    row->addWidget(gaptol);
    row->addWidget(plate);
    auto* recheck = new QPushButton(QStringLiteral("Re-check"));
    connect(recheck, &QPushButton::clicked, this, [this] { run(); });
    row->addWidget(recheck);
    lay->addLayout(row);

    connect(list, &QListView::clicked, this, [this](const QModelIndex& at) { goto_item(at); });
    connect(list, &QListView::doubleClicked, this, [this](const QModelIndex& at) { goto_item(at); });
    lay->addWidget(list, 1);

    auto* fixes = new QHBoxLayout;
    const std::pair<const char*, void (CutCheckDialog::*)()> buttons[] = {
        {"Join open ends", &CutCheckDialog::fix_join},
        {"Delete duplicates", &CutCheckDialog::fix_dups},
        {"Delete tiny bits", &CutCheckDialog::fix_tiny},
        {"Weld overlaps", &CutCheckDialog::fix_weld},
    };
    for (const auto& [text, fix] : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(text));
        connect(b, &QPushButton::clicked, this, [this, fix = fix] { (this->*fix)(); });
        fixes->addWidget(b);
    }
    lay->addLayout(fixes);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
    run();
    place_aside();
}

QListView* CutCheckDialog::make_list() {
    auto* made = new QListView(this);
    made->setModel(rows);
    made->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is one line: the list lays out hundreds of thousands of findings at once.
    made->setUniformItemSizes(true);
    return made;
}

std::vector<EntityPtr> CutCheckDialog::ents() const { return cv.doc.export_entities(); }

struct CutCheckDialog::Findings {
    CutIssues issues;
    ChosenPlate chosen;
    cam::CutFindings engine;
    std::vector<std::optional<geom::Box>> places;  // of the engine's findings, where they have one
    canvas::MarkerShapes markers;                   // the places, as the canvas paints them
    std::vector<FindingRow> lines;                  // the list's lines, one per finding
    std::optional<std::string> engine_failure;      // why the engine could not check the drawing
};

namespace {

// The polygons of g, which the canvas paints as markers: a polygon moves
// over whole: the check of a large drawing can make hundreds of thousands.
void add_markers(geos::Geometry&& g, std::vector<geos::Geometry>& markers) {
    if (g.is_null() || g.is_empty()) return;
    if (g.type() == geos::GeomType::Polygon) markers.push_back(std::move(g));
    else if (g.type() == geos::GeomType::MultiPolygon)
        for (int i = 0; i < g.num_parts(); ++i) markers.push_back(g.part(i).clone());
}

// A place at points grown by a margin is their discs: circles on the canvas
// instead of polygons. A geometry of points is read into its points here.
bool at_points(cam::CutFinding& f) {
    const auto of_points = [](const geos::GeomRef& g) {
        return g.type() == geos::GeomType::Point || g.type() == geos::GeomType::MultiPoint;
    };
    if (f.grown_by > 0.0 && !f.geom.is_null() && of_points(f.geom)) {
        for (int k = 0; k < f.geom.num_parts(); ++k) f.points.push_back(f.geom.part(k).coords().front());
        f.geom = geos::Geometry();
    }
    return !f.points.empty();
}

// The engine's findings' places, their boxes for the list and their
// polygons or discs as the canvas's markers, taken out of the findings.
void take_places(CutCheckDialog::Findings& found) {
    std::vector<geos::Geometry> polygons;
    std::vector<canvas::MarkerDisc> discs;
    for (cam::CutFinding& f : found.engine.findings) {
        if (at_points(f)) {
            const double g = f.grown_by;
            geom::Box b;
            for (const geom::Pt& p : f.points) b = base::merged(b, {p.x, p.y, p.x, p.y});
            found.places.push_back(geom::Box{b.x0 - g, b.y0 - g, b.x1 + g, b.y1 + g});
            if (g > 0.0)
                for (const geom::Pt& p : f.points) discs.push_back({p, g});
            continue;
        }
        if (f.geom.is_null() || f.geom.is_empty()) {
            found.places.push_back(std::nullopt);
            continue;
        }
        geos::Geometry place = f.grown_by > 0.0 ? geos::buffer(f.geom, f.grown_by) : std::move(f.geom);
        found.places.push_back(place.bounds());
        add_markers(std::move(place), polygons);
    }
    found.markers = canvas::marker_shapes(polygons);
    found.markers.discs = std::move(discs);
}

// The list's lines: the scan's findings by class, each naming its entity,
// then the engine's with their places, and why the engine could not check.
std::vector<FindingRow> list_lines(const CutCheckDialog::Findings& found) {
    std::vector<FindingRow> lines;
    for (const CutIssueClass& cls : CUT_ISSUE_CLASSES)
        for (const EntityPtr& e : found.issues.*cls.list)
            lines.push_back({WARN + QString::fromUtf8(cls.label.data(), qsizetype(cls.label.size())) +
                                 QStringLiteral(" \u2014 ") + qs(e->describe()) + QStringLiteral("  [layer ") +
                                 qs(e->layer) + QStringLiteral("]"),
                             qs(e->id),
                             std::nullopt});
    for (std::size_t k = 0; k < found.engine.findings.size(); ++k)
        lines.push_back({WARN + qs(found.engine.findings[k].text), QString(), found.places[k]});
    if (found.engine_failure)
        lines.push_back(plain_row(QStringLiteral("The cutting engine could not check the drawing: ") + qs(*found.engine_failure)));
    return lines;
}

}  // namespace

void CutCheckDialog::run() { check(nullptr); }

void CutCheckDialog::check(const std::function<void()>& then) {
    const double ufac = cv.ufac();
    ChosenPlate chosen;
    {
        platform::Settings settings;
        settings.setValue(QStringLiteral("min_hole"), minhole->value() * ufac);
        settings.setValue(QStringLiteral("gap_tol"), gaptol->value() * ufac);
        chosen = chosen_plate(settings);
    }
    const double min_hole = minhole->value() * ufac;
    listed_ = false;
    rows->set({plain_row(QStringLiteral("Checking the drawing\u2026"))});
    setWindowTitle(QStringLiteral("Cut Check \u2014 checking\u2026"));
    checking.start(
        QStringLiteral("Checking the drawing"),
        [this, then, min_hole, chosen, entities = cv.doc.entities, layers = cv.doc.layers,
         all = dialogs::worker_copy(ents())](base::Progress& progress) {
            auto found = std::make_shared<Findings>();
            CutCheckRun run = run_cut_check(all, layers, min_hole, chosen.thickness, chosen.kerf, &progress);
            found->issues = std::move(run.issues);
            found->engine = std::move(run.engine);
            found->engine_failure = std::move(run.engine_failure);
            found->chosen = chosen;
            progress.check();
            take_places(*found);
            progress.check();
            found->lines = list_lines(*found);
            // The lines and markers hold all the window needs of the findings:
            // freed here, not on the window's thread once it has shown them
            // (hundreds of thousands of texts and places).
            found->engine.findings.clear();
            progress.check();
            return dialogs::BackgroundJob::Apply([this, then, found, entities, layers] {
                checked_entities_ = entities;
                checked_layers_ = layers;
                show(*found);
                // A drawing changed during the check is checked again before the repair.
                if (then && listed_) then();
                else if (then) check(then);
            });
        },
        [this](const std::exception& e) {
            // The markers of an earlier check would stand for findings no longer listed.
            cv.clear_markers();
            const bool cancelled = dynamic_cast<const base::Cancelled*>(&e) != nullptr;
            rows->set({plain_row(cancelled ? QStringLiteral("Check cancelled.")
                                           : QStringLiteral("The check failed: ") + QString::fromUtf8(e.what()))});
            setWindowTitle(QStringLiteral("Cut Check"));
        });
}


void CutCheckDialog::show(Findings& found) {
    issues = std::move(found.issues);
    std::vector<FindingRow> lines = std::move(found.lines);
    const auto count = static_cast<qsizetype>(lines.size());
    if (count == 0) lines.push_back(plain_row(QStringLiteral("\u2714  No problems found \u2014 ready to cut.")));
    rows->set(std::move(lines));
    cv.set_markers(std::move(found.markers));
    const QString unit = QStringLiteral(" ") + qs(std::string(cv.display_unit()));
    const QString material = QStringLiteral("Plate ") + qs(found.chosen.thickness) + QStringLiteral(", kerf ") +
                             qs(cv.fmt(found.chosen.kerf)) + unit;
    plate->setText(found.engine_failure
                       ? material
                       : material + QStringLiteral(": min web ") + qs(cv.fmt(found.engine.min_web)) + unit);
    setWindowTitle(QStringLiteral("Cut Check \u2014 ") + QString::number(count) + QStringLiteral(" issue(s)"));
    // The findings are of the drawing as it was at the start: only that drawing is fixed by them.
    listed_ = cv.doc.entities == checked_entities_ && cv.doc.layers == checked_layers_;
    cv.update();
}

void CutCheckDialog::goto_item(const QModelIndex& at) {
    const QVariant id = at.data(ENTITY_ROLE);
    if (id.isValid()) {
        const std::string wanted = id.toString().toStdString();
        const bool present = std::any_of(cv.doc.entities.begin(), cv.doc.entities.end(),
                                         [&](const EntityPtr& e) { return e->id == wanted; });
        cv.set_selection(present ? std::vector<std::string>{wanted} : std::vector<std::string>{});
        if (const std::optional<geom::Box> b = present ? cv.doc.extents(cv.selected()) : std::nullopt)
            show_box(b->x0, b->y0, b->x1, b->y1, ZOOM_MARGIN);
        return;
    }
    const QVariantList box = at.data(PLACE_ROLE).toList();
    if (box.size() != 4) return;
    const double x0 = box[0].toDouble(), y0 = box[1].toDouble(), x1 = box[2].toDouble(), y1 = box[3].toDouble();
    const double border = 2.0 * std::max({x1 - x0, y1 - y0, 0.5});
    show_box(x0 - border, y0 - border, x1 + border, y1 + border, ZOOM_MARGIN);
}

QRectF CutCheckDialog::free_view() const {
    const QRectF whole(0, 0, cv.width(), cv.height());
    const QRect covered = frameGeometry().translated(-cv.mapToGlobal(QPoint(0, 0))) & whole.toRect();
    if (!isVisible() || covered.isEmpty()) return whole;
    const QRectF strips[] = {
        {0, 0, double(covered.left()), whole.height()},
        {double(covered.right() + 1), 0, whole.width() - covered.right() - 1, whole.height()},
        {0, 0, whole.width(), double(covered.top())},
        {0, double(covered.bottom() + 1), whole.width(), whole.height() - covered.bottom() - 1},
    };
    const QRectF* best = &whole;
    double best_area = 0;
    for (const QRectF& strip : strips) {
        if (strip.width() * strip.height() > best_area) {
            best = &strip;
            best_area = strip.width() * strip.height();
        }
    }
    return *best;
}

void CutCheckDialog::show_box(double x0, double y0, double x1, double y1, double margin) {
    const QRectF free = free_view();
    const double w = std::max(x1 - x0, 0.001);
    const double h = std::max(y1 - y0, 0.001);
    const double s = std::min(free.width() * (1 - 2 * margin) / w, free.height() * (1 - 2 * margin) / h);
    if (!(s > 0)) return;
    // The view of the whole canvas at that scale with the box's centre on the free part's centre.
    const double left = (x0 + x1) / 2 - free.center().x() / s;
    const double top = (y0 + y1) / 2 + free.center().y() / s;
    cv.zoom_box(left, top - cv.height() / s, left + cv.width() / s, top, 0.0);
}

void CutCheckDialog::place_aside() {
    if (!cv.isVisible()) return;
    // Right of the canvas's centre, where a finding lands, as far as the
    // screen (or a window reaching past it) leaves room.
    const QPoint centre = cv.mapToGlobal(QPoint(cv.width() / 2, 0));
    int right = cv.window()->frameGeometry().right();
    if (const QScreen* shown_on = cv.screen()) right = std::max(right, shown_on->availableGeometry().right());
    move(std::min(centre.x() + EDGE_GAP, right - frameGeometry().width()), centre.y() + EDGE_GAP);
}

void CutCheckDialog::fix_with(const std::function<void()>& fix) {
    const auto fix_and_check = [this, fix] {
        fix();
        run();
    };
    const bool current = listed_ && !checking.busy() && cv.doc.entities == checked_entities_ &&
                         cv.doc.layers == checked_layers_;
    if (current) fix_and_check();
    else check(fix_and_check);
}

void CutCheckDialog::fix_join() {
    fix_with([this] {
        const geom::JoinResult joined = geom::join_entities(issues.open, gaptol->value() * cv.ufac());
        if (!joined.result.empty())
            cv.doc.replace(joined.consumed, std::vector<EntityPtr>(joined.result.begin(), joined.result.end()));
    });
}

void CutCheckDialog::fix_dups() {
    fix_with([this] { cv.doc.remove(issues.dup); });
}

void CutCheckDialog::fix_tiny() {
    fix_with([this] { cv.doc.remove(issues.tiny); });
}

void CutCheckDialog::fix_weld() {
    fix_with([this] {
        if (issues.overlap.empty()) return;
        const auto welded = geom::boolean("union", issues.overlap);
        if (!welded.empty()) cv.doc.replace(issues.overlap, std::vector<EntityPtr>(welded.begin(), welded.end()));
    });
}

void CutCheckDialog::done(int r) {
    checking.cancel();
    cv.clear_markers();
    QDialog::done(r);
}

}  // namespace zorncad::assist::ui

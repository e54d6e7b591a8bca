/*
 * Offers motifs as drawn icons and turns the chosen one into entities ready to insert. A change of
 * motif or field runs refresh() directly, which makes the motif's region at the wanted height and
 * converts it either to parts or to a plate with the art cut out. The entities, the summary and
 * the preview are then replaced together, and an exception on the way empties the result instead.
 * The icons take a separate route: they are painted once, in the constructor, straight from the
 * region's rings.
 */
#include "zorncad/generators/signs/ui/clipart_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/cuttable.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/common/clipart/clipart_table.h"
#include "zorncad/generators/signs/complete_sign.h"
#include "zorncad/generators/signs/ui/current_error.h"
#include "zorncad/generators/signs/ui/piece_count.h"
#include "zorncad/generators/signs/ui/stored_fields.h"
#include "zorncad/platform/settings.h"
#include "zorncad/tolerances.h"

namespace zorncad::generators::signs::ui {
namespace {

// The row of the stencil entry in `plate`; it has to follow the order in which the constructor
// adds the entries.
constexpr int STENCIL = 1;

// The art cut out of a plate `m` larger on every side, corners rounded by
// min(m, 0.5), islands held by vertical bridges `bridge` wide.
std::vector<geom::EntityPtr> stencil(const geos::Geometry& art, double m, double bridge, const std::string& layer) {
    const base::Box b = art.bounds();
    const double k = std::min(m, 0.5);
    // Shrinking by k and growing back by k restores the straight sides but leaves the corners with
    // radius k. Art of 4 x 6 with m = 1 gives a 6 x 8 box, 5 x 7 after the shrink with k = 0.5,
    // then 6 x 8 again with rounded corners. Growing first would bring the square corners back.
    // Because k is at most m, the shrunken box never gets smaller than the art.
    const geos::Geometry plate = geos::buffer(geos::buffer(geos::box(b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m), -k), k);
    const geos::Geometry stencil_plate = geos::difference(plate, geom::cuttable_cutout(art));
    std::optional<std::vector<std::shared_ptr<geom::Poly>>> polys = bridge_islands(stencil_plate, bridge, layer);
    // Without a bridged result the plate is converted as it stands, with no bridges.
    if (!polys) polys = geom::region_to_entities(stencil_plate, layer);
    return {polys->begin(), polys->end()};
}

// Adds the outline and each hole as closed subpaths of one path. The direction of the rings does
// not matter, because the caller sets the odd-even fill rule, which leaves the holes open.
void add_rings(QPainterPath& path, const geos::GeomRef& poly) {
    auto ring = [&](const geos::GeomRef& r) {
        const std::vector<base::Pt> pts = r.coords();
        // front() is undefined on an empty list.
        if (pts.empty()) return;
        path.moveTo(pts.front().x, pts.front().y);
        for (std::size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i].x, pts[i].y);
        path.closeSubpath();
    };
    ring(poly.exterior());
    for (int i = 0; i < poly.num_holes(); ++i) ring(poly.hole(i));
}

}  // namespace

ClipartDialog::ClipartDialog(canvas::Canvas& canvas, QWidget* parent) : QDialog(parent), cv(canvas) {
    setWindowTitle(QStringLiteral("Clipart"));
    resize(940, 600);
    const platform::Settings s;

    list = new QListWidget;
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(96, 96));
    list->setGridSize(QSize(124, 128));
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    for (const common::clipart::ClipartEntry& entry : common::clipart::CLIPART) {
        const QString motif = QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
        // The item's text doubles as the key: name() reads it back and refresh() looks the motif
        // up by it, so it must stay the exact table name.
        list->addItem(new QListWidgetItem(motif_icon(motif), motif));
    }
    height = stored_length(s, cv, QStringLiteral("ca_h"), 6.0, 0.25, 10000, 3, 0.5);
    mirror = new QCheckBox(QStringLiteral("Mirror (face the other way)"));
    plate = new QComboBox;
    plate->addItems(
        {QStringLiteral("Just the art (cut it out as a part)"), QStringLiteral("Cut it out of a plate (stencil)")});
    // Only the height is remembered: these start from their defaults each time.
    margin = length_field(cv, 1.0, 0.1, 100, 3, 0.25);
    bw = length_field(cv, 0.15, 0.03, 5, 4, 0.03125);
    info = new QLabel;
    info->setWordWrap(true);
    prev = new dialogs::Preview;
    prev->setMinimumHeight(230);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Insert"));
    // Accepting needs no settling step here, since each change has already rebuilt the result
    // before its signal returns.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid_column = new QVBoxLayout;
    grid_column->addWidget(list, 1);
    auto* panel = new QWidget;
    panel->setFixedWidth(360);
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Height"), height);
    form->addRow(mirror);
    form->addRow(QStringLiteral("Use"), plate);
    form->addRow(QStringLiteral("Plate margin"), margin);
    form->addRow(QStringLiteral("Bridge width"), bw);
    form->addRow(info);
    form->addRow(prev);
    form->addRow(buttons);
    auto* top = new QHBoxLayout(this);
    top->addLayout(grid_column, 3);
    top->addWidget(panel);

    auto again = [this] { refresh(); };
    connect(list, &QListWidget::currentRowChanged, this, again);
    // The first press of a double click makes the item current, so its motif has been built by the
    // time the dialog accepts.
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    for (QDoubleSpinBox* box : {height, margin, bw}) connect(box, &QDoubleSpinBox::valueChanged, this, again);
    connect(mirror, &QCheckBox::toggled, this, again);
    connect(plate, &QComboBox::currentIndexChanged, this, again);
    // Comes after the connections on purpose: the change from no row to row 0 triggers the first
    // refresh().
    list->setCurrentRow(0);
}

std::optional<QString> ClipartDialog::name() const {
    const QListWidgetItem* item = list->currentItem();
    if (!item) return std::nullopt;
    return item->text();
}

void ClipartDialog::refresh() {
    const std::optional<QString> motif = name();
    if (!motif || motif->isEmpty()) return;
    const double u = cv.ufac();
    const std::string& layer = cv.doc.current_layer;
    const bool as_stencil = plate->currentIndex() == STENCIL;
    try {
        const geos::Geometry art =
            common::clipart::clipart_region(motif->toStdString(), height->value() * u, mirror->isChecked());
        std::vector<geom::EntityPtr> made;
        if (as_stencil) {
            made = stencil(art, margin->value() * u, bw->value() * u, layer);
        } else {
            // Here the art is the metal that stays, while in the stencil it is the opening, hence
            // a different cuttable helper in each branch.
            const auto polys = geom::region_to_entities(geom::cuttable_metal(art), layer);
            made.assign(polys.begin(), polys.end());
        }
        const int pieces = piece_count(made);
        // Measured on the art in both modes, so a 4 x 6 motif reads 4 x 6 in a stencil too,
        // without the plate's margin.
        const base::Box b = art.bounds();
        QString line = *motif + QStringLiteral(": ") + QString::fromStdString(cv.fmt(b.x1 - b.x0)) +
                       QStringLiteral(" x ") + QString::fromStdString(cv.fmt(b.y1 - b.y0)) + QStringLiteral(" ") +
                       QString::fromUtf8(cv.display_unit()) + QStringLiteral("   \u2022   ") + pieces_text(pieces);
        // Several pieces matter only for the art alone, where nothing joins them.
        if (!as_stencil && pieces > 1)
            line += QStringLiteral("  (separate pieces will fall apart \u2014 weld or use as a stencil)");
        // Replaced only after the geometry and the summary have both been made, so a failure in
        // either goes to the handler with no half-built result.
        result = std::move(made);
        info->setText(line);
        prev->set_ents(result, QString());
    } catch (...) {
        // Insert must not place the motif that was shown before.
        result.clear();
        // current_error() rethrows the active exception, so it must be called inside this handler.
        const QString message = QStringLiteral("Check the settings: ") + current_error();
        info->setText(message);
        prev->set_ents({}, message);
    }
}

void ClipartDialog::save() const {
    platform::Settings s;
    s.setValue(QStringLiteral("ca_h"), height->value() * cv.ufac());
}

QIcon ClipartDialog::motif_icon(const QString& motif) {
    QPixmap tile(96, 96);
    tile.fill(QColor(QStringLiteral("#16191f")));
    try {
        const geos::Geometry art = common::clipart::clipart_region(motif.toStdString(), 80.0);
        const base::Box b = art.bounds();
        // The tighter direction sets the scale, so the proportions are kept: 160 x 80 gives
        // min(0.5, 1) = 0.5 and a picture of 80 x 40 px. SIZE_FLOOR keeps a region without width
        // or height from dividing by zero.
        const double s = std::min(80.0 / std::max(b.x1 - b.x0, SIZE_FLOOR), 80.0 / std::max(b.y1 - b.y0, SIZE_FLOOR));
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        // Declared outside the loop so that it lives as long as `polys`, which may refer to it.
        geos::Geometry owned;
        const geos::GeomRef polys = geom::polygons_of(art, owned);
        for (int i = 0; i < polys.num_parts(); ++i) add_rings(path, polys.part(i));
        const double cx = (b.x0 + b.x1) / 2;
        const double cy = (b.y0 + b.y1) / 2;
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moves the centre of the art to pixel (48, 48) and flips y, which grows downwards in Qt.
        // For art from (0, 0) to (160, 80) at s = 0.5 the offsets are 8 and 68, so those corners
        // land on (8, 68) and (88, 28).
        painter.setTransform(QTransform(s, 0, 0, -s, 48 - s * cx, 48 + s * cy));
        painter.fillPath(path, QColor(QStringLiteral("#ffb23f")));
    } catch (...) {
        // A motif that cannot be drawn keeps the plain tile and stays choosable.
    }
    return QIcon(tile);
}

}  // namespace zorncad::generators::signs::ui

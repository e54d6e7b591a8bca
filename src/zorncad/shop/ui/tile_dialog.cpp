#include "zorncad/shop/ui/tile_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <mutex>
#include <optional>

#include "geos/dropped.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/let_go.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_worker.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/platform/settings.h"
#include "zorncad/shop/tiling.h"

namespace zorncad::shop::ui {
namespace {

// Two fields side by side in one form row.
QWidget* pair_of(QWidget* left, QWidget* right) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(left);
    layout->addWidget(right);
    return row;
}

}  // namespace

// One work runs at a time; the lock keeps the read design whole for the next.
struct TileDialog::ReadDesign {
    explicit ReadDesign(std::vector<geom::EntityPtr> copies) : ents(std::move(copies)) {}

    const TileDesign& get() {
        const std::lock_guard hold(lock);
        if (!read) read = read_tile_design(ents);  // a cancel leaves it to the next work
        return *read;
    }

    const std::vector<geom::EntityPtr> ents;
    std::mutex lock;
    std::optional<TileDesign> read;
};

TileDialog::TileDialog(canvas::Canvas& canvas, std::vector<geom::EntityPtr> design, QWidget* parent)
    : QDialog(parent), cv(canvas), ents(std::move(design)),
      design_(std::make_shared<ReadDesign>(dialogs::worker_copy(ents))) {
    setWindowTitle(QStringLiteral("Split for the Table (Tiling)"));
    resize(980, 560);
    const platform::TileChoices stored = platform::tile_choices(platform::Settings());
    // Ranges in inches, converted with the values: a millimetre drawing keeps
    // the inch defaults instead of clamping them to the same numbers in mm.
    mw = dialogs::length_field(cv, stored.max_w, 2, 10000, 2, 1);
    mh = dialogs::length_field(cv, stored.max_h, 2, 10000, 2, 1);
    splice = new QCheckBox(QStringLiteral("Splice plates across each seam (bolt together)"));
    splice->setChecked(stored.splice);
    sw = dialogs::length_field(cv, stored.splice_w, 0.5, 50, 3, 0.25);
    bd = dialogs::length_field(cv, stored.bolt_d, 0.05, 5, 4, 0.0625);
    bs = dialogs::length_field(cv, stored.bolt_space, 0.5, 100, 3, 0.5);
    gap = dialogs::length_field(cv, stored.gap, 0.1, 50, 3, 0.25);
    keep = new QCheckBox(QStringLiteral("Keep the original (put pieces beside it)"));
    info = new QLabel;
    info->setWordWrap(true);

    auto* left = new QWidget;
    left->setFixedWidth(400);
    auto* form = new QFormLayout(left);
    form->addRow(QStringLiteral("Largest piece W x H"), pair_of(mw, mh));
    form->addRow(new QLabel(QStringLiteral("4' x 8' bed: 46 x 94 leaves room to clamp.")));
    form->addRow(splice);
    form->addRow(QStringLiteral("Splice plate width"), sw);
    form->addRow(QStringLiteral("Bolt hole dia / spacing"), pair_of(bd, bs));
    form->addRow(QStringLiteral("Gap between pieces"), gap);
    form->addRow(keep);
    form->addRow(info);

    prev = new dialogs::Preview;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* split = buttons->button(QDialogButtonBox::Ok);
    split->setText(QStringLiteral("Split"));
    worker_ = new dialogs::PreviewWorker(*this, *split, *info,
                                         [this](const std::exception& e) { info->setText(QString::fromUtf8(e.what())); },
                                         QStringLiteral("Working out the pieces\u2026"));
    connect(worker_, &dialogs::PreviewWorker::shown, this, &TileDialog::refreshed);
    connect(buttons, &QDialogButtonBox::accepted, this, &TileDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* right = new QVBoxLayout;
    right->addWidget(prev, 1);
    right->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addLayout(right, 1);

    for (QDoubleSpinBox* field : {mw, mh, sw, bd, bs, gap})
        connect(field, &QDoubleSpinBox::valueChanged, this, &TileDialog::refresh);
    connect(splice, &QCheckBox::toggled, this, &TileDialog::refresh);
    refresh();
}

TileDialog::~TileDialog() {
    dialogs::let_go_on_worker(std::move(design_));
}

void TileDialog::refresh() {
    const double u = cv.ufac();
    TileOptions options;
    options.gap = gap->value() * u;
    options.splice = splice->isChecked();
    options.splice_w = sw->value() * u;
    options.bolt_d = bd->value() * u;
    options.bolt_space = bs->value() * u;
    options.layer = cv.doc.current_layer;
    worker_->run([this, design = design_, max_w = mw->value() * u, max_h = mh->value() * u,
                  options = std::move(options), size = prev->size(), ratio = prev->devicePixelRatioF()] {
        auto result = std::make_shared<Tiling>(tile_design(design->get(), max_w, max_h, options));
        const geos::LetGoIfCancelled let_go_pieces(result);  // a cancel while drawing
        // Drawn here: the pieces of a large design hold the GUI thread for over half a second.
        std::vector<geom::EntityPtr> shown = result->tiles;
        shown.insert(shown.end(), result->splices.begin(), result->splices.end());
        QImage ahead = dialogs::preview_picture(shown, size, ratio);
        return dialogs::PreviewWorker::Show(
            [this, result, ahead = std::move(ahead)] { show_result(*result, ahead); });
    });
}

bool TileDialog::busy() const { return worker_->busy(); }

void TileDialog::settle() { worker_->settle(); }

void TileDialog::accept() {
    settle();
    QDialog::accept();
}

void TileDialog::show_result(Tiling& result, QImage ahead) {
    tiles = std::move(result.tiles);
    splices = std::move(result.splices);
    if (const std::optional<TileInfo>& t = result.info) {
        const auto fmt = [&](double v) { return QString::fromStdString(cv.fmt(v)); };
        QString text = QStringLiteral("%1 x %2 = %3 pieces, each up to %4 x %5 %6")
                           .arg(t->cols)
                           .arg(t->rows)
                           .arg(t->cols * t->rows)
                           .arg(fmt(t->tile_w), fmt(t->tile_h), QString::fromStdString(cv.doc.units));
        if (splice->isChecked())
            text += QStringLiteral("   \u2022   %1 splice plates, %2 bolts").arg(t->splices).arg(t->bolts);
        info->setText(text);
    } else {
        info->clear();
    }
    std::vector<geom::EntityPtr> shown = tiles;
    shown.insert(shown.end(), splices.begin(), splices.end());
    prev->set_ents(std::move(shown), QString(), std::move(ahead));
}

void TileDialog::save() const {
    const double u = cv.ufac();
    platform::Settings settings;
    platform::set_tile_choices(settings, {mw->value() * u, mh->value() * u, splice->isChecked(), sw->value() * u,
                                          bd->value() * u, bs->value() * u, gap->value() * u});
}

}  // namespace zorncad::shop::ui

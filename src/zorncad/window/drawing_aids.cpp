// The drawing-aid and view switches: each action's slot sets its canvas field.
#include <QAction>

#include "zorncad/platform/settings.h"
#include "zorncad/window/main_window.h"

namespace zorncad::window {

// Read from the settings at each call, so a changed step applies to the next nudge.
double MainWindow::nudge_step() {
    return platform::stored_number(settings, QStringLiteral("nudge"), platform::NUDGE_DEFAULT);
}

void MainWindow::toggle_osnap(bool on) { canvas->osnap = on; }
void MainWindow::toggle_ortho(bool on) { canvas->ortho = on; }
void MainWindow::toggle_gridsnap(bool on) { canvas->grid_snap = on; }

void MainWindow::toggle_grid(bool on) {
    canvas->grid_on = on;
    canvas->update();
}

void MainWindow::toggle_sheet(bool on) {
    canvas->show_sheet = on;
    canvas->update();
}

void MainWindow::toggle_dims(bool on) {
    canvas->show_dims = on;
    canvas->update();
}

void MainWindow::toggle_cut_colors(bool on) {
    canvas->show_cut_colors = on;
    canvas->update();
}

// Switching polar on switches ortho off. Switching polar off leaves ortho as it is.
void MainWindow::toggle_polar(bool on) {
    canvas->polar = on;
    if (on && canvas->ortho) {
        // setChecked runs no slot: set the canvas field here as well.
        actions_by_id.at(actions::ActionId::Ortho)->setChecked(false);
        canvas->ortho = false;
    }
}

// The cache is dropped before the repaint is requested, so the next paint cannot reuse fills from
// an earlier state.
void MainWindow::toggle_fill(bool on) {
    canvas->fill_preview = on;
    canvas->fill_cache.reset();
    canvas->update();
}

// The width is read from the settings at each switch, which is how a value stored by set_kerf
// reaches the canvas.
void MainWindow::toggle_kerf(bool on) {
    canvas->kerf_w = platform::kerf_width(settings);
    canvas->kerf_preview = on;
    canvas->kerf_cache.reset();
    canvas->update();
}

// Stored widths are the shown ones times ufac, so limits are divided by it. With a ufac of 25.4, a
// stored limit of 50.8 shows as 2.
std::pair<double, double> MainWindow::kerf_limits() const {
    const double u = canvas->ufac();
    return {platform::KERF_MIN / u, platform::KERF_MAX / u};
}

void MainWindow::set_kerf() {
    const double u = canvas->ufac();
    const auto [lo, hi] = kerf_limits();
    const std::optional<double> value = prompter.get_double(
        QStringLiteral("Kerf width"),
        QStringLiteral("Torch kerf width (") + QString::fromStdString(doc.units) + QStringLiteral("):"),
        platform::kerf_width(settings) / u, lo, hi, 4);
    if (!value) return;
    platform::set_kerf_width(settings, *value * u);
    // Must follow the store above, because toggle_kerf reads the width back from the settings. It
    // is called directly since setChecked on the next line only moves the check mark.
    toggle_kerf(true);
    actions_by_id.at(actions::ActionId::KerfPreview)->setChecked(true);
}

}  // namespace zorncad::window

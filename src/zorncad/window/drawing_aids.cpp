// The drawing-aid and view switches: each action's slot sets its canvas field.
#include <QAction>

#include "base/errors.h"
#include "base/numbers.h"
#include "zorncad/window/main_window.h"

namespace zorncad::window {

namespace {

constexpr double KERF_DEFAULT = 0.06;    // inches
constexpr double NUDGE_DEFAULT = 0.0625;  // inches
constexpr double KERF_MIN_IN = 0.001;
constexpr double KERF_MAX_IN = 1.0;

// A stored number; ValueError naming the key when it does not read as one.
double stored_number(const QSettings& settings, const QString& key, double fallback) {
    const QVariant v = settings.value(key);
    if (!v.isValid()) return fallback;
    const std::string text = v.toString().trimmed().toStdString();
    if (const std::optional<double> d = base::try_parse_float(text)) return *d;
    throw base::ValueError("Setting '" + key.toStdString() + "' is not a number: '" + text + "'");
}

}  // namespace

double MainWindow::nudge_step() { return stored_number(settings, QStringLiteral("nudge"), NUDGE_DEFAULT); }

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

void MainWindow::toggle_polar(bool on) {
    canvas->polar = on;
    if (on && canvas->ortho) {
        // setChecked runs no slot: set the canvas field here as well.
        actions_by_name.at(QStringLiteral("Ortho"))->setChecked(false);
        canvas->ortho = false;
    }
}

void MainWindow::toggle_fill(bool on) {
    canvas->fill_preview = on;
    canvas->_fill_cache.reset();
    canvas->update();
}

void MainWindow::toggle_kerf(bool on) {
    canvas->kerf_w = stored_number(settings, QStringLiteral("kerf"), KERF_DEFAULT);
    canvas->kerf_preview = on;
    canvas->_kerf_cache.reset();
    canvas->update();
}

std::pair<double, double> MainWindow::kerf_limits() const {
    const double u = canvas->ufac();
    return {KERF_MIN_IN / u, KERF_MAX_IN / u};
}

void MainWindow::set_kerf() {
    const double u = canvas->ufac();
    const auto [lo, hi] = kerf_limits();
    const std::optional<double> value = prompter.get_double(
        QStringLiteral("Kerf width"),
        QStringLiteral("Torch kerf width (") + QString::fromStdString(doc.units) + QStringLiteral("):"),
        stored_number(settings, QStringLiteral("kerf"), KERF_DEFAULT) / u, lo, hi, 4);
    if (!value) return;
    settings.setValue(QStringLiteral("kerf"), *value * u);
    toggle_kerf(true);
    actions_by_name.at(QStringLiteral("Kerf Preview"))->setChecked(true);
}

}  // namespace zorncad::window

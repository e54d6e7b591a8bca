#pragma once
// The quote dialog: prices the drawing (or the selection) for a customer as
// the form changes, remembers the pricing choices, edits the company block
// and saves a one-page quote PDF.
#include <QDialog>
#include <optional>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/generators/parts/part_info.h"
#include "zorncad/shop/quote_lines.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Preview;
class Prompter;
}  // namespace zorncad::dialogs

namespace zorncad::shop::ui {

class QuoteDialog : public QDialog {
    Q_OBJECT

public:
    // `ents` without annotations are priced; `info` is their measurement
    // (generators::parts::part_info), which must have extents (the opening
    // command checks). Runs refresh once.
    QuoteDialog(canvas::Canvas& cv, const std::vector<geom::EntityPtr>& ents, generators::parts::PartInfo info,
                const QString& name, dialogs::Prompter& prompter, QWidget* parent = nullptr);

    canvas::Canvas& cv;
    std::vector<geom::EntityPtr> ents;  // priced, annotations left out
    generators::parts::PartInfo info;   // measured once
    std::optional<Quote> q;             // the latest refresh's result

    QLineEdit* customer = nullptr;
    QLineEdit* job = nullptr;
    QSpinBox* qty = nullptr;
    QComboBox* mat = nullptr;
    QComboBox* thk = nullptr;
    QDoubleSpinBox *ipm = nullptr, *pierce_s = nullptr, *rate = nullptr, *pierce_cost = nullptr, *steel = nullptr,
                   *scrap = nullptr, *coat = nullptr, *design = nullptr, *setup = nullptr, *markup = nullptr,
                   *tax = nullptr;
    QSpinBox* sides = nullptr;
    QSpinBox* coats = nullptr;
    QCheckBox* show_steel = nullptr;
    QPlainTextEdit* notes = nullptr;
    dialogs::Preview* prev = nullptr;
    QLabel* out = nullptr;

    // Prices the form, shows the items and stores the pricing choices.
    void refresh();
    // The line items of `q` and the form.
    std::vector<LineItem> lines() const;
    // The company block editor; stores the five keys when confirmed.
    void company_info();
    // Asks for a path and writes the quote PDF; on success remembers the
    // customer and notes and opens the file, on failure shows the error.
    void save_pdf();

private:
    QDoubleSpinBox* money(const char* key, double val, double step, const QString& suffix = QStringLiteral("$"));
    QWidget* build_form();

    dialogs::Prompter& prompter_;
};

}  // namespace zorncad::shop::ui

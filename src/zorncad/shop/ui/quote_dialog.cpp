/*
 * Turns a measured selection and a form of rates into a price and a PDF. Each change of a rate,
 * quantity or material runs refresh(), which gathers the controls into one set of rates, lets
 * quote_numbers() compute `q` and shows the lines made from it. `q` has no value until the first
 * refresh(), and lines() and save_pdf() read it without a check, so the constructor ends with that
 * call. The rates are stored on each change, customer and notes only once a PDF is written.
 */
#include "zorncad/shop/ui/quote_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "zorncad/annotate/annotation_reader.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/form_scroll.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/dialogs/side_by_side.h"
#include "zorncad/platform/settings.h"
#include "zorncad/shop/company.h"
#include "zorncad/shop/quote_pdf.h"
#include "zorncad/shop/ui/company_dialog.h"
#include "zorncad/shop/ui/shop_form.h"

namespace zorncad::shop::ui {
namespace {

// Fills the notes field until a saved quote has stored notes of its own.
const QString DEFAULT_NOTES = QStringLiteral("Quote good for 30 days. Powder coat color of your choice.");

// Drops annotations from what the preview and the PDF draw and keeps the order of the rest. The
// measurement is passed in separately and is not affected.
std::vector<geom::EntityPtr> without_annotations(const std::vector<geom::EntityPtr>& ents) {
    std::vector<geom::EntityPtr> kept;
    for (const geom::EntityPtr& e : ents)
        if (!annotate::is_annotation(e.get())) kept.push_back(e);
    return kept;
}

QSpinBox* whole_box(int lo, int hi, int value) {
    auto* box = new QSpinBox;
    // The range is set first because setValue() clamps to the current one, 0 to 99 by default: 150
    // would become 99. It also pulls a stored value into range, so 7 sides becomes 2.
    box->setRange(lo, hi);
    box->setValue(value);
    return box;
}

double table_value(const auto& table, const QString& name) {
    for (const auto& [key, value] : table)
        if (QString::fromUtf8(key.data(), qsizetype(key.size())) == name) return value;
    return table[0].second;  // unreachable: the boxes hold the tables' own names
}

}  // namespace

QuoteDialog::QuoteDialog(canvas::Canvas& canvas, const std::vector<geom::EntityPtr>& priced,
                         generators::parts::PartInfo measured, const QString& name,
                         dialogs::Prompter& prompter, QWidget* parent)
    : QDialog(parent), cv(canvas), ents(without_annotations(priced)), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Quote"));
    resize(1040, 700);
    info = std::move(measured);
    // build_form() puts `job` into a row, so it has to exist by then.
    job = new QLineEdit(name);
    QWidget* form = build_form();

    prev = new dialogs::Preview;
    prev->setMinimumHeight(220);
    out = monospace_label();
    auto* company_button = new QPushButton(QStringLiteral("Company info\u2026"));
    auto* save_button = new QPushButton(QStringLiteral("Save quote PDF\u2026"));
    save_button->setDefault(true);
    auto* close_button = new QPushButton(QStringLiteral("Close"));
    connect(company_button, &QPushButton::clicked, this, &QuoteDialog::company_info);
    connect(save_button, &QPushButton::clicked, this, &QuoteDialog::save_pdf);
    connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(company_button);
    buttons->addStretch();
    buttons->addWidget(save_button);
    buttons->addWidget(close_button);
    auto* right = new QVBoxLayout;
    right->addWidget(prev, 1);
    right->addWidget(out);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(dialogs::form_scroll(form));
    top->addLayout(right, 1);
    // Set once: the rates change the price, not the geometry.
    prev->set_ents(ents);
    refresh();
}

// Restores the box from "q_" plus `key`, so "ipm" reads "q_ipm", with `val` as the fallback.
// refresh() stores the boxes from its own list, so a new box needs an entry there too or its value
// is not remembered. The signal is connected after the value is set, as refresh() would otherwise
// run before the other controls exist.
QDoubleSpinBox* QuoteDialog::money(const char* key, double val, double step, const QString& suffix) {
    const platform::Settings s;
    QDoubleSpinBox* box = dialogs::dspin(platform::stored_float(s, QStringLiteral("q_") + QLatin1String(key), val), 0,
                                         1000000.0, 2, step, suffix);
    connect(box, &QDoubleSpinBox::valueChanged, this, &QuoteDialog::refresh);
    return box;
}

QWidget* QuoteDialog::build_form() {
    const platform::Settings s;
    customer = new QLineEdit(s.value(QStringLiteral("q_customer"), QString()).toString());
    customer->setPlaceholderText(QStringLiteral("Customer name / company"));
    // Starts at 1 each time; refresh() does not store the quantity.
    qty = whole_box(1, 100000, 1);
    mat = material_box(s, QStringLiteral("q_mat"), QStringLiteral("Mild steel"));
    thk = gauge_box(s, QStringLiteral("q_thk"), QStringLiteral("10GA"));
    ipm = money("ipm", 90, 5, QStringLiteral("IPM"));
    pierce_s = money("pierce_s", 0.5, 0.1, QStringLiteral("s"));
    rate = money("rate", 85, 5, QStringLiteral("$/hr"));
    pierce_cost = money("pierce_cost", 0.05, 0.01, QStringLiteral("$/pierce"));
    steel = money("steel", 0.75, 0.05, QStringLiteral("$/lb"));
    scrap = money("scrap", 15, 1, QStringLiteral("% scrap"));
    coat = money("coat", 4.5, 0.25, QStringLiteral("$/sq ft"));
    sides = whole_box(0, 2, platform::stored_int(s, QStringLiteral("q_sides"), 2));
    coats = whole_box(0, 5, platform::stored_int(s, QStringLiteral("q_coats"), 1));
    design = money("design", 0, 5);
    setup = money("setup", 15, 5);
    markup = money("markup", 20, 1, QStringLiteral("%"));
    tax = money("tax", 0, 0.1, QStringLiteral("%"));
    show_steel = new QCheckBox(QStringLiteral("Show steel as its own line (off = built into the part price)"));
    show_steel->setChecked(platform::stored_flag(s, QStringLiteral("q_showsteel"), false));
    notes = new QPlainTextEdit(s.value(QStringLiteral("q_notes"), DEFAULT_NOTES).toString());
    notes->setFixedHeight(60);

    auto* widget = new QWidget;
    auto* form = new QFormLayout(widget);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Customer"), customer);
    form->addRow(QStringLiteral("Job"), job);
    form->addRow(QStringLiteral("Quantity"), qty);
    form->addRow(QStringLiteral("Material / thickness"), dialogs::side_by_side(mat, thk));
    form->addRow(QStringLiteral("Cut speed / pierce delay"), dialogs::side_by_side(ipm, pierce_s));
    form->addRow(QStringLiteral("Machine rate / per pierce"), dialogs::side_by_side(rate, pierce_cost));
    form->addRow(QStringLiteral("Steel cost / scrap"), dialogs::side_by_side(steel, scrap));
    form->addRow(QStringLiteral("Powder coat"), coat);
    form->addRow(QStringLiteral("Sides / coats"), dialogs::side_by_side(sides, coats));
    form->addRow(QStringLiteral("Design fee / setup"), dialogs::side_by_side(design, setup));
    form->addRow(QStringLiteral("Markup / tax"), dialogs::side_by_side(markup, tax));
    form->addRow(show_steel);
    form->addRow(QStringLiteral("Notes"), notes);

    // Connected at the end, with all boxes made and filled, so that building the form does not
    // start refresh().
    for (QSpinBox* box : {qty, sides, coats}) connect(box, &QSpinBox::valueChanged, this, &QuoteDialog::refresh);
    for (QComboBox* box : {mat, thk}) connect(box, &QComboBox::currentIndexChanged, this, &QuoteDialog::refresh);
    connect(show_steel, &QCheckBox::toggled, this, &QuoteDialog::refresh);
    return widget;
}

void QuoteDialog::refresh() {
    QuoteRates r;
    // The combo boxes give only names; the tables turn them into the thickness and density that
    // the calculation needs.
    r.thickness_in = table_value(generators::parts::GAUGES, thk->currentText());
    r.density = table_value(generators::parts::MATERIALS, mat->currentText());
    r.ipm = ipm->value();
    r.pierce_s = pierce_s->value();
    r.rate_hr = rate->value();
    r.pierce_cost = pierce_cost->value();
    r.steel_per_lb = steel->value();
    r.scrap_pct = scrap->value();
    r.coat_per_sqft = coat->value();
    r.coat_sides = sides->value();
    r.coats = coats->value();
    r.qty = qty->value();
    r.design_fee = design->value();
    r.setup_fee = setup->value();
    r.markup_pct = markup->value();
    r.tax_pct = tax->value();
    // `q` must be set before the next line, since lines() reads it.
    q = quote_numbers(info, r);
    out->setText(QString::fromStdString(quote_text(*q, lines())));

    platform::Settings s;
    // These keys must match the ones money() builds from its argument.
    const std::pair<const char*, QDoubleSpinBox*> fields[] = {
        {"q_ipm", ipm},     {"q_pierce_s", pierce_s}, {"q_rate", rate}, {"q_pierce_cost", pierce_cost},
        {"q_steel", steel}, {"q_scrap", scrap},       {"q_coat", coat}, {"q_design", design},
        {"q_setup", setup}, {"q_markup", markup},     {"q_tax", tax}};
    for (const auto& [key, box] : fields) s.setValue(QLatin1String(key), box->value());
    s.setValue(QStringLiteral("q_sides"), sides->value());
    s.setValue(QStringLiteral("q_coats"), coats->value());
    s.setValue(QStringLiteral("q_mat"), mat->currentText());
    s.setValue(QStringLiteral("q_thk"), thk->currentText());
    s.setValue(QStringLiteral("q_showsteel"), platform::bool_text(show_steel->isChecked()));
}

// Serves both the text on screen and the PDF, so the two show the same lines. The values fill
// QuoteChoices by position, and the neighbours markup and tax are both plain numbers: swapping
// them would compile and give wrong percentages.
std::vector<LineItem> QuoteDialog::lines() const {
    const QuoteChoices choices{mat->currentText().toStdString(),
                               thk->currentText().toStdString(),
                               sides->value(),
                               markup->value(),
                               tax->value(),
                               show_steel->isChecked()};
    return quote_lines(*q, choices);
}

void QuoteDialog::company_info() {
    platform::Settings s;
    CompanyDialog editor(read_company(s), this);
    // Nothing is stored unless the editor is accepted. The quote text needs no refresh, as company
    // data goes only into the PDF, where save_pdf() reads it anew.
    if (prompter_.run_dialog(editor)) store_company(s, editor.values());
}

void QuoteDialog::save_pdf() {
    // Taken once, so the file name and the sheet carry the same number although time passes during
    // the file question.
    const QString number = quote_number(QDateTime::currentDateTime());
    QString job_part = job->text().trimmed();
    if (job_part.isEmpty()) job_part = QStringLiteral("quote");
    // A slash would be read as a folder: "Gate 3/4" becomes "Gate 3-4" in the file name, while the
    // sheet keeps the text as typed.
    job_part.replace(QLatin1Char('/'), QLatin1Char('-'));
    platform::Settings s;
    const QString name = number + QLatin1Char(' ') + job_part + QStringLiteral(".pdf");
    const QString dir = s.value(QStringLiteral("last_dir"), QString()).toString();
    QString path = prompter_.save_file(QStringLiteral("Save quote"), dir.isEmpty() ? name : QDir(dir).filePath(name),
                                       QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    // Case is ignored: "a.PDF" stays, "a" becomes "a.pdf" and "a.v2" becomes "a.v2.pdf".
    if (!path.toLower().endsWith(QStringLiteral(".pdf"))) path += QStringLiteral(".pdf");
    try {
        QuoteSheet sheet;
        sheet.number = number.toStdString();
        sheet.co = read_company(s);
        sheet.customer = customer->text().toStdString();
        sheet.job = job->text().toStdString();
        sheet.lines = lines();
        // No new calculation: each control that affects the price has run refresh() on its last
        // change, so `q` is current.
        sheet.total = q->total;
        sheet.notes = notes->toPlainText().toStdString();
        sheet.extents = info.extents;
        // Looks at the entities left without annotations, while the extents come from the
        // measurement.
        sheet.has_entities = !ents.empty();
        sheet.fmt = [this](double v) { return cv.fmt(v); };
        sheet.units = cv.doc.units;
        sheet.date = QDate::currentDate();
        write_quote_pdf(path, sheet, ents);
    } catch (const std::exception& e) {
        prompter_.critical(QStringLiteral("Quote"), QString::fromStdString(e.what()));
        return;
    }
    // Reached only after the PDF is written, so a cancelled or failed save leaves the last
    // customer and notes in the settings.
    s.setValue(QStringLiteral("q_customer"), customer->text());
    s.setValue(QStringLiteral("q_notes"), notes->toPlainText());
    prompter_.open_file_externally(path);
}

}  // namespace zorncad::shop::ui

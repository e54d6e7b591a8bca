/*
 * Builds the form for a cut's lead override and turns its widgets into a JSON record. The
 * constructor fills the widgets from the stored override where it has a value, else from the
 * planned cut's measured lengths. From then on sync() follows the mode box and greys out what the
 * mode does not use. ok() and reset() set result_ before they accept, so a cancelled run leaves it
 * empty.
 */
#include "torvex/ui/lead_edit_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <numbers>
#include <nlohmann/json.hpp>

#include "base/numbers.h"

namespace torvex::ui {
namespace {

// The size is passed along because a string_view need not end in a null byte.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The number under key, 0 when it is absent, null or not a number.
double number_at(const leads::Override& d, const char* key) {
    const auto it = d.find(key);
    // The type test has to come before get<double>(), which throws on a string or null.
    return it != d.end() && it->is_number() ? it->get<double>() : 0.0;
}

QDoubleSpinBox* length_box(double v) {
    auto* box = new QDoubleSpinBox;
    box->setDecimals(3);
    // Decimals and range go in before the value, since setValue() rounds and clamps to those in
    // force: 2.5 shows as 2.000, and at Qt's default of 2 decimals 0.125 would lose its third.
    box->setRange(0.0, 2.0);
    box->setSingleStep(0.01);
    box->setSuffix(QStringLiteral(" in"));
    box->setValue(v);
    box->setMinimumHeight(28);
    return box;
}

// Who picked a planned cut's lead, as the status line names them.
QString source_word(const std::string& source) {
    if (source == "ai") return QStringLiteral("AI");
    if (source == "manual") return QStringLiteral("you");
    if (source == "arvix") return QStringLiteral("Arvix AI");
    return QStringLiteral("your lead settings");
}

bool has_entry(const leads::Override& d) {
    const auto it = d.find("entry_rel");
    // A null or an empty array under the key counts as no entry, the same as a missing key.
    return it != d.end() && !it->is_null() && !it->empty();
}

}  // namespace

std::pair<double, double> current_lengths(const toolpaths::CutPath* path) {
    if (path == nullptr) return {0.15, 0.06};
    double lead_in = toolpaths::polyline_length(path->lead_in);
    // The arc is taken as a quarter turn, pi / 2 times its radius long, so a path of 0.236 gives
    // 0.236 / 1.571 = 0.150 as the radius.
    if (path->lead_type == "arc") lead_in /= std::numbers::pi / 2;
    lead_in = base::py_round(lead_in, 3);
    // Zero is tested after rounding, so a lead-in of 0.0004 also becomes 0.15; a lead-out of zero
    // stays 0.
    return {lead_in == 0.0 ? 0.15 : lead_in, base::py_round(toolpaths::polyline_length(path->lead_out), 3)};
}

LeadEditDialog::LeadEditDialog(QWidget* parent, const QString& title, bool is_hole,
                               const toolpaths::CutPath* current_path, const leads::Override& override,
                               std::optional<base::Pt> clicked, std::optional<double> max_hole_lead)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Lead-in / Lead-out - ") + title);
    // Anything but an object, such as the default null, becomes an empty object, so the lookups
    // below find no keys.
    const leads::Override ov = override.is_object() ? override : leads::Override::object();
    auto* layout = new QVBoxLayout(this);
    auto* kind = new QLabel(is_hole ? QStringLiteral("Inside cut (hole)") : QStringLiteral("Outside cut (part edge)"));
    QFont bold = kind->font();
    bold.setBold(true);
    kind->setFont(bold);
    layout->addWidget(kind);

    if (current_path != nullptr) {
        // The lead's type, source and reason are the engine's words: shown as
        // plain text, never as markup.
        auto* status = new QLabel(QStringLiteral("Now: ") + qs(current_path->lead_type) +
                                  QStringLiteral(" lead, picked by ") + source_word(current_path->lead_source) +
                                  QStringLiteral(".\n") + qs(current_path->lead_reason));
        status->setTextFormat(Qt::PlainText);
        status->setWordWrap(true);
        status->setStyleSheet(QStringLiteral("color:#9fb3c8"));
        layout->addWidget(status);
    }

    auto* form = new QFormLayout;
    layout->addLayout(form);
    mode = new QComboBox;
    // On a const object operator[] needs the key to exist, hence contains() first. A mode that is
    // not a string counts as auto.
    const std::string wanted = ov.contains("mode") && ov["mode"].is_string() ? ov["mode"].get<std::string>() : "auto";
    for (const ModeLabel& row : MODE_LABELS) {
        // A stored "center" on an outside cut matches no row here, so the box stays on its first
        // item, Auto.
        if (row.value == "center" && !is_hole) continue;
        mode->addItem(qs(row.label), qs(row.value));
        // The new item's index is taken from the box, not from MODE_LABELS: without the center
        // row, "none" is item 3, not 4.
        if (row.value == wanted) mode->setCurrentIndex(mode->count() - 1);
    }
    const auto [measured_in, measured_out] = current_lengths(current_path);
    // A stored length wins over the measured one. A key that is there but holds no number gives 0,
    // not the measured length.
    lin = length_box(ov.contains("lin") ? number_at(ov, "lin") : measured_in);
    lout = length_box(ov.contains("lout") ? number_at(ov, "lout") : measured_out);
    angle = new QDoubleSpinBox;
    angle->setRange(-89.0, 89.0);
    angle->setDecimals(1);
    angle->setSuffix(QStringLiteral(" deg"));
    angle->setValue(number_at(ov, "angle"));
    form->addRow(QStringLiteral("Lead"), mode);
    form->addRow(QStringLiteral("Lead-in"), lin);
    form->addRow(QStringLiteral("Lead-out"), lout);
    form->addRow(QStringLiteral("Straight angle"), angle);

    if (is_hole && max_hole_lead && *max_hole_lead != 0.0) {
        auto* note = new QLabel(QStringLiteral("Hole leads are kept inside the hole (max about ") +
                                QString::fromStdString(base::format_fixed(*max_hole_lead, 3)) +
                                QStringLiteral("\" here)."));
        note->setStyleSheet(QStringLiteral("color:#9aa4b2"));
        form->addRow(QString(), note);
    }

    const bool earlier = has_entry(ov);
    here = new QCheckBox(QStringLiteral("Enter the cut where I clicked"));
    keep_entry = new QCheckBox(QStringLiteral("Keep my earlier entry point"));
    form->addRow(QString(), here);
    form->addRow(QString(), keep_entry);
    // Shown or hidden once they have a parent, so neither becomes a window of its own.
    here->setVisible(clicked.has_value());
    // With only a click this box starts ticked, with only an earlier entry the other does, and
    // with both neither is.
    here->setChecked(clicked.has_value() && !earlier);
    keep_entry->setVisible(earlier);
    keep_entry->setChecked(earlier && !clicked);

    // Connected after the mode box is filled, so adding items does not run sync(); the direct call
    // below sets the first state.
    connect(mode, &QComboBox::currentIndexChanged, this, [this] { sync(); });
    sync();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* to_ai = buttons->addButton(QStringLiteral("Reset to AI"), QDialogButtonBox::ResetRole);
    connect(to_ai, &QPushButton::clicked, this, [this] { reset(); });
    // Goes through ok(), not straight to accept(), or result_ would stay empty.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::string LeadEditDialog::selected_mode() const { return mode->currentData().toString().toStdString(); }

void LeadEditDialog::sync() {
    const std::string m = selected_mode();
    // The other modes use neither length. A disabled box keeps its number, so going from arc to
    // none and back loses nothing.
    const bool lengths = m == "arc" || m == "straight";
    lin->setEnabled(lengths);
    lout->setEnabled(lengths);
    angle->setEnabled(m == "straight");
}

void LeadEditDialog::ok() {
    const std::string m = selected_mode();
    leads::Override record = leads::Override::object();
    record["mode"] = m;
    record["source"] = "manual";
    // isVisibleTo: the dialog itself may not be on screen yet.
    record["use_click"] = here->isVisibleTo(this) && here->isChecked();
    record["keep_entry"] = keep_entry->isVisibleTo(this) && keep_entry->isChecked();
    // Keys the mode does not use are left out, so a greyed-out number never gets into the record.
    if (m == "arc" || m == "straight") {
        record["lin"] = lin->value();
        record["lout"] = lout->value();
    }
    if (m == "straight") record["angle"] = angle->value();
    // Set before accept(), which emits the dialog's signals: a slot may already read
    // result_value().
    result_ = std::move(record);
    accept();
}

void LeadEditDialog::reset() {
    result_ = leads::Override{{"reset", true}};
    accept();
}

}  // namespace torvex::ui

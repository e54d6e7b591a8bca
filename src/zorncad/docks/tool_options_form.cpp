/*
 * Turns the option rows of the canvas's running tool into a form of Qt fields.
 * refresh_tool_options empties the form, then has field_for read each row's stored value and pick
 * a builder by the row's kind. A builder that shows a value sets it before connecting its signal,
 * so filling the form writes nothing back. Later changes by the user go through the connected
 * lambda to the tool, by way of store or quick. The lambdas hold the tool weakly and the canvas by
 * reference, so the canvas must outlive the fields.
 */
#include "zorncad/docks/tool_options_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <nlohmann/json.hpp>

#include "zorncad/canvas/canvas.h"
#include "zorncad/tools/option_row.h"
#include "zorncad/tools/tool.h"

namespace zorncad::docks {
namespace {

using Json = nlohmann::json;
using HeldTool = std::weak_ptr<tools::Tool>;

// Lets a stored value of the wrong type still fill a number box: true reads as 1, while text such
// as "12", null or a list reads as 0.
double number_of(const Json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    return v.is_number() ? v.get<double>() : 0.0;
}

// Python's truth of a stored value.
bool truth_of(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (v.is_string() || v.is_array() || v.is_object()) return !v.empty();
    return false;
}

QString text_of(const Json& v) { return QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump()); }

// The (lowest, highest) pair of a row's extra, when it gives one.
std::optional<std::pair<double, double>> range_of(const Json& extra) {
    if (!extra.is_array() || extra.size() != 2 || !extra[0].is_number() || !extra[1].is_number()) return std::nullopt;
    return std::make_pair(extra[0].get<double>(), extra[1].get<double>());
}

int clamped_int(double v) {
    // NaN passes through std::clamp unchanged and has no int to convert to, so it is caught first.
    // The rest is limited, then cut toward zero: 1e12 gives INT_MAX and 2.9 gives 2.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

// Stores `value` for the tool that ran when the form was built.
void store(const HeldTool& held, const std::string& key, Json value) {
    // A form can outlive its tool; once the tool is gone the lock fails and the edit is dropped.
    if (const std::shared_ptr<tools::Tool> tool = held.lock()) tool->set_opt(key, std::move(value));
}

QWidget* length_field(const tools::OptionRow& row, const Json& value, const HeldTool& held, canvas::Canvas& cv) {
    const QString unit = QString::fromStdString(std::string(cv.display_unit()));
    auto* box = new QDoubleSpinBox;
    box->setRange(0.0, 1000000.0);
    box->setDecimals(4);
    box->setSingleStep(unit == QStringLiteral("in") ? 0.0625 : 1.0);
    box->setSuffix(QStringLiteral(" ") + unit);
    // Stored lengths are divided by ufac here and multiplied by it on the way back: with a ufac of
    // 0.5, a stored 3 shows as 6, and typing 8 stores 4.
    box->setValue(number_of(value) / cv.ufac());
    QObject::connect(box, &QDoubleSpinBox::valueChanged, box, [held, key = row.key, &cv](double v) {
        store(held, key, v * cv.ufac());  // the unit of the moment, not of the build
        cv.update();
        cv.prompt();
    });
    return box;
}

QWidget* int_field(const tools::OptionRow& row, const Json& value, const HeldTool& held, canvas::Canvas& cv) {
    const auto range = range_of(row.extra).value_or(std::make_pair(0.0, 9999.0));
    auto* box = new QSpinBox;
    box->setRange(clamped_int(range.first), clamped_int(range.second));
    // The range limits what is shown, too: with a range of 1 to 8 a stored 12 shows as 8, while
    // the stored value stays 12 until the user changes the field.
    box->setValue(clamped_int(number_of(value)));
    QObject::connect(box, &QSpinBox::valueChanged, box, [held, key = row.key, &cv](int v) {
        store(held, key, v);
        cv.update();
    });
    return box;
}

QWidget* float_field(const tools::OptionRow& row, const Json& value, const HeldTool& held, canvas::Canvas& cv) {
    const auto range = range_of(row.extra).value_or(std::make_pair(-1000000.0, 1000000.0));
    auto* box = new QDoubleSpinBox;
    box->setRange(range.first, range.second);
    box->setDecimals(3);
    box->setSingleStep(0.05);
    box->setValue(number_of(value));
    QObject::connect(box, &QDoubleSpinBox::valueChanged, box, [held, key = row.key, &cv](double v) {
        store(held, key, v);
        cv.update();
    });
    return box;
}

QWidget* buttons_field(const tools::OptionRow& row, const HeldTool& held, canvas::Canvas& cv) {
    auto* container = new QWidget;
    auto* grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    if (!row.extra.is_array()) return container;
    int i = 0;
    for (const Json& entry : row.extra) {
        const QString label = text_of(entry);
        auto* button = new QPushButton(label);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(10);
        // A button is an action and not a value: its label goes to the tool's quick, and nothing
        // is written through store.
        QObject::connect(button, &QPushButton::clicked, button, [held, label = label.toStdString(), &cv] {
            if (const std::shared_ptr<tools::Tool> tool = held.lock()) tool->quick(label);
            cv.update();
        });
        grid->addWidget(button, i / 3, i % 3);
        ++i;
    }
    return container;
}

QWidget* bool_field(const tools::OptionRow& row, const Json& value, const HeldTool& held) {
    auto* box = new QCheckBox;
    box->setChecked(truth_of(value));
    QObject::connect(box, &QCheckBox::toggled, box, [held, key = row.key](bool on) { store(held, key, on); });
    return box;
}

QWidget* choice_field(const tools::OptionRow& row, const Json& value, const HeldTool& held, canvas::Canvas& cv) {
    auto* box = new QComboBox;
    if (row.extra.is_array())
        for (const Json& entry : row.extra) box->addItem(text_of(entry));
    // A stored value that is none of the items leaves the first one shown.
    if (const int index = box->findText(text_of(value)); index >= 0) box->setCurrentIndex(index);
    // Connected after the items are in, because the first addItem makes that item current and
    // would emit the signal, overwriting the stored choice.
    QObject::connect(box, &QComboBox::currentTextChanged, box, [held, key = row.key, &cv](const QString& text) {
        store(held, key, text.toStdString());
        cv.prompt();
        cv.update();
    });
    return box;
}

QWidget* field_for(const tools::OptionRow& row, tools::Tool& tool, const HeldTool& held, canvas::Canvas& cv) {
    const Json value = tool.opt(row.key);
    if (row.kind == "len") return length_field(row, value, held, cv);
    if (row.kind == "int") return int_field(row, value, held, cv);
    if (row.kind == "float") return float_field(row, value, held, cv);
    if (row.kind == "buttons") return buttons_field(row, held, cv);
    if (row.kind == "bool") return bool_field(row, value, held);
    return choice_field(row, value, held, cv);
}

}  // namespace

// removeRow deletes the row's widgets, and their connections go with them, so no field built for
// an earlier tool can still write.
void refresh_tool_options(QFormLayout& form, canvas::Canvas& cv) {
    while (form.rowCount() > 0) form.removeRow(0);
    const std::shared_ptr<tools::Tool> tool = std::dynamic_pointer_cast<tools::Tool>(cv.tool);
    if (!tool || tool->OPTIONS.empty()) {
        auto* hint = new QLabel(tool ? QString::fromStdString(tool->NAME) + QStringLiteral(": no options")
                                     : QStringLiteral("Pick a tool"));
        hint->setStyleSheet(QStringLiteral("color:#8a93a6"));
        form.addRow(hint);
        return;
    }
    const HeldTool held = tool;
    for (const tools::OptionRow& row : tool->OPTIONS) {
        QWidget* field = field_for(row, *tool, held, cv);
        // Keeps the fields out of the Tab order. For a buttons row this reaches just the
        // container, whose buttons have NoFocus already.
        field->setFocusPolicy(Qt::ClickFocus);
        form.addRow(QString::fromStdString(row.label), field);
    }
}

}  // namespace zorncad::docks

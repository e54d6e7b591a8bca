/*
 * Shows one text field for each entry of the company table and reads the fields back into a
 * record. Fields and table are matched by position alone, so the constructor must add them in
 * table order.
 */
#include "zorncad/shop/ui/company_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include <nlohmann/json.hpp>

#include "zorncad/shop/company.h"

namespace zorncad::shop::ui {

CompanyDialog::CompanyDialog(const geom::Record& co, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Company info on quotes"));
    auto* form = new QFormLayout(this);
    for (const CompanyKey& key : COMPANY_DEFAULT) {
        auto* field = new QLineEdit(QString::fromStdString(company_value(co, key.key)));
        fields.push_back(field);
        form->addRow(QString::fromLatin1(key.label), field);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

geom::Record CompanyDialog::values() const {
    // Built afresh, so keys outside the table are not carried over from the record the dialog was
    // opened with; text is taken as typed, untrimmed.
    geom::Record co = geom::Record::object();
    for (std::size_t i = 0; i < fields.size(); ++i) co[COMPANY_DEFAULT[i].key] = fields[i]->text().toStdString();
    return co;
}

}  // namespace zorncad::shop::ui

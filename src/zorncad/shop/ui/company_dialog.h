#pragma once
// "Company info on quotes": one field for each key of the company block.
#include <QDialog>
#include <vector>

#include "geom/entities/entity_record_fields.h"

class QLineEdit;

namespace zorncad::shop::ui {

class CompanyDialog : public QDialog {
    Q_OBJECT

public:
    // The fields start from `co`, a company block record.
    explicit CompanyDialog(const geom::Record& co, QWidget* parent = nullptr);

    std::vector<QLineEdit*> fields;  // in the company block's key order

    // The fields' texts under their keys, untrimmed.
    geom::Record values() const;
};

}  // namespace zorncad::shop::ui

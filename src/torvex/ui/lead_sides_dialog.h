#pragma once
// The lead settings by cut type in a host's settings store, and the modal
// dialog that edits them. Lengths are inches, the angle degrees.
#include <QDialog>

#include "torvex/leads/lead_settings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSettings;

namespace torvex::ui {

// The settings stored under leads::KEY; the defaults when there are none or
// they cannot be read. Never throws; the stored value is left as it is.
leads::LeadSettings load(const QSettings& settings);
// Stores lead under leads::KEY as its JSON text.
void save(QSettings& settings, const leads::LeadSettings& lead);

class LeadSidesDialog : public QDialog {
    Q_OBJECT
public:
    // Loads from `settings`, which must outlive the dialog; Save stores there.
    LeadSidesDialog(QWidget* parent, QSettings& settings);

    // The settings the widgets hold.
    leads::LeadSettings value() const;

    QSettings& settings;
    QCheckBox* ai;
    QLabel* ai_note;
    QComboBox* o_type;
    QDoubleSpinBox* o_in;
    QDoubleSpinBox* o_out;
    QComboBox* i_type;
    QDoubleSpinBox* i_in;
    QDoubleSpinBox* i_out;
    QDoubleSpinBox* center;
    QCheckBox* fit;
    QDoubleSpinBox* angle;

private:
    // Puts the default values into the widgets (the Defaults button).
    void defaults();
    // Stores value() and accepts (the Save button).
    void save_and_accept();
    void show_values(const leads::LeadSettings& lead);
};

}  // namespace torvex::ui

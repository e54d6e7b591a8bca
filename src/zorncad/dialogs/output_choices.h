#pragma once
// What the accepted DXF export and print option dialogs hand their commands.
// Each remembers itself in the settings store: the DXF export under exp_units,
// exp_ver, exp_fit, exp_explode and exp_sides, the print under pr_kind, pr_page,
// pr_land, pr_col, pr_dims and pr_dpi; the selection choice is never stored.
#include <QString>

class QSettings;

namespace zorncad::dialogs {

// What the accepted DXF export dialog hands the export command.
struct ExportChoices {
    QString units = QStringLiteral("in");
    QString ver = QStringLiteral("R2000");
    bool fit = true;
    bool explode = false;
    bool sides = true;
    bool sel = false;

    // Writes the five stored keys (everything but sel), booleans as "true"/"false".
    void save(QSettings& settings) const;
};

// Output kinds by index of the "Output" combo.
enum PrintKind { PDF_FIT = 0, PDF_TILE = 1, PNG_OUTLINES = 2, PNG_FILLED = 3 };

// What the accepted print dialog hands the print command.
struct PrintChoices {
    int kind = PDF_FIT;
    QString page = QStringLiteral("Letter");
    bool land = true;
    bool colors = false;
    bool dims = true;
    int dpi = 150;
    bool sel = false;

    // Writes the six stored keys (everything but sel), booleans as "true"/"false".
    void save(QSettings& settings) const;
};

}  // namespace zorncad::dialogs

#pragma once
// The lengths the check windows share through the settings store (inches),
// read leniently: a stored value that is not a finite number reads as its
// default, so a damaged setting never keeps a window from opening.
#include <QSettings>
#include <QString>
#include <string>

namespace zorncad::assist::ui {

double stored_length(const QSettings& settings, const QString& key, double fallback);

// The plate label and kerf (inches) last chosen for the cut file, which set
// the limits every check of the drawing works to.
struct ChosenPlate {
    std::string thickness;
    double kerf = 0.0;
};
ChosenPlate chosen_plate(const QSettings& settings);

}  // namespace zorncad::assist::ui

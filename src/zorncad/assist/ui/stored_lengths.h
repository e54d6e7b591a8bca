#pragma once
// The lengths the check windows share through the settings store (inches),
// read leniently: a stored value that is not a finite number reads as its
// default, so a damaged setting never keeps a window from opening.
#include <QSettings>
#include <QString>

#include "geom/regions/thin_areas.h"

namespace zorncad::assist::ui {

inline constexpr double MIN_WEB_DEFAULT = geom::THIN_WEB_MIN;

double stored_length(const QSettings& settings, const QString& key, double fallback);

}  // namespace zorncad::assist::ui

#pragma once
// The dark theme with its orange accent: Fusion style, a dark palette and one
// application-wide style sheet that also styles the main window's named widgets.
#include <QString>

class QApplication;

namespace zorncad::startup {

inline const QString ACCENT = QStringLiteral("#ff7a1a");

// The application style sheet, with ACCENT at each of its accent places.
const QString& QSS();

void apply_theme(QApplication& app);

}  // namespace zorncad::startup

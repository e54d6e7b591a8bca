#pragma once
// One cheap, real check of each subsystem of the program for the self-test:
// a tiny call into the subsystem's own code on the built (never shown) main
// window or on small values, so a missing or broken part shows by name.
#include <QString>
#include <QStringList>

namespace zorncad::window {
class MainWindow;
}

namespace zorncad::startup {

// Runs every subsystem check; one "ok" or "FAIL" line each. `passed` turns
// false on the first failure; later checks still run.
QStringList run_subsystem_checks(window::MainWindow& w, bool& passed);

}  // namespace zorncad::startup

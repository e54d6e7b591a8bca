#pragma once
// The self-test: checks that every library and program part is present and
// starts up, that the cutting engine is found, that a DXF drawing can be
// built, that the data files are beside the program and that the main window
// builds, then each subsystem on that window; writes a report ending in
// "RESULT: OK" or "RESULT: FAILED".
#include <QString>
#include <QStringList>

namespace zorncad::startup {

struct SelftestResult {
    QStringList lines;  // report entries, the last one the result line
    bool passed = true;
};

// Runs every check; `program_dir` is where the data files are looked for.
SelftestResult run_selftest(const QString& program_dir);

// Runs the checks and writes the report to `out_path` (entries joined by line
// feeds, one more line feed at the end). 0 when everything passed, else 1.
// std::runtime_error when the report cannot be written.
int selftest(const QString& out_path, const QString& program_dir);

}  // namespace zorncad::startup

// The self-test's report: the component rows and the program checks in their
// order, then a row per subsystem; a missing engine or data file ends the
// program checks where it is found, and nothing that needs it runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "zorncad/cam/engine.h"
#include "zorncad/platform/identity.h"
#include "zorncad/startup/selftest.h"

namespace zorncad::startup {
namespace {

// The order matters, as the rows are compared by position. The tests below rely on the cutting
// engine being at index 10.
const QStringList COMPONENT_ROWS = {
    "ok    Qt (QtWidgets)",
    "ok    Qt network (QtNetwork)",
    "ok    DXF (dxf)",
    "ok    geometry (geos)",
    "ok    arrays (opencv_core)",
    "ok    image trace (opencv_imgproc)",
    "ok    SVG import (svg)",
    "ok    web (net)",
    "ok    CAD (zorncad.mainwindow)",
    "ok    online library (zorncad.online_lib)",
    "ok    cutting engine (torvex.gcode)",
    "ok    lead AI (torvex.lead_ai)",
    "ok    lead editor (torvex.lead_edit_ui)",
};

// A program folder holding the data files, less `missing`.
struct ProgramDir {
    // The folder is deleted with this object, so the object must outlive the self-test that is run
    // on it.
    QTemporaryDir dir;
    explicit ProgramDir(const QString& missing = {}) {
        QDir(dir.path()).mkpath(QStringLiteral("assets"));
        for (const QString& name : {QStringLiteral("assets/mendrel.png"), QStringLiteral("assets/mendrel.ico")}) {
            QFile file(dir.filePath(name));
            // The name is compared in its relative form, so `missing` must be spelled exactly as
            // in the list, or both files are written. One byte each is enough for the data file
            // check to pass.
            if (name != missing && file.open(QIODevice::WriteOnly)) file.write("x");
        }
    }
};

// The engine is missing while it lives.
struct NoEngine {
    // Installs a loader that finds nothing and keeps the one it replaces. The loader is shared by
    // the whole process, so the destructor puts the old one back for the tests that follow.
    cam::EngineLoader before = cam::set_engine_loader([] { return nullptr; });
    ~NoEngine() { cam::set_engine_loader(before); }
};

TEST(Selftest, ComponentsAndProgramChecksComeFirstInTheirOrderThenTheSubsystems) {
    ProgramDir program;
    const SelftestResult r = run_selftest(program.dir.path());
    // On failure all rows are printed, so the failing component can be read from the test's
    // output.
    EXPECT_TRUE(r.passed) << r.lines.join('\n').toStdString();
    QStringList head = COMPONENT_ROWS;
    head << "ok    G-code engine loads"
         << "ok    DXF write"
         << "ok    data files"
         << "ok    main window builds (Mendrel " + platform::APP_VERSION + ")";
    // The head is the 13 component rows plus the four program checks, 17 in all.
    EXPECT_EQ(r.lines.mid(0, head.size()), head);
    // What lies between the head and the closing RESULT row: the total less 17 and less 1.
    const QStringList subsystems = r.lines.mid(head.size(), r.lines.size() - head.size() - 1);
    // Fatal, because taking the front of an empty list is not allowed.
    ASSERT_FALSE(subsystems.isEmpty());
    EXPECT_TRUE(subsystems.front().startsWith("ok    subsystem 1 (")) << subsystems.front().toStdString();
    for (const QString& line : subsystems) EXPECT_TRUE(line.startsWith("ok    subsystem ")) << line.toStdString();
    EXPECT_EQ(r.lines.back(), "RESULT: OK");
}

TEST(Selftest, AFailedProgramCheckSkipsEverythingAfterIt) {
    {
        SCOPED_TRACE("no engine");
        NoEngine gone;
        ProgramDir program;
        const SelftestResult r = run_selftest(program.dir.path());
        EXPECT_FALSE(r.passed);
        // 13 component rows, one row for the failed check and the RESULT row. None of the later
        // checks or subsystems adds a row.
        ASSERT_EQ(r.lines.size(), COMPONENT_ROWS.size() + 2);
        EXPECT_TRUE(r.lines[10].startsWith("FAIL  cutting engine (torvex.gcode): ")) << r.lines[10].toStdString();
        QStringList others = r.lines.mid(0, COMPONENT_ROWS.size());
        // The engine's own row fails too and was checked above. It is taken out of both lists so
        // that the other 12 rows can be compared as a whole.
        others.removeAt(10);
        QStringList expected = COMPONENT_ROWS;
        expected.removeAt(10);
        EXPECT_EQ(others, expected);
        // The first row after the components, index 13, is the engine check that ended the run. It
        // carries the engine's message with a newline at its end.
        const QString failure = r.lines[COMPONENT_ROWS.size()];
        EXPECT_TRUE(failure.startsWith("FAIL  ")) << failure.toStdString();
        EXPECT_TRUE(failure.endsWith(QString::fromUtf8(cam::ENGINE_MISSING) + "\n")) << failure.toStdString();
        EXPECT_EQ(r.lines.back(), "RESULT: FAILED");
    }
    {
        SCOPED_TRACE("no icon");
        ProgramDir program(QStringLiteral("assets/mendrel.ico"));
        const SelftestResult r = run_selftest(program.dir.path());
        EXPECT_FALSE(r.passed);
        QStringList expected = COMPONENT_ROWS;
        expected << "ok    G-code engine loads"
                 << "ok    DXF write";
        // The engine and DXF checks passed before the data files were looked at, so 15 good rows
        // plus the failure and the result make 17.
        ASSERT_EQ(r.lines.size(), expected.size() + 2);
        EXPECT_EQ(r.lines.mid(0, expected.size()), expected);
        const QString failure = r.lines[expected.size()];
        EXPECT_TRUE(failure.startsWith("FAIL  ")) << failure.toStdString();
        // The row names the file that is missing; the other picture is in place.
        EXPECT_TRUE(failure.endsWith("assets/mendrel.ico\n")) << failure.toStdString();
        EXPECT_EQ(r.lines.back(), "RESULT: FAILED");
    }
}

}  // namespace
}  // namespace zorncad::startup

#pragma once
// One drawing, canvas, settings store and scripted prompter for the file commands.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/fake_prompter.h"
#include "support/finish_job.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/commands/file_commands.h"
#include "zorncad/dialogs/output_choices.h"
#include "support/shapes.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zorncad::commands {

using test_support::Ask;
using test_support::FakePrompter;

// A LINE and a CIRCLE on layer WOOD and one HATCH the reader skips; no unit in the file.
inline const QByteArray WOOD_DXF =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\nWOOD\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n"
    "0\nCIRCLE\n8\nWOOD\n10\n5\n20\n5\n30\n0\n40\n2\n"
    "0\nHATCH\n8\nWOOD\n"
    "0\nENDSEC\n0\nEOF\n";

using test_support::circle_radius;
using test_support::rect_size;

class FileCommandsTest : public testing::Test {
protected:
    FileCommandsTest() { settings.clear(); }

    // A fresh, empty folder for this test's files.
    QString folder() {
        const QString dir = QStringLiteral(MENDREL_TEST_TMP "/") +
                            QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
        if (!made_) {
            QDir(dir).removeRecursively();
            QDir().mkpath(dir);
            made_ = true;
        }
        return dir;
    }
    QString file(const QString& name) { return folder() + QLatin1Char('/') + name; }
    void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The running open or import.
    void finish_reading() { test_support::finish_job(cmds.reading); }
    // The running export or print.
    void finish_writing() { test_support::finish_job(cmds.writing); }
    // Prints with these choices to `name` in the test folder and waits for the file.
    void print_to(const dialogs::PrintChoices& choices, const QString& name) {
        prompter.print_answer = choices;
        prompter.save_answers = {file(name)};
        cmds.do_print();
        finish_writing();
    }
    void open(const QString& path) {
        cmds.file_open(path);
        finish_reading();
    }
    // Answers the Import dialog with `path`.
    void import(const QString& path) {
        prompter.open_answer = path;
        prompter.expect(Ask::OpenFile);
        cmds.file_import();
        finish_reading();
    }

    document::Document doc;
    canvas::Canvas cv{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("Mendrel")};
    FakePrompter prompter;
    QStringList history;
    int title_updates = 0;
    FileCommands cmds{Context{.canvas = cv,
                              .doc = doc,
                              .settings = settings,
                              .log = [this](const QString& line) { history << line; },
                              .update_title = [this] { ++title_updates; }},
                      prompter};

private:
    bool made_ = false;
};

}  // namespace zorncad::commands

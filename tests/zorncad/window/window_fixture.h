#pragma once
// A main window on a fresh settings store, with recording tools in place of
// the tool registry and a strict scripted prompter in place of modal boxes.
#include <QApplication>
#include <QColor>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zorncad/canvas/canvas.h"
#include "zorncad/tools/tool.h"
#include "zorncad/window/main_window.h"
#include "support/fake_prompter.h"
#include "../startup/theme_on.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name(QColor::HexArgb).toStdString(); }

namespace zorncad::window::testing {

using startup::testing::ThemeOn;
using test_support::Ask;
using test_support::FakePrompter;

// A tool that keeps what it was given; takes the texts listed in `takes`.
struct ProbeTool : tools::Tool {
    ProbeTool(canvas::Canvas& cv, const std::string& name) : Tool(cv, name) {}
    std::vector<std::string> takes;
    std::vector<std::string> texts;
    std::vector<geom::Pt> points;
    int enters = 0;
    bool on_text(const std::string& t) override {
        texts.push_back(t);
        for (const std::string& k : takes)
            if (k == t) return true;
        return false;
    }
    void on_point(geom::Pt p) override { points.push_back(p); }
    void on_enter() override { ++enters; }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test process listens on its own sockets and, when it runs on its
        // own, keeps its own settings file: tests run in parallel.
        ASSERT_TRUE(runtime.isValid());
        old_runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(runtime.path() + "/config"));
        QSettings(QStringLiteral("Halvane"), QStringLiteral("Mendrel")).clear();
        w = std::make_unique<MainWindow>(&prompter);
        // The offscreen screen is 800 x 600, where the window opens smaller:
        // the tests work at the size it has on a desktop screen.
        opened_size = w->size();
        w->resize(1500, 920);
        w->tool_maker = [this](const QString& name, canvas::Canvas& cv) -> std::shared_ptr<tools::Tool> {
            if (name == QStringLiteral("Slot")) return nullptr;  // one tool not registered yet
            auto t = std::make_shared<ProbeTool>(cv, name.toStdString());
            started.push_back(t);
            return t;
        };
    }
    void TearDown() override {
        w.reset();
        QSettings(QStringLiteral("Halvane"), QStringLiteral("Mendrel")).clear();
        qputenv("XDG_RUNTIME_DIR", old_runtime);
    }

    // Types a line into the command entry and presses Enter.
    void type(const QString& line) {
        w->cmd->setText(line);
        w->on_command();
    }
    QStringList history() const { return w->history->toPlainText().split('\n'); }
    ProbeTool* running() const { return dynamic_cast<ProbeTool*>(w->canvas->tool.get()); }
    tools::Tool* active_tool() const { return dynamic_cast<tools::Tool*>(w->canvas->tool.get()); }

    QTemporaryDir runtime{QStringLiteral("/tmp/mendrel-test-XXXXXX")};  // short: socket paths are limited
    QByteArray old_runtime;
    FakePrompter prompter;  // outlives the window
    std::unique_ptr<MainWindow> w;
    QSize opened_size;  // the window's size as it was built
    std::vector<std::shared_ptr<ProbeTool>> started;
};

}  // namespace zorncad::window::testing

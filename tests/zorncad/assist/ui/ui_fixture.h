#pragma once
// A drawing on a canvas, a strict prompter, a secret store in memory and
// fresh settings stores for the assistant's windows.
#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

#include "../assist_fixture.h"
#include "../fake_secret_store.h"
#include "support/fake_prompter.h"
#include "support/wait_until.h"
#include "zorncad/assist/ui/ai_fix_dialog.h"
#include "zorncad/canvas/canvas.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zorncad::assist::ui::test {

using namespace assist::test;
using test_support::Ask;
using test_support::FakePrompter;

inline QSettings mendrel() { return QSettings(QStringLiteral("Halvane"), QStringLiteral("Mendrel")); }
inline QSettings torvane() { return QSettings(QStringLiteral("Halvane"), QStringLiteral("Torvane")); }

// Runs the event loop until `done` holds; true when it came to that.
inline bool spin_until(const std::function<bool()>& done) { return test_support::wait_until(done); }

class AssistWindowTest : public testing::Test {
protected:
    AssistWindowTest() {
        mendrel().clear();
        torvane().clear();
    }
    ~AssistWindowTest() override {
        mendrel().clear();
        torvane().clear();
    }
    AssistHost host() {
        return AssistHost{cv, prompter, secrets, [this](const QString& line) { logged << line; }};
    }
    void draw(const std::vector<EntityPtr>& ents) { doc.add(ents, false); }

    document::Document doc;
    canvas::Canvas cv{doc};
    FakePrompter prompter;
    FakeSecretStore secrets;
    QStringList logged;
};

}  // namespace zorncad::assist::ui::test

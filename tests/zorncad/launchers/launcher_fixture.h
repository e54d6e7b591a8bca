#pragma once
// One drawing in a canvas panned away from the origin, the launchers on it
// with a scripted prompter, and what they log, record and hand to Move.
#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"
#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/command_table.h"
#include "zorncad/document/document.h"
#include "zorncad/launchers/launchers.h"
#include "zorncad/platform/settings.h"
#include "support/shapes.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zorncad::launchers {

using test_support::Ask;

using test_support::rect_size;

class LauncherTest : public testing::Test {
protected:
    LauncherTest() {
        platform::Settings().clear();
        cv.resize(800, 600);
        cv.zoom_box(100, 200, 140, 230);  // the origin is far outside the view
        launchers.bind(commands);
        // Texts are outlined by a stand-in builder, one box per character,
        // so the tests need no fonts.
        geom::set_text_builder([](const geom::Record& params) {
            geom::Rings rings;
            const std::string t = params.value("text", "");
            for (std::size_t i = 0; i < t.size(); ++i) {
                const double x = 0.5 * static_cast<double>(i);
                if (t[i] != ' ') rings.push_back({{x, 0}, {x + 0.4, 0}, {x + 0.4, 1}, {x, 1}});
            }
            return rings;
        });
    }
    ~LauncherTest() override {
        geom::set_text_builder({});
        platform::Settings().clear();
    }

    // Runs the command of this name as its menu action would.
    void run(const char* command, const QString& arg = QString()) {
        commands.at(QString::fromLatin1(command))(arg, false);
    }
    // The next dialog is worked by `work` and then accepted (true) or cancelled.
    void answer_dialog(std::function<bool(QDialog&)> work) {
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back(std::move(work));
    }
    geom::Pt view_centre() const { return cv.s2w(QPointF(cv.rect().center())); }
    static geom::Pt centre(const geom::Box& b) { return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}; }
    std::vector<std::string> ids_of(const std::vector<geom::EntityPtr>& ents) const {
        std::vector<std::string> ids;
        for (const geom::EntityPtr& e : ents) ids.push_back(e->id);
        return ids;
    }
    void add(const std::vector<geom::EntityPtr>& ents) {
        doc.add(ents);
        doc.undo_stack.clear();
    }
    static geom::EntityPtr text(const std::string& t, const std::string& layer = "CUT") {
        return std::make_shared<geom::Text>(geom::Record{{"text", t}, {"height", 1.0}},
                                            geom::Affine::translate(0.5, 0.5), layer);
    }
    static QVariant stored(const char* key) { return platform::Settings().value(QString::fromLatin1(key)); }

    document::Document doc;
    canvas::Canvas cv{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("Mendrel")};
    test_support::FakePrompter prompter;
    QStringList history;
    QStringList recorded;
    std::vector<geom::Pt> move_bases;
    Launchers launchers{
        commands::Context{.canvas = cv,
                          .doc = doc,
                          .settings = settings,
                          .log = [this](const QString& line) { history << line; },
                          .record_action = [this](actions::ActionId id) { recorded << actions::action_label(id); }},
        prompter, nullptr, [this](geom::Pt base) { move_bases.push_back(base); }};
    commands::CommandTable commands;
};

}  // namespace zorncad::launchers

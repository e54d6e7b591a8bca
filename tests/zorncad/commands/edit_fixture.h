#pragma once
// One drawing with a locked and a hidden layer, its canvas, a scratch settings
// store, a scripted prompter and the edit commands over them.
#include <QSettings>
#include <QTemporaryDir>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geom/entities/entity_kinds.h"
#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/edit_commands.h"
#include "zorncad/commands/selection_commands.h"
#include "zorncad/document/document.h"
#include "zorncad/text/text_build.h"
#include "support/shapes.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zorncad::commands {

using geom::Pt;
using test_support::Ask;
using test_support::FakePrompter;

using test_support::line;
using test_support::rect_size;

class EditCommandsTest : public testing::Test {
protected:
    EditCommandsTest() {
        settings.clear();
        text::install_text_builder();
        document::Layer locked;
        locked.locked = true;
        doc.layers.set("HELD", locked);
        cv.resize(800, 600);
    }
    // Adds ents to the drawing without an undo step.
    template <class... E>
    void add(const E&... ents) {
        doc.add({ents...});
        doc.undo_stack.clear();
    }
    void select(const std::vector<geom::EntityPtr>& ents) {
        std::vector<std::string> ids;
        for (const geom::EntityPtr& e : ents) ids.push_back(e->id);
        cv.set_selection(ids);
    }
    bool contains(const geom::EntityPtr& e) const {
        for (const geom::EntityPtr& d : doc.entities)
            if (d->id == e->id) return true;
        return false;
    }
    geom::EntityPtr by_id(const std::string& id) const {
        for (const geom::EntityPtr& d : doc.entities)
            if (d->id == id) return d;
        return nullptr;
    }

    document::Document doc;
    canvas::Canvas cv{doc};
    // Each case has settings of its own: CTest runs the cases of this file side by side.
    QTemporaryDir scratch{QStringLiteral(MENDREL_TEST_TMP "/edit_commands-XXXXXX")};
    QSettings settings{scratch.filePath(QStringLiteral("edit_commands.ini")), QSettings::IniFormat};
    FakePrompter prompter;
    QStringList history;
    QStringList recorded;
    std::vector<Pt> move_bases;
    Context context{.canvas = cv,
                    .doc = doc,
                    .settings = settings,
                    .log = [this](const QString& line) { history << line; },
                    .record_action = [this](actions::ActionId id) { recorded << actions::action_label(id); }};
    SelectionCommands frame{context};
    EditCommands cmds{context, prompter, frame, nullptr, [this](Pt base) { move_bases.push_back(base); }};
};

}  // namespace zorncad::commands

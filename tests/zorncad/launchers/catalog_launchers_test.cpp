// The menu entries that save the selection to the design catalog and place a
// design from it, with a scripted prompter working their dialogs.
#include "zorncad/launchers/catalog_launchers.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "geom/entities/entity_poly.h"
#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/catalog/catalog_folder.h"
#include "zorncad/catalog/ui/catalog_dialog.h"
#include "zorncad/catalog/ui/catalog_save_dialog.h"
#include "zorncad/document/document.h"
#include "support/shapes.h"

// Lets GoogleTest print a QString as readable text when a check fails. It is found by argument
// lookup, so it must stay in the global namespace where QString lives.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zorncad::launchers {
namespace {

using test_support::Ask;

using test_support::rect_size;

// Holds one document with a selected part, a catalog in a temporary folder and launchers whose
// effects are recorded in lists. A test first queues what the prompter should expect and answer,
// then calls run(), then looks at history, recorded, placed or the catalog folder.
class CatalogLauncherTest : public ::testing::Test {
public:  // the table of cases below works on the fixture itself
    // The part is added as a drawing step, so the undo history is emptied to give the tests a
    // fresh start. The cut side is set to a distinct value so that the round trip can show it
    // survives saving and placing.
    CatalogLauncherTest() {
        catalog.bind(commands);
        part->cut = "outside";
        doc.add({part});
        doc.undo_stack.clear();
        cv.set_selection({part->id});
    }
    void run(const char* command) { commands.at(QString::fromLatin1(command))(QString(), false); }
    // The save dialog, filled in and pressed Save.
    void save_as(const QString& name, const QString& price) {
        // Queues the expectation and the answer only; nothing opens until run() is called, so
        // save_as() has to come first.
        prompter.expect(Ask::Dialog);
        // Name and price are captured by value because the answer runs after save_as() has
        // returned.
        prompter.dialog_answers.push_back([name, price](QDialog& d) {
            // The cast to a reference throws if a different dialog opens, so the wrong dialog
            // cannot pass unnoticed.
            auto& form = dynamic_cast<catalog::ui::CatalogSaveDialog&>(d);
            form.name->setText(name);
            form.cat->setCurrentText(QStringLiteral("Signs"));
            form.price->setText(price);
            return true;
        });
    }
    QString drawing(const QString& base) const { return dir.filePath(base + QStringLiteral(".zorncad")); }

    // Declaration order matters from here down: members are built in this order, and the canvas
    // needs the document, while the launchers need the canvas, settings, prompter and folder path.
    // The launchers are also destroyed before the objects they refer to.
    QTemporaryDir dir;
    document::Document doc;
    canvas::Canvas cv{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("Mendrel")};
    test_support::FakePrompter prompter;
    QStringList history;
    QStringList recorded;
    // Stands in for the canvas placement: the callback given to the launchers stores the entities
    // and the name here instead of adding them to the document.
    std::vector<std::pair<std::vector<geom::EntityPtr>, QString>> placed;
    CatalogLaunchers catalog{
        commands::Context{.canvas = cv,
                          .doc = doc,
                          .settings = settings,
                          .log = [this](const QString& line) { history << line; },
                          .record_action = [this](actions::ActionId id) { recorded << actions::action_label(id); }},
        prompter, nullptr,
        [this](const std::vector<geom::EntityPtr>& ents, const QString& what) { placed.emplace_back(ents, what); },
        dir.path()};
    commands::CommandTable commands;
    // Placed away from the origin so that a test can tell a design moved to the origin from one
    // saved where it stood.
    std::shared_ptr<geom::Poly> part = rect_size(10, 20, 6, 3);
};

TEST_F(CatalogLauncherTest, SaveWritesTheSelectionAndPlaceBringsItBack) {
    save_as(QStringLiteral("Deer / sign"), QStringLiteral(" $85 "));
    run("do_catalog_save");
    // The slash cannot be part of a file name and is dropped, which leaves the two spaces that
    // stood around it. The design's own name keeps the slash, as the history line shows.
    const QString file = drawing(QStringLiteral("Deer  sign"));
    ASSERT_TRUE(QFile::exists(file)) << history.join('\n').toStdString();
    EXPECT_TRUE(history.last().startsWith(QStringLiteral("Saved 'Deer / sign' to the catalog")));
    const std::vector<catalog::Item> items = catalog::catalog_items(dir.path());
    ASSERT_EQ(items.size(), 1u);
    // The price was typed with blanks on both sides and is stored trimmed.
    EXPECT_EQ(catalog::item_text(items[0], "price"), QStringLiteral("$85"));
    EXPECT_EQ(catalog::item_text(items[0], "category"), QStringLiteral("Signs"));
    // Compares pointers, so it proves that the document still holds the same object, not just an
    // equal one.
    EXPECT_EQ(doc.entities.front(), part) << "the drawing itself is not moved";

    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([](QDialog& d) {
        EXPECT_EQ(dynamic_cast<catalog::ui::CatalogDialog&>(d).list->count(), 1);
        return true;
    });
    run("do_catalog");
    EXPECT_EQ(recorded, QStringList{QStringLiteral("Design Catalog\u2026")});
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].second, QStringLiteral("Deer / sign"));
    ASSERT_EQ(placed[0].first.size(), 1u);
    const geom::EntityPtr& back = placed[0].first.front();
    // The placed copy gets a fresh id, so it can be added beside the part it was made from.
    EXPECT_NE(back->id, part->id);
    EXPECT_EQ(back->cut, "outside");
    // The part spanned x 10 to 16; after the round trip it spans 0 to 6, so the design is moved to
    // the origin with its width unchanged.
    EXPECT_EQ(back->bbox().x0, 0.0);
    EXPECT_EQ(back->bbox().x1, 6.0);
}

TEST_F(CatalogLauncherTest, NothingIsWrittenOrPlacedWithoutAnAnswer) {
    struct Case {
        const char* what;
        // Takes the fixture as a parameter, so each row can prepare its own state without
        // capturing anything.
        std::function<void(CatalogLauncherTest&)> arrange;
        const char* command;
        QString logged;
    };
    const Case cases[] = {
        {"no selection", [](CatalogLauncherTest& t) { t.cv.set_selection({}); }, "do_catalog_save",
         QStringLiteral("Select an object first.")},
        {"only a locked layer",
         [](CatalogLauncherTest& t) {
             // The part stays selected, but locking its layer leaves nothing that may be saved, so
             // the message is the same as for an empty selection.
             document::Layer locked;
             locked.locked = true;
             t.doc.layers.set("CUT", locked);
         },
         "do_catalog_save", QStringLiteral("Select an object first.")},
        {"no name",
         [](CatalogLauncherTest& t) { t.save_as(QStringLiteral("   "), {}); },
         "do_catalog_save", QStringLiteral("Give the design a name.")},
        {"save cancelled",
         [](CatalogLauncherTest& t) { t.prompter.expect(Ask::Dialog); },
         "do_catalog_save", {}},
        {"catalog cancelled",
         [](CatalogLauncherTest& t) { t.prompter.expect(Ask::Dialog); },
         "do_catalog", {}},
        {"empty catalog accepted",
         [](CatalogLauncherTest& t) {
             // Pressing OK is not enough to place something when the catalog holds no design. The
             // two cancelled rows above queue no answer for their dialog, while this one accepts.
             t.prompter.expect(Ask::Dialog);
             t.prompter.dialog_answers.push_back([](QDialog&) { return true; });
         },
         "do_catalog", {}},
    };
    for (const Case& c : cases) {
        history.clear();
        c.arrange(*this);
        run(c.command);
        EXPECT_TRUE(catalog::catalog_items(dir.path()).empty()) << c.what;
        EXPECT_TRUE(placed.empty()) << c.what;
        // An empty expected text means that no message was logged.
        EXPECT_EQ(history.isEmpty() ? QString() : history.last(), c.logged) << c.what;
        // Undoes what a row may have changed, the locked layer and the cleared selection, so that
        // the next row starts from the same state.
        doc.layers.set("CUT", document::Layer());
        cv.set_selection({part->id});
    }
}

TEST_F(CatalogLauncherTest, ATakenNameIsReplacedOnlyWhenTheUserSaysSo) {
    save_as(QStringLiteral("Bracket"), QStringLiteral("$10"));
    run("do_catalog_save");
    // Refusal comes first because it must find the original $10 untouched. The second round then
    // starts from that same entry and replaces it with $20.
    for (const bool yes : {false, true}) {
        save_as(QStringLiteral("Bracket"), QStringLiteral("$20"));
        // The confirmation follows the save dialog, so it is expected after the one queued by
        // save_as().
        prompter.expect(Ask::Confirm);
        prompter.confirm_answer = yes;
        run("do_catalog_save");
        EXPECT_EQ(prompter.confirms.last(), QStringLiteral("Replace the design 'Bracket' in the catalog?"));
        const std::vector<catalog::Item> items = catalog::catalog_items(dir.path());
        // One item after either answer shows that a replacement overwrites the design and does not
        // add a second one.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(catalog::item_text(items[0], "price"), yes ? QStringLiteral("$20") : QStringLiteral("$10"));
    }
}

}  // namespace
}  // namespace zorncad::launchers

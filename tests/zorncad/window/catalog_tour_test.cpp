// The catalog's menu entries in the shown window: the selection saved to the
// catalog through its form, then the catalog window browsing it and the chosen
// design placed. With MENDREL_SHOT_DIR set, the dialogs are saved there as
// PNG pictures to look at.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "geom/entities/entity_kinds.h"
#include "window_fixture.h"
#include "zorncad/catalog/ui/catalog_dialog.h"
#include "zorncad/catalog/ui/catalog_save_dialog.h"
#include "zorncad/window/tool_factory.h"

namespace zorncad::window::testing {
namespace {

// Runs one path through the catalog: three designs are drawn, selected and saved through the save
// form, then the catalog window lists them, prints them, narrows them by a search and places one
// back in the drawing. Answers are queued in the prompter before an entry is triggered, because
// the dialog opens and is answered inside that trigger. The dialog callbacks take pictures through
// a helper that handles pending Qt events in every run but writes files only when a folder is
// named.
void shot(QWidget& widget, const QString& name) {
    QCoreApplication::processEvents();
    const QString dir = qEnvironmentVariable("MENDREL_SHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    widget.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

class CatalogTourTest : public WindowTest {
protected:
    void SetUp() override {
        // The variable is redirected before the base SetUp, so the window built there already
        // starts with the private folder.
        old_data = qgetenv("PROGRAMDATA");
        qputenv("PROGRAMDATA", QFile::encodeName(runtime.path() + "/data"));
        QDir().mkpath(runtime.path() + "/data");
        WindowTest::SetUp();
        w->tool_maker = [](const QString& name, canvas::Canvas& cv) { return make_tool(name, cv); };
        w->show();
    }
    void TearDown() override {
        WindowTest::TearDown();
        // The old value comes back after the base TearDown, which therefore still runs with the
        // test folder.
        qputenv("PROGRAMDATA", old_data);
    }
    void save_design(const char* name, const char* category, const char* price, const char* notes,
                     std::vector<geom::EntityPtr> ents) {
        w->doc.add(ents);
        std::vector<std::string> ids;
        for (const geom::EntityPtr& e : ents) ids.push_back(e->id);
        // Selecting by these ids keeps the entities of earlier designs, which stay in the drawing,
        // out of the one being saved.
        w->canvas->set_selection(ids);
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back([=](QDialog& d) {
            auto& form = dynamic_cast<catalog::ui::CatalogSaveDialog&>(d);
            d.show();
            form.name->setText(QString::fromUtf8(name));
            form.cat->setCurrentText(QString::fromUtf8(category));
            form.price->setText(QString::fromUtf8(price));
            form.notes->setPlainText(QString::fromUtf8(notes));
            shot(d, QStringLiteral("catalog_save_") + QString::fromUtf8(name));
            return true;
        });
        w->actions_by_name.at(QStringLiteral("Save Selection to Catalog\u2026"))->trigger();
    }
    QByteArray old_data;
};

TEST_F(CatalogTourTest, SaveBrowseAndPlace) {
    save_design("Deer plaque", "Signs", "$85", "<b>Oak</b> backer & 4 holes",
                {std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {12, 0}, {12, 6}, {0, 6}}, std::nullopt, true),
                 std::make_shared<geom::Circle>(geom::Pt{1, 1}, 0.25),
                 std::make_shared<geom::Circle>(geom::Pt{11, 5}, 0.25)});
    save_design("Shelf bracket", "Brackets", "$12", "",
                {std::make_shared<geom::Poly>(std::vector<geom::Pt>{{20, 0}, {24, 0}, {20, 4}}, std::nullopt, true)});
    save_design("Ring", "Wall art", "", "",
                {std::make_shared<geom::Circle>(geom::Pt{30, 3}, 3.0), std::make_shared<geom::Circle>(geom::Pt{30, 3}, 2.0)});
    // Six entities by now: three of the plaque, one of the bracket and two of the ring.
    const std::size_t before = w->doc.entities.size();

    const QString dir = qEnvironmentVariable("MENDREL_SHOT_DIR");
    const QString pdf = (dir.isEmpty() ? runtime.path() : dir) + QStringLiteral("/catalog.pdf");
    w->settings.setValue(QStringLiteral("co_name"), QStringLiteral("Ridge Metal Works"));
    // print_pdf asks for its file while the catalog window is still open, so both answers must be
    // waiting before the trigger.
    prompter.expect(Ask::SaveFile);
    prompter.save_answers.push_back(pdf);
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([](QDialog& d) {
        auto& browser = dynamic_cast<catalog::ui::CatalogDialog&>(d);
        d.show();
        EXPECT_EQ(browser.list->count(), 3);
        shot(d, QStringLiteral("catalog_window"));
        browser.print_pdf();
        // The word stands only in the plaque's notes, as "Oak", so the single hit shows that the
        // search reads notes and ignores case.
        browser.search->setText(QStringLiteral("oak"));
        EXPECT_EQ(browser.list->count(), 1);
        shot(d, QStringLiteral("catalog_window_search"));
        return true;
    });
    w->actions_by_name.at(QStringLiteral("Design Catalog\u2026"))->trigger();
    // The plaque is an outline and two holes, so the count goes from 6 to 9; the bracket would add
    // one and the ring two.
    EXPECT_EQ(w->doc.entities.size(), before + 3);
    EXPECT_TRUE(QFile::exists(pdf));
    shot(*w, QStringLiteral("catalog_placed"));
}

}  // namespace
}  // namespace zorncad::window::testing

// Save Selection to Library: the name asked, cleaned and confirmed, the part
// stored at the origin, the drawing left alone.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "geom/entities/entity_poly.h"
#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/library_commands.h"
#include "zorncad/document/document.h"
#include "zorncad/files/native_file.h"

namespace zorncad::commands {
namespace {

using test_support::Ask;
using test_support::FakePrompter;

// Drives do_lib_save() through four runs that share one document, canvas and history. The first
// has no selection and ends in a log line. The second cleans the typed name and writes the part,
// whose file the third run finds and keeps. The last cleans its name to nothing. A scripted
// prompter stands in for the dialogs, and a temporary folder for the library.
class LibraryCommandsTest : public testing::Test {
protected:
    QTemporaryDir folder;
    document::Document doc;
    canvas::Canvas cv{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("Mendrel")};
    FakePrompter prompter;
    QStringList history;
    // Declared last because its initialiser uses the members above, and members are built in
    // declaration order.
    LibraryCommands commands{
        Context{
            .canvas = cv, .doc = doc, .settings = settings, .log = [this](const QString& line) { history << line; }},
        prompter, [this] { return folder.path(); }};
};

TEST_F(LibraryCommandsTest, SavesTheSelectionUnderItsCleanedName) {
    commands.do_lib_save();
    EXPECT_EQ(history, QStringList{"Select an object first."});

    const geom::EntityPtr square =
        std::make_shared<geom::Poly>(std::vector<geom::Pt>{{5, 7}, {6, 7}, {6, 8}, {5, 8}}, std::nullopt, true);
    doc.add({square});
    cv.set_selection({square->id});
    // The refused first run asks nothing; the three after it each ask a name, and one of them
    // finds an existing file to confirm.
    prompter.expect(Ask::Name, 3).expect(Ask::Confirm, 1);
    // The slash and colon are dropped and the outer spaces trimmed, but the inner spaces stay.
    prompter.name_answer = "  Gate/Panel: rev 2  ";
    commands.do_lib_save();
    EXPECT_EQ(history.last(), "Saved 'GatePanel rev 2' to the part library.");
    const QString path = folder.filePath("GatePanel rev 2.zorncad");
    const files::NativeContent part = files::load_native(path);
    ASSERT_EQ(part.entities.size(), 1u);
    EXPECT_EQ(part.entities[0]->bbox().x0, 0.0);
    EXPECT_EQ(doc.entities.front()->bbox().x0, 5.0) << "the drawing is not moved";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    commands.do_lib_save();  // asked to replace; answered No
    EXPECT_EQ(prompter.confirms.size(), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);

    prompter.name_answer = "***";
    const qsizetype lines = history.size();
    commands.do_lib_save();
    EXPECT_EQ(history.size(), lines) << "a name that cleans to nothing ends silently";
}

}  // namespace
}  // namespace zorncad::commands

// New, open, save, save as and import on the one drawing.
#include <QFileInfo>
#include <functional>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "fixture.h"
#include "zorncad/files/native_file.h"

namespace zorncad::commands {
namespace {

using dialogs::SaveAnswer;

TEST_F(FileCommandsTest, MaybeSaveAsksOnlyWhenThereIsWorkToLose) {
    struct Case {
        const char* name;
        bool modified;
        bool has_entities;
        SaveAnswer answer;
        bool want;
        int questions;
    };
    // Where no question is expected the answer is set to Cancel, so that asking anyway would also
    // turn the result to false. In the last case no file name is queued, the file dialog counts as
    // cancelled, and maybe_save() must report that the work is not saved.
    const Case cases[] = {
        {"unmodified", false, true, SaveAnswer::Cancel, true, 0},
        {"modified but empty", true, false, SaveAnswer::Cancel, true, 0},
        {"discard", true, true, SaveAnswer::Discard, true, 1},
        {"cancel", true, true, SaveAnswer::Cancel, false, 1},
        {"save, then Save As cancelled", true, true, SaveAnswer::Save, false, 1},
    };
    for (const Case& c : cases) {
        doc.entities.clear();
        if (c.has_entities) doc.entities.push_back(rect_size(0, 0, 1, 1));
        doc.modified = c.modified;
        // The counter runs on across cases unless it is reset.
        prompter.save_questions = 0;
        prompter.save_answer = c.answer;
        prompter.expect(Ask::Save, c.questions);
        if (c.answer == SaveAnswer::Save) prompter.expect(Ask::SaveFile);
        EXPECT_EQ(cmds.maybe_save(), c.want) << c.name;
        EXPECT_EQ(prompter.save_questions, c.questions) << c.name;
    }
    // Save on a drawing with a path writes it.
    doc.path = file(QStringLiteral("kept.zorncad")).toStdString();
    // The last case left a modified drawing with one rectangle and the answer Save. With a path
    // set, no file dialog is expected.
    prompter.expect(Ask::Save);
    EXPECT_TRUE(cmds.maybe_save());
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(*doc.path)));
}

TEST_F(FileCommandsTest, NewEmptiesTheDrawingAndTakesTheStoredUnit) {
    // Set to something other than inches, the default unit, so that the new drawing shows whether
    // the setting was read.
    settings.setValue(QStringLiteral("units"), QStringLiteral("mm"));
    doc.add({rect_size(0, 0, 1, 1)});
    doc.sheet = {60, 120};
    doc.path = "/x/a.zorncad";
    cv.set_selection({doc.entities[0]->id});
    prompter.save_answer = SaveAnswer::Discard;
    // Adding the rectangle made the drawing modified, which is why New asks first.
    prompter.expect(Ask::Save);
    cmds.file_new();
    EXPECT_TRUE(doc.entities.empty());
    EXPECT_FALSE(doc.path);
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(doc.undo_stack.empty());
    EXPECT_EQ(doc.units, "mm");
    EXPECT_EQ(doc.sheet, (document::Sheet{60, 120})) << "the sheet stays";
    EXPECT_TRUE(cv.sel.empty());
}

TEST_F(FileCommandsTest, SaveAsNamesTheFileAndRemembersItOnlyAfterTheWrite) {
    struct Case {
        const char* typed;
        const char* written;
    };
    // The suffix is added unless the name already ends in it, in whatever letter case. A foreign
    // suffix is not replaced: part.dxf becomes part.dxf.zorncad.
    for (const Case& c : {Case{"part", "part.zorncad"}, Case{"PART.ZorNCAD", "PART.ZorNCAD"},
                          Case{"part.dxf", "part.dxf.zorncad"}, Case{"Schild \u00e4", "Schild \u00e4.zorncad"}}) {
        // Without a path the drawing is untitled again, so each name starts from the same state.
        doc.path.reset();
        doc.add({rect_size(0, 0, 1, 1)});
        prompter.save_answers = {file(QString::fromUtf8(c.typed))};
        prompter.expect(Ask::SaveFile);
        ASSERT_TRUE(cmds.file_save_as()) << c.typed;
        EXPECT_EQ(doc.path, file(QString::fromUtf8(c.written)).toStdString());
        EXPECT_TRUE(QFileInfo::exists(file(QString::fromUtf8(c.written))));
        EXPECT_FALSE(doc.modified);
        EXPECT_EQ(settings.value("last_dir").toString(), folder());
        EXPECT_EQ(cmds.recent().value(0), file(QString::fromUtf8(c.written)));
        EXPECT_EQ(history.last(), QStringLiteral("Saved ") + file(QString::fromUtf8(c.written)));
    }
    EXPECT_EQ(prompter.save_dialogs.size(), 4u);
    // Save goes back to the file the drawing was last saved as, name and all.
    doc.modified = true;
    // No question is queued here, so Save must write without opening a dialog.
    ASSERT_TRUE(cmds.file_save());
    EXPECT_EQ(history.last(), QStringLiteral("Saved ") + file(QStringLiteral("Schild \u00e4.zorncad")));

    // A failed write (a file stands where the folder should be) changes none of them.
    settings.clear();
    doc.path.reset();
    doc.modified = true;
    // A plain file named blocker stands where blocker/new needs a folder, so the write is bound to
    // fail. The settings were cleared beforehand to show that a failure stores neither the folder
    // nor a recent file.
    write(file(QStringLiteral("blocker")), "x");
    prompter.save_answers = {file(QStringLiteral("blocker/new"))};
    prompter.expect(Ask::SaveFile).expect(Ask::Critical);
    EXPECT_FALSE(cmds.file_save_as());
    EXPECT_FALSE(doc.path);
    EXPECT_TRUE(doc.modified);
    EXPECT_FALSE(settings.contains("last_dir"));
    EXPECT_TRUE(cmds.recent().isEmpty());
    ASSERT_EQ(prompter.criticals.size(), 1u);
    EXPECT_EQ(prompter.criticals[0].first, QStringLiteral("Save failed"));
    // Untitled with no last folder proposes the bare name.
    EXPECT_EQ(prompter.save_dialogs.back().second, QStringLiteral("drawing.zorncad"));
}

// Another window (or program) writes the file after this one opened or saved
// it: Save asks before writing over that work, and No keeps both as they are.
TEST_F(FileCommandsTest, SaveAsksBeforeWritingOverAFileChangedOnDisk) {
    const QString path = file(QStringLiteral("shared.zorncad"));
    doc.add({rect_size(0, 0, 1, 1)});
    doc.path = path.toStdString();
    ASSERT_TRUE(cmds.file_save());  // a file this window never saw: no question
    struct Origin {
        const char* name;
        std::function<void()> take;  // how this window last came to know the file
    };
    // Saving and opening must both take note of the file's state, or Save would have nothing to
    // compare with later. The second round can open without a question because the first ended
    // with a successful save.
    const std::vector<Origin> origins = {
        {"saved here", [&] { ASSERT_TRUE(cmds.file_save()); }},
        {"opened here", [&] { open(path); }},
    };
    for (const Origin& origin : origins) {
        origin.take();
        // The extra newline makes the other window's version differ from this window's own, so a
        // comparison of bytes shows whose work is on disk.
        const QByteArray theirs = read(path) + "\n";  // another window's save: a new file in its place
        const QString elsewhere = file(QStringLiteral("elsewhere.zorncad"));
        write(elsewhere, theirs);
        // The old file is removed first because QFile::rename does not overwrite an existing one.
        ASSERT_TRUE(QFile::remove(path) && QFile::rename(elsewhere, path));
        doc.add({rect_size(2, 2, 3, 3)});

        // A no leaves the file and the modified flag as they were, so the work in this window
        // still counts as unsaved.
        prompter.confirm_answer = false;
        prompter.expect(Ask::Confirm);
        EXPECT_FALSE(cmds.file_save()) << origin.name;
        EXPECT_EQ(read(path), theirs) << origin.name;
        EXPECT_TRUE(doc.modified) << origin.name;
        ASSERT_EQ(prompter.confirms.size(), 1) << origin.name;
        EXPECT_TRUE(prompter.confirms.takeFirst().contains("has changed on disk")) << origin.name;

        // The same save is tried again with a yes and now replaces the other version. The file
        // then counts as known, which the next round relies on.
        prompter.confirm_answer = true;
        prompter.expect(Ask::Confirm);
        EXPECT_TRUE(cmds.file_save()) << origin.name;
        EXPECT_NE(read(path), theirs) << origin.name;
        EXPECT_FALSE(doc.modified) << origin.name;
        prompter.confirms.clear();
    }
    // Rewritten in place (same file, other size) counts as changed too.
    write(path, read(path) + "\n\n");
    prompter.confirm_answer = false;
    prompter.expect(Ask::Confirm);
    EXPECT_FALSE(cmds.file_save());
    prompter.confirm_answer = true;
    prompter.expect(Ask::Confirm);
    ASSERT_TRUE(cmds.file_save());
    EXPECT_TRUE(cmds.file_save());  // unchanged since this window's own save: no question
}

TEST_F(FileCommandsTest, OpenNativeReplacesTheDrawingAndAppliesItsSettings) {
    // The uppercase suffix must be recognised as well.
    const QString path = file(QStringLiteral("Plate.ZORNCAD"));
    {
        document::Document other;
        // These values all differ from the defaults checked further down (inches, a 48 by 96
        // sheet, layer CUT), so finding them again proves that they came from the file.
        other.units = "mm";
        other.sheet = {10, 20};
        other.current_layer = "MARK";
        (*other.meta)["job"] = "A-1";
        other.add({rect_size(0, 0, 2, 2), circle_radius({1, 1}, 0.5, "ETCH")});
        files::save_native(path, other);
    }
    doc.add({rect_size(5, 5, 1, 1)});
    // With the flag cleared, opening does not ask about the rectangle just added.
    doc.modified = false;
    open(path);
    ASSERT_TRUE(prompter.criticals.empty()) << prompter.criticals[0].second.toStdString();
    EXPECT_EQ(doc.entities.size(), 2u);
    EXPECT_EQ(doc.units, "mm");
    EXPECT_EQ(doc.sheet, (document::Sheet{10, 20}));
    EXPECT_EQ(doc.current_layer, "MARK");
    EXPECT_EQ((*doc.meta)["job"], "A-1");
    EXPECT_EQ(doc.path, path.toStdString());
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(doc.undo_stack.empty());
    EXPECT_EQ(cmds.recent(), QStringList{path});
    EXPECT_EQ(history.last(), QStringLiteral("Opened ") + path);

    // Missing keys take their defaults.
    const QString bare = file(QStringLiteral("bare.zorncad"));
    // A null meta counts as missing too and gives an empty record.
    write(bare, R"({"entities": [], "meta": null})");
    open(bare);
    ASSERT_TRUE(prompter.criticals.empty()) << prompter.criticals[0].second.toStdString();
    EXPECT_EQ(doc.units, "in");
    EXPECT_EQ(doc.sheet, (document::Sheet{48, 96}));
    EXPECT_EQ(doc.current_layer, "CUT");
    EXPECT_TRUE(doc.meta->empty());
    EXPECT_EQ(doc.layers, document::default_layer_table());

    // Records no reader knows are counted and told, never dropped in silence.
    const QString unknown = file(QStringLiteral("unknown kinds.zorncad"));
    // The unknown kind and the record without a kind make the two that are reported; the line
    // between them still loads. The count is logged before the "Opened" message, hence the look at
    // the last entry but one.
    write(unknown, R"({"entities": [{"t": "hologram"}, {"t": "line", "p0": [0, 0], "p1": [1, 0]}, {}]})");
    open(unknown);
    ASSERT_TRUE(prompter.criticals.empty()) << prompter.criticals[0].second.toStdString();
    EXPECT_EQ(doc.entities.size(), 1u);
    ASSERT_GE(history.size(), 2);
    EXPECT_EQ(history[history.size() - 2], QStringLiteral("2 objects could not be read."));
    EXPECT_EQ(history.last(), QStringLiteral("Opened ") + unknown);
}

TEST_F(FileCommandsTest, FailedOpenLeavesTheDrawingAsItWas) {
    write(file(QStringLiteral("broken.zorncad")), "{not json");
    write(file(QStringLiteral("broken.svg")), "<svg><path d=");
    write(file(QStringLiteral("notes.txt")), "hello");
    // When no record at all can be read, the open fails, unlike the mixed file in the test above,
    // which opens with what it has.
    write(file(QStringLiteral("nothing readable.zorncad")), R"({"entities": [{}, {"t": "hologram"}]})");
    struct Case {
        const char* name;
        const char* message_end;
    };
    // A null ending means that the wording of the reason is left open and only its start is
    // checked. The file missing.dxf is never written.
    const Case cases[] = {
        {"broken.zorncad", nullptr},
        {"broken.svg", nullptr},
        {"notes.txt", "\n\nUnsupported file type"},
        {"nothing readable.zorncad", "none of its 2 objects could be read."},
        {"missing.dxf", nullptr},
    };
    const auto kept = rect_size(5, 5, 1, 1);
    doc.add({kept});
    doc.path = "/keep/me.zorncad";
    // Adding the rectangle left one undo step, which is counted below. The cleared flag keeps the
    // question about unsaved work out of these cases.
    doc.modified = false;
    for (const Case& c : cases) {
        prompter.criticals.clear();
        prompter.expect(Ask::Critical);
        const QString path = file(QString::fromUtf8(c.name));
        open(path);
        ASSERT_EQ(prompter.criticals.size(), 1u) << c.name;
        EXPECT_EQ(prompter.criticals[0].first, QStringLiteral("Open failed"));
        EXPECT_TRUE(prompter.criticals[0].second.startsWith(path + QStringLiteral("\n\n"))) << c.name;
        if (c.message_end) {
            EXPECT_TRUE(prompter.criticals[0].second.endsWith(QString::fromUtf8(c.message_end)));
        }
        ASSERT_EQ(doc.entities.size(), 1u) << c.name;
        // This compares pointers: the very same entity must still be there, not an equal one read
        // back.
        EXPECT_EQ(doc.entities[0], kept) << c.name;
        EXPECT_EQ(doc.path, "/keep/me.zorncad") << c.name;
        EXPECT_EQ(doc.undo_stack.size(), 1u) << c.name;
    }
    EXPECT_EQ(settings.value("last_dir").toString(), folder()) << "the folder is remembered all the same";
    EXPECT_TRUE(cmds.recent().isEmpty());
}

TEST_F(FileCommandsTest, OpenDxfGivesAnUntitledDrawingWithOneUndoStep) {
    const QString path = file(QStringLiteral("wood.dxf"));
    // WOOD_DXF names no unit and holds one HATCH, which is skipped and named in the message.
    write(path, WOOD_DXF);
    doc.add({rect_size(5, 5, 1, 1)});
    doc.path = "/old.zorncad";
    prompter.save_answer = SaveAnswer::Discard;
    prompter.expect(Ask::Save);
    // Coordinates are held in inches, so 10 read as millimetres becomes 10 / 25.4. Read as inches
    // it would stay 10, which shows that the drawing's unit was used.
    doc.units = "mm";
    open(path);
    ASSERT_TRUE(prompter.criticals.empty()) << prompter.criticals[0].second.toStdString();
    ASSERT_EQ(doc.entities.size(), 2u);
    EXPECT_NEAR(doc.entities[0]->bbox().x1, 10 / 25.4, 1e-12) << "a DXF without unit is read in the drawing's unit";
    EXPECT_FALSE(doc.path);
    EXPECT_FALSE(doc.modified);
    ASSERT_GE(history.size(), 2);
    EXPECT_EQ(
        history[history.size() - 2],
        QStringLiteral(
            "Imported 2 objects from DXF (skipped: 1 HATCH); the file names no unit, so it was read in millimetres"));
    EXPECT_EQ(history.last(), QStringLiteral("Opened ") + path);
    // One undo takes back both imported objects and ends at an empty drawing. The rectangle from
    // before does not return, since opening replaced that drawing.
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.entities.empty());
}

TEST_F(FileCommandsTest, ImportAddsOneUndoStepNewLayersAndSelectsTheNewObjects) {
    const QString path = file(QStringLiteral("WOOD.DXF"));
    write(path, WOOD_DXF);
    // Unlike opening, importing adds to the drawing: this rectangle stays first, and the path and
    // the unsaved state belong to the drawing as before.
    const auto before = rect_size(50, 50, 1, 1);
    doc.add({before});
    doc.path = "/stays.zorncad";
    cv.set_selection({before->id});
    import(path);
    ASSERT_TRUE(prompter.criticals.empty()) << prompter.criticals[0].second.toStdString();
    ASSERT_EQ(doc.entities.size(), 3u);
    EXPECT_EQ(doc.entities[0], before);
    // The selection is replaced, not extended, so the new objects can be moved at once without
    // dragging the old one along.
    EXPECT_EQ(cv.sel, (std::vector<std::string>{doc.entities[1]->id, doc.entities[2]->id}));
    const document::Layer* wood = doc.layers.find("WOOD");
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(*wood, (document::Layer{"#ffb23f", true, false, true}));
    EXPECT_EQ(doc.path, "/stays.zorncad");
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(history.last(),
              QStringLiteral(
                  "Imported 2 objects from DXF (skipped: 1 HATCH); the file names no unit, so it was read in inches"));
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities.size(), 1u);
    EXPECT_NE(doc.layers.find("WOOD"), nullptr) << "the new layer survives the undo";

    // An unsupported type changes nothing.
    write(file(QStringLiteral("notes.txt")), "x");
    prompter.expect(Ask::Critical);
    import(file(QStringLiteral("notes.txt")));
    ASSERT_EQ(prompter.criticals.size(), 1u);
    // The message here is the bare reason, whereas a failed open puts the path before it.
    EXPECT_EQ(prompter.criticals[0],
              (std::pair{QStringLiteral("Import failed"), QStringLiteral("Unsupported file type")}));
    EXPECT_EQ(doc.entities.size(), 1u);
}

TEST_F(FileCommandsTest, ImportOfOnlySkippedEntitiesChangesNothingButTheSelection) {
    const QString path = file(QStringLiteral("hatch.dxf"));
    write(path, "0\nSECTION\n2\nENTITIES\n0\nHATCH\n8\nFILL\n0\nHATCH\n8\nFILL\n0\nENDSEC\n0\nEOF\n");
    const auto before = rect_size(0, 0, 1, 1);
    // The list is set directly instead of through add(), which would leave an undo step and a
    // modified flag and so hide whether the import made them.
    doc.entities = {before};
    cv.set_selection({before->id});
    import(path);
    EXPECT_EQ(history.last(),
              QStringLiteral(
                  "Imported 0 objects from DXF (skipped: 2 HATCH); the file names no unit, so it was read in inches"));
    EXPECT_TRUE(doc.undo_stack.empty());
    EXPECT_FALSE(doc.modified);
    // The skipped hatches name a layer FILL, but nothing that uses it came in, so it is not
    // created.
    EXPECT_FALSE(doc.layers.contains("FILL"));
    EXPECT_TRUE(cv.sel.empty());
}

TEST_F(FileCommandsTest, ImportSvgReportsItsContours) {
    const QString path = file(QStringLiteral("two.svg"));
    // The view box of 192 by 96 on a 2 by 1 in page gives 96 units to the inch. The rectangle and
    // the circle count as one contour each.
    write(path, R"(<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="1in" viewBox="0 0 192 96">)"
                R"(<rect x="0" y="0" width="50" height="50"/><circle cx="120" cy="48" r="20"/></svg>)");
    import(path);
    ASSERT_TRUE(prompter.criticals.empty()) << prompter.criticals[0].second.toStdString();
    EXPECT_EQ(doc.entities.size(), 2u);
    EXPECT_EQ(history.last(), QStringLiteral("Imported 2 contours from SVG"));
}

}  // namespace
}  // namespace zorncad::commands

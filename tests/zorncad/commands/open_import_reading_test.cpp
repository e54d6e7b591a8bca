// Opens and imports read on a worker and change the drawing all or nothing:
// failures after the read, cancels, a newer request, edits made meanwhile and
// a window closed meanwhile all leave the drawing as it was.
#include <QCoreApplication>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "fixture.h"
#include "zorncad/files/native_file.h"
#include "geom/entities/entity_text.h"

namespace zorncad::commands {
namespace {

using dialogs::SaveAnswer;

// A drawing that must come through a failed or dropped open unchanged:
// its entity, one undo step, unsaved, with a path, selected, and a view of its own.
struct Kept {
    geom::EntityPtr entity;
    std::vector<double> view;
};

class ReadingTest : public FileCommandsTest {
protected:
    Kept keep() {
        QCoreApplication::processEvents();  // the canvas's first zoom, queued when it was made
        Kept kept{rect_size(5, 5, 1, 1), {}};
        doc.add({kept.entity});
        doc.path = "/keep/me.zorncad";
        cv.set_selection({kept.entity->id});
        cv.scale = 3.0;
        cv.ox = 10.0;
        cv.oy = 20.0;
        kept.view = {cv.scale, cv.ox, cv.oy};
        return kept;
    }
    void expect_kept(const Kept& kept, const char* what) {
        ASSERT_EQ(doc.entities.size(), 1u) << what;
        EXPECT_EQ(doc.entities[0], kept.entity) << what;
        EXPECT_EQ(doc.undo_stack.size(), 1u) << what;
        EXPECT_TRUE(doc.modified) << what;
        EXPECT_EQ(doc.path, "/keep/me.zorncad") << what;
        EXPECT_EQ(doc.layers, document::default_layer_table()) << what;
        EXPECT_EQ(cv.sel, std::vector<std::string>{kept.entity->id}) << what;
        EXPECT_EQ((std::vector<double>{cv.scale, cv.ox, cv.oy}), kept.view) << what;
        EXPECT_TRUE(cmds.recent().isEmpty()) << what;
    }
    QString plate() {
        const QString path = file(QStringLiteral("plate.zorncad"));
        document::Document other;
        other.add({circle_radius({1, 1}, 0.5, "ETCH")});
        files::save_native(path, other);
        return path;
    }
};

// Texts laid out by a builder that always fails, as a text whose font data
// cannot be used does; no check refuses them while they are read.
struct FailingTextBuilder {
    FailingTextBuilder() {
        geom::set_text_builder([](const geom::Record&) -> geom::Rings { throw base::ValueError("No outlines."); });
    }
    ~FailingTextBuilder() { geom::set_text_builder({}); }
};

TEST_F(ReadingTest, AnOpenThatFailsAfterTheReadChangesNothing) {
    const FailingTextBuilder builder;
    const QString path = file(QStringLiteral("text.zorncad"));
    write(path, R"({"entities": [{"t": "line", "p0": [0, 0], "p1": [1, 1]}, {"t": "text"}]})");
    const Kept kept = keep();
    prompter.save_answer = SaveAnswer::Discard;
    prompter.expect(Ask::Save).expect(Ask::Critical);
    open(path);
    ASSERT_EQ(prompter.criticals.size(), 1u);
    EXPECT_EQ(prompter.criticals[0],
              (std::pair{QStringLiteral("Open failed"), path + QStringLiteral("\n\nNo outlines.")}));
    expect_kept(kept, "failed in the view");
    EXPECT_FALSE(history.contains(QStringLiteral("Opened ") + path));
}

TEST_F(ReadingTest, AnImportThatFailsAfterTheReadChangesNothing) {
    const QString path = file(QStringLiteral("wood.dxf"));
    write(path, WOOD_DXF);
    const Kept kept = keep();
    doc.listeners.push_back([this] {
        if (doc.entities.size() > 1) throw std::runtime_error("The layer panel failed.");
    });
    prompter.expect(Ask::Critical);
    import(path);
    ASSERT_EQ(prompter.criticals.size(), 1u);
    EXPECT_EQ(prompter.criticals[0].first, QStringLiteral("Import failed"));
    EXPECT_NE(prompter.criticals[0].second.indexOf(QStringLiteral("The layer panel failed.")), -1);
    expect_kept(kept, "failed in a listener");
}

TEST_F(ReadingTest, CancelledReadsChangeNothing) {
    const QString dxf = file(QStringLiteral("wood.dxf"));
    write(dxf, WOOD_DXF);
    const QString native = plate();
    // A drawing of many layers, each line on its own.
    const QString layered = file(QStringLiteral("layers.zorncad"));
    QByteArray records;
    for (int i = 0; i < 50'000; ++i)
        records += (i ? ", " : "") + QByteArray(R"({"t": "line", "layer": "L)") + QByteArray::number(i) +
                   R"(", "p0": [0, 0], "p1": [1, 1]})";
    write(layered, R"({"entities": [)" + records + "]}");
    const Kept kept = keep();
    prompter.save_answer = SaveAnswer::Discard;
    prompter.expect(Ask::Save, 3).expect(Ask::OpenFile);
    for (const QString& path : {native, dxf, layered}) {
        cmds.file_open(path);
        ASSERT_TRUE(cmds.reading.busy());
        cmds.reading.cancel();
        EXPECT_EQ(history.last(), QStringLiteral("Open cancelled: ") + path);
    }
    prompter.open_answer = dxf;
    cmds.file_import();
    cmds.reading.cancel();
    EXPECT_EQ(history.last(), QStringLiteral("Import cancelled: ") + dxf);

    // Whatever the workers made is dropped when they end; the next read runs normally.
    const QString other = file(QStringLiteral("other.svg"));
    write(other, R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="10" height="10"/></svg>)");
    import(other);
    ASSERT_TRUE(prompter.criticals.empty()) << prompter.criticals[0].second.toStdString();
    ASSERT_EQ(doc.entities.size(), 2u);
    EXPECT_EQ(doc.entities[0], kept.entity);

    // New gives up a running open.
    prompter.expect(Ask::Save, 2);
    cmds.file_open(native);
    cmds.file_new();
    EXPECT_FALSE(cmds.reading.busy());
    EXPECT_EQ(history.last(), QStringLiteral("Open cancelled: ") + native);
    EXPECT_TRUE(doc.entities.empty());
}

TEST_F(ReadingTest, TheNewestOpenWins) {
    // As when a second start of the program hands over a file while an open runs.
    const QString first = plate();
    const QString second = file(QStringLiteral("wood.dxf"));
    write(second, WOOD_DXF);
    cmds.file_open(first);
    cmds.file_open(second);
    finish_reading();
    ASSERT_TRUE(prompter.criticals.empty()) << prompter.criticals[0].second.toStdString();
    EXPECT_TRUE(history.contains(QStringLiteral("Open cancelled: ") + first));
    EXPECT_EQ(history.last(), QStringLiteral("Opened ") + second);
    ASSERT_EQ(doc.entities.size(), 2u);
    EXPECT_EQ(doc.entities[0]->layer, "WOOD");
    EXPECT_EQ(cmds.recent(), QStringList{second});
}

TEST_F(ReadingTest, ADrawingChangedDuringTheReadIsAskedAboutAgain) {
    const QString path = plate();
    doc.add({rect_size(0, 0, 1, 1)});
    prompter.save_answer = SaveAnswer::Discard;
    prompter.expect(Ask::Save, 3);
    cmds.file_open(path);
    EXPECT_EQ(prompter.save_questions, 1);
    // An edit made while the file is read, then Cancel to the second question.
    doc.add({rect_size(2, 2, 1, 1)});
    prompter.save_answer = SaveAnswer::Cancel;
    finish_reading();
    EXPECT_EQ(prompter.save_questions, 2);
    EXPECT_EQ(doc.entities.size(), 2u);
    EXPECT_EQ(history.last(), QStringLiteral("Open cancelled: ") + path);

    // Without an edit during the read, the one question before it is enough.
    prompter.save_answer = SaveAnswer::Discard;
    open(path);
    EXPECT_EQ(prompter.save_questions, 3);
    ASSERT_EQ(doc.entities.size(), 1u);
    EXPECT_EQ(doc.entities[0]->layer, "ETCH");
}

TEST_F(ReadingTest, SaveAsDuringAnOpenSavesTheDrawingTheOpenGives) {
    const QString path = plate();
    doc.add({rect_size(0, 0, 1, 1)});
    prompter.save_answer = SaveAnswer::Discard;
    prompter.expect(Ask::Save).expect(Ask::SaveFile);
    cmds.file_open(path);
    ASSERT_TRUE(cmds.reading.busy());
    const QString saved = file(QStringLiteral("saved.zorncad"));
    prompter.save_answers = {saved};
    ASSERT_TRUE(cmds.file_save_as());
    // The name and the file both belong to the drawing on screen.
    ASSERT_EQ(doc.entities.size(), 1u);
    EXPECT_EQ(doc.entities[0]->layer, "ETCH");
    EXPECT_EQ(doc.path, saved.toStdString());
    const files::NativeContent content = files::load_native(saved);
    ASSERT_EQ(content.entities.size(), 1u);
    EXPECT_EQ(content.entities[0]->layer, "ETCH");
}

TEST_F(ReadingTest, AReadWhoseWindowClosedIsDropped) {
    const QString path = plate();
    cv.show();
    const Kept kept = keep();
    prompter.save_answer = SaveAnswer::Discard;
    prompter.expect(Ask::Save);
    cmds.file_open(path);
    cv.close();
    finish_reading();
    expect_kept(kept, "window closed");
    EXPECT_TRUE(prompter.criticals.empty());
}

}  // namespace
}  // namespace zorncad::commands

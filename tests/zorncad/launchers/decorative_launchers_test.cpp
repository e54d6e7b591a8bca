// The decorative launchers: monogram, dot portrait and clock placed at the
// view centre, and the layered sign made in place from the selected art or
// placed from a customer file, with its backer layer.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "zorncad/generators/decorative/ui/layered_sign_dialog.h"
#include "zorncad/launchers/launcher_fixture.h"

namespace zorncad::launchers {
namespace {

using generators::decorative::ui::LayeredSignDialog;

// Ticks the dialog's "keep my art" box.
std::function<bool(QDialog&)> keep_art(bool keep) {
    // The value is captured by copy because the returned function runs later, when the dialog is
    // open. Both casts are unchecked: the dialog has to be the layered sign dialog, and its "keep"
    // entry has to be a check box.
    return [keep](QDialog& d) {
        static_cast<QCheckBox*>(static_cast<LayeredSignDialog&>(d).w.at(QStringLiteral("keep")))->setChecked(keep);
        return true;
    };
}

TEST_F(LauncherTest, GeneratorRowsPlaceWhatTheirDialogMadeAndRememberIt) {
    struct Case {
        const char* command;
        const char* label;
        const char* what;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"do_monogram", "Monogram Maker\u2026", "Monogram", "mono_size"},
        {"do_clock", "Wall Clock\u2026", "Clock", "clk_D"},
    };
    for (const Case& c : cases) {
        history.clear();
        recorded.clear();
        // Entities placed by an earlier row stay in the document, so growth is measured against
        // the count before each run.
        const std::size_t before = doc.entities.size();
        // Accepted at once: the rebuild still waiting for its timer runs first.
        answer_dialog([](QDialog&) { return true; });
        run(c.command);
        EXPECT_EQ(recorded, QStringList{QString::fromUtf8(c.label)});
        EXPECT_GT(doc.entities.size(), before) << c.command;
        EXPECT_EQ(history, QStringList{QString::fromLatin1(c.what) +
                                       QStringLiteral(": click to place (Esc leaves it where it is).")});
        // Both dialogs are accepted without edits, so the remembered size is the one they opened
        // with.
        EXPECT_NEAR(stored(c.key).toDouble(), 18.0, 1e-9);
    }
    // One move was started for each of the two placed results.
    EXPECT_EQ(move_bases.size(), 2U);

    // No photo: the portrait makes nothing, so nothing is placed or stored.
    history.clear();
    answer_dialog([](QDialog&) { return true; });
    const std::size_t before = doc.entities.size();
    run("do_dots");
    // The dialog is accepted just as above, yet an empty result must leave the drawing, the
    // history and the stored fields alone.
    EXPECT_EQ(doc.entities.size(), before);
    EXPECT_TRUE(history.isEmpty());
    EXPECT_FALSE(stored("dots_W").isValid());
}

TEST_F(LauncherTest, LayeredSignReplacesTheSelectedArtInOneUndoStep) {
    // Two closed rectangles serve as art and an open line is selected along with them, to show
    // that only closed shapes are taken up.
    add({rect_size(0, 0, 6, 3), rect_size(8, 0, 4, 3), std::make_shared<geom::Line>(geom::Pt{0, -2}, geom::Pt{5, -2})});
    // Copying the list keeps the original objects alive after they are removed, so the checks
    // below can compare by pointer.
    const std::vector<geom::EntityPtr> art = doc.entities;
    cv.set_selection(ids_of(art));
    answer_dialog(keep_art(false));
    run("do_layered");
    EXPECT_EQ(recorded, QStringList{QStringLiteral("3D Layered Sign\u2026")});
    for (const geom::EntityPtr& e : {art[0], art[1]})
        EXPECT_EQ(std::count(doc.entities.begin(), doc.entities.end(), e), 0) << "the art was replaced";
    EXPECT_EQ(std::count(doc.entities.begin(), doc.entities.end(), art[2]), 1) << "the open line stays";
    ASSERT_EQ(history.size(), 1);
    EXPECT_TRUE(history[0].startsWith(QStringLiteral("Front: 2 piece(s), "))) << history[0].toStdString();
    // The new pieces become the selection. The open line is the one entity outside it, hence the
    // count less one.
    EXPECT_EQ(cv.selected().size(), doc.entities.size() - 1);
    const document::Layer* backer = doc.layers.find("BACKER");
    ASSERT_NE(backer, nullptr);
    EXPECT_EQ(backer->color, "#5fd38d");
    EXPECT_TRUE(move_bases.empty()) << "made in place, not hung on the cursor";
    EXPECT_EQ(stored("lay_keep").toString(), QStringLiteral("false"));

    // One undo must bring back the same objects in the same order, which proves that removing the
    // art and adding the sign were a single step.
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities, art);
    EXPECT_NE(doc.layers.find("BACKER"), nullptr) << "undo leaves the layer";
}

TEST_F(LauncherTest, LayeredSignKeepsTheArtWithTheSignThreeInchesBelow) {
    document::Layer red;
    red.color = "#ff0000";
    // The layer exists before the launcher runs, so the test can tell whether its colour is
    // overwritten.
    doc.layers.set("BACKER", red);
    add({rect_size(0, 2, 6, 3)});
    const std::vector<geom::EntityPtr> art = doc.entities;
    cv.set_selection(ids_of(art));
    answer_dialog(keep_art(true));
    run("do_layered");
    ASSERT_GT(doc.entities.size(), 1U);
    EXPECT_EQ(doc.entities[0], art[0]);
    // The art keeps the first place in the list, so the entities after it are the sign.
    const std::vector<geom::EntityPtr> sign(doc.entities.begin() + 1, doc.entities.end());
    // Dereferencing the extents relies on the sign not being empty, which the size check above has
    // ensured.
    const geom::Box box = *doc.extents(sign);
    // The art's lower edge is at y 2, so a gap of 3 puts the sign's top edge at 2 - 3 = -1.
    EXPECT_NEAR(box.y1, 2.0 - 3.0, 1e-9);
    EXPECT_EQ(cv.selected().size(), sign.size());
    EXPECT_EQ(doc.layers.find("BACKER")->color, "#ff0000") << "an existing layer keeps its record";
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities, art);
}

TEST_F(LauncherTest, LayeredSignWithoutArtSaysHowToBringSomeAndPlacesACustomerFilesSign) {
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("heart.svg"));
    {
        // The file object sits in its own block so that it is closed, and its contents written
        // out, before the launcher reads the file.
        QFile out(svg);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The drawing is 384 units across 4 inches, or 96 units to the inch, so the circle of
        // radius 150 is about 3.1 inches wide.
        out.write(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4in\" height=\"4in\" viewBox=\"0 0 384 384\">"
            "<circle cx=\"192\" cy=\"192\" r=\"150\" fill=\"none\" stroke=\"black\"/></svg>\n");
    }
    add({std::make_shared<geom::Line>(geom::Pt{0, 0}, geom::Pt{5, 0})});
    cv.set_selection(ids_of(doc.entities));  // open only: as good as no art
    prompter.expect(Ask::OpenFile);
    // The file answer is queued before the dialog opens because the chooser is started from inside
    // it, by the button clicked below.
    prompter.open_answer = svg;
    answer_dialog([this](QDialog& d) {
        auto& sign = static_cast<LayeredSignDialog&>(d);
        // Nothing pops up before the dialog: it says itself where the art comes from.
        EXPECT_TRUE(prompter.files_asked.empty());
        sign.settle();
        EXPECT_TRUE(sign.info->text().contains(QStringLiteral("press Use customer DXF / SVG")))
            << sign.info->text().toStdString();
        QPushButton* use = nullptr;
        for (QPushButton* b : sign.buttons->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Use customer DXF / SVG\u2026")) use = b;
        // EXPECT is used with a plain return because a fatal ASSERT returns no value and would not
        // compile in a function that returns bool.
        EXPECT_NE(use, nullptr);
        if (use == nullptr) return false;
        EXPECT_TRUE(use->isDefault()) << "Enter opens the chooser";
        use->click();
        // Accepts the dialog only if the click really loaded a file; otherwise it is cancelled and
        // the checks below fail.
        return sign.from_file.has_value();
    });
    run("do_layered");
    ASSERT_EQ(prompter.files_asked.size(), 1U);
    EXPECT_EQ(prompter.files_asked[0].title, QStringLiteral("Customer art for the front layer"));
    ASSERT_GT(doc.entities.size(), 1U);
    EXPECT_EQ(history.back(), QStringLiteral("3D layered sign: click to place (Esc leaves it where it is)."));
    EXPECT_EQ(move_bases.size(), 1U);
    // Skips the open line added at the start, which would otherwise shift the measured middle.
    const std::vector<geom::EntityPtr> sign(doc.entities.begin() + 1, doc.entities.end());
    const geom::Pt middle = centre(*doc.extents(sign));
    EXPECT_NEAR(middle.x, view_centre().x, 1e-6);
    EXPECT_NEAR(middle.y, view_centre().y, 1e-6);
}

}  // namespace
}  // namespace zorncad::launchers

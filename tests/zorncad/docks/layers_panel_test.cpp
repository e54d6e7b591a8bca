/*
 * These tests drive the layer table through the same handlers that its clicks and buttons use,
 * then compare the document, the undo stack and the table. The panel asks for names, colours and
 * confirmations through the scripted prompter, so a test sets the answer and the expected kind of
 * question before it calls the handler. Document listeners refill the table after a change, which
 * lets later steps look up rows by layer name. Undo is checked by restoring whole states, and
 * entities are followed by id because an edit swaps the object behind it.
 */
#include "zorncad/docks/layers_panel.h"

#include <QComboBox>
#include <QFont>
#include <QTableWidget>

#include "docks_fixture.h"

namespace zorncad::docks::testing {
namespace {

class LayersTest : public DockTest {
protected:
    LayersTest() : panel(cv, prompter, target) {
        // The Properties dock keeps its layer box filled with every layer.
        for (const auto& [name, layer] : doc.layers) target.addItem(QString::fromStdString(name));
        // row_of reads the table and not the document, so a test that looks up a row after a
        // command or an undo depends on this refill.
        doc.listeners.push_back([this] { panel.refresh_layers(); });
        panel.refresh_layers();
    }
    // Rows move when layers are added or deleted, so look a row up just before using it; -1 means
    // that the table has no such layer.
    int row_of(const std::string& name) {
        for (int row = 0; row < panel.layer_table->rowCount(); ++row)
            if (panel._layer_name(row) == name) return row;
        return -1;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [name, layer] : doc.layers) out.push_back(name);
        return out;
    }
    // The answer must be in place before layer_new runs, since the prompter is asked within that
    // call.
    void create(const QString& typed) {
        prompter.name_answer = typed;
        prompter.expect(Ask::Name);
        panel.layer_new();
    }
    // Clicks the name, making the row the table's current row as a real click does.
    void click_name(const std::string& name) {
        const int row = row_of(name);
        panel.layer_table->setCurrentCell(row, 1);
        panel.on_layer_click(row, 1);
    }

    QComboBox target;
    LayersPanel panel;
};

TEST_F(LayersTest, NewLayersTakeTheColourCycleAndRefuseTakenNames) {
    create(QStringLiteral("A"));
    // The trailing blank is trimmed before the name is stored: the layer is found below as "B".
    create(QStringLiteral("B "));
    create(QStringLiteral("C"));
    EXPECT_EQ(doc.layers.find("A")->color, "#ff6bd1");  // five layers came before it
    EXPECT_EQ(doc.layers.find("B")->color, "#ff6b6b");
    EXPECT_EQ(doc.layers.find("C")->color, "#8cff6b");
    EXPECT_EQ(doc.current_layer, "C");
    // A new layer goes to the end of the table and becomes the current one, and only the current
    // layer's name is bold, so "B" has lost its bold font to "C".
    const int last = panel.layer_table->rowCount() - 1;
    EXPECT_EQ(panel._layer_name(last), "C");
    EXPECT_EQ(panel.layer_table->item(last, 0)->text(), QStringLiteral("\u25cf"));
    EXPECT_TRUE(panel.layer_table->item(last, 1)->font().bold());
    EXPECT_FALSE(panel.layer_table->item(row_of("B"), 1)->font().bold());

    const std::size_t steps = doc.undo_stack.size();
    // " CUT " is trimmed to a name already in use, the blanks are trimmed to nothing, and "A" was
    // made above. None may leave an undo step, and the count stays at 8: the five layers at the
    // start plus A, B and C.
    for (const char* refused : {" CUT ", "   ", "A"}) create(QString::fromLatin1(refused));
    prompter.expect(Ask::Name);
    prompter.name_answer.reset();  // cancelled
    panel.layer_new();
    EXPECT_EQ(doc.undo_stack.size(), steps);
    EXPECT_EQ(doc.layers.size(), 8u);
    create(QStringLiteral("cut"));  // names differ by case
    EXPECT_TRUE(doc.layers.contains("cut"));
}

TEST_F(LayersTest, DeletingTheCurrentLayerAsksAboutItsObjectsAndMovesTheCurrentLayer) {
    const auto mark = line({0, 0}, {1, 0}, "MARK");
    line({0, 1}, {1, 1});
    click_name("MARK");
    EXPECT_EQ(doc.current_layer, "MARK");

    prompter.expect(Ask::Confirm);
    // A refusal must leave both the layer and its object in place; the question is asked because
    // one line lies on MARK.
    panel.layer_delete();  // answered No
    EXPECT_EQ(prompter.confirms.back(), QStringLiteral("Layer 'MARK' has 1 objects. Delete them too?"));
    EXPECT_TRUE(doc.layers.contains("MARK"));
    EXPECT_EQ(doc.entities.size(), 2u);

    prompter.confirm_answer = true;
    prompter.expect(Ask::Confirm);
    panel.layer_delete();
    EXPECT_EQ(names(), (std::vector<std::string>{"CUT", "DRILL", "REFERENCE", "DIMS"}));
    EXPECT_EQ(doc.current_layer, "CUT");
    EXPECT_EQ(doc.entities.size(), 1u);
    // One undo brings back the layer at its old second place together with the line deleted with
    // it, under the same id.
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(names(), (std::vector<std::string>{"CUT", "MARK", "DRILL", "REFERENCE", "DIMS"}));
    EXPECT_TRUE(entity(mark->id));

    click_name("CUT");
    prompter.expect(Ask::Confirm);
    // CUT still holds a line, so the question comes again, and the Yes set above still stands.
    // With CUT gone, the current layer falls to the first one left, MARK.
    panel.layer_delete();
    EXPECT_EQ(doc.current_layer, "MARK");
}

TEST_F(LayersTest, RenamingReplacesTheLayersEntitiesUnderTheirIdsInOneStep) {
    const auto a = line({0, 0}, {1, 0}, "MARK");
    const auto b = line({0, 1}, {1, 1}, "CUT");
    doc.current_layer = "MARK";
    const std::size_t steps = doc.undo_stack.size();
    prompter.name_answer = QStringLiteral(" ETCH ");
    prompter.expect(Ask::Name);
    // The double click asks for the name and the blanks around " ETCH " are trimmed. The layer
    // keeps its place in the list, and the current layer follows the new name.
    panel.on_layer_dbl(row_of("MARK"), 1);

    EXPECT_EQ(names(), (std::vector<std::string>{"CUT", "ETCH", "DRILL", "REFERENCE", "DIMS"}));
    EXPECT_EQ(doc.current_layer, "ETCH");
    EXPECT_EQ(doc.undo_stack.size(), steps + 1);
    const auto renamed = entity(a->id);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->layer, "ETCH");
    EXPECT_NE(renamed, a);
    EXPECT_EQ(a->layer, "MARK");  // an entity in a drawing or an undo snapshot never changes
    // The same pointer, not just an equal entity: a line on another layer is left alone by the
    // rename.
    EXPECT_EQ(entity(b->id), b);
    EXPECT_EQ(doc.entities.front()->id, a->id);  // same place in the drawing order

    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(entity(a->id)->layer, "MARK");
    EXPECT_EQ(doc.current_layer, "MARK");

    // A taken name, the layer's own name and a blank one all leave the undo stack as it was; the
    // undo above had already brought it back to its starting size.
    for (const char* refused : {"CUT", "MARK", "  "}) {
        prompter.name_answer = QString::fromLatin1(refused);
        prompter.expect(Ask::Name);
        panel.on_layer_dbl(row_of("MARK"), 1);
    }
    panel.on_layer_dbl(row_of("MARK"), 2);  // only the name column renames
    EXPECT_EQ(doc.undo_stack.size(), steps);
}

TEST_F(LayersTest, ClicksFlipFlagsWithoutAnUndoStep) {
    const std::size_t steps = doc.undo_stack.size();
    const int row = row_of("MARK");
    // Columns 2, 3 and 4 flip visible, locked and exported. Such a click does not make MARK the
    // current layer, which stays CUT.
    panel.on_layer_click(row, 2);
    panel.on_layer_click(row, 3);
    panel.on_layer_click(row, 4);
    const document::Layer& mark = *doc.layers.find("MARK");
    EXPECT_FALSE(mark.visible);
    EXPECT_TRUE(mark.locked);
    EXPECT_FALSE(mark.exported);
    EXPECT_EQ(panel.layer_table->item(row, 3)->text(), QStringLiteral("\u2714"));
    EXPECT_EQ(doc.current_layer, "CUT");

    // Both colour clicks below ask, the first one with no answer set; hence two questions are
    // expected.
    prompter.expect(Ask::Color, 2);
    panel.on_layer_click(row, 0);  // cancelled: colour kept, drawing marked modified
    EXPECT_EQ(mark.color, doc.layers.find("MARK")->color);
    prompter.color_answer = QColor(0x12, 0xAB, 0xEF);
    panel.on_layer_click(row, 0);
    EXPECT_EQ(doc.layers.find("MARK")->color, "#12abef");
    EXPECT_EQ(prompter.color_titles.front(), QStringLiteral("Color for MARK"));
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.undo_stack.size(), steps);
}

TEST_F(LayersTest, TheSelectionMovesToTheChosenLayerUnderItsIds) {
    const auto a = line({0, 0}, {1, 0});
    const auto b = circle({3, 3}, 1, "MARK");
    doc.layers.find("MARK")->locked = true;  // moved all the same
    // One entity comes from CUT and one from the locked MARK, so the move has to cope with several
    // source layers at once.
    cv.set_selection({a->id, b->id});
    // The destination is given only by the table's current row; the layer box is then expected to
    // follow it to DRILL.
    panel.layer_table->setCurrentCell(row_of("DRILL"), 1);
    panel.layer_move_sel();
    EXPECT_EQ(target.currentText(), QStringLiteral("DRILL"));
    EXPECT_EQ(entity(a->id)->layer, "DRILL");
    EXPECT_EQ(entity(b->id)->layer, "DRILL");
    // The replacements carry the old ids, so the selection still finds both entities after the
    // move.
    EXPECT_EQ(cv.selected().size(), 2u);
    EXPECT_EQ(doc.entities.front()->id, a->id);
}

}  // namespace
}  // namespace zorncad::docks::testing

/*
 * The tests put a tool on the canvas, have the form rebuilt from the tool's option rows, and reach
 * the resulting widgets by row number. They check both directions: filling shows a stored option
 * without writing it back, while an edit of the field stores it in the tool. The form does not
 * follow the canvas by itself here, so it is refreshed after a change of tool, unit or option. The
 * last test leaves that refresh out on purpose, to edit a field whose tool has gone.
 */
#include "zorncad/docks/tool_options_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include "docks_fixture.h"
#include "zorncad/tools/option_row.h"

namespace zorncad::docks::testing {
namespace {

using Json = nlohmann::json;

// A tool with one option row of every kind.
struct OptionsProbe : tools::Tool {
    // A row gives the key, label, kind and default, then a range for a number or the labels for
    // buttons and choices. The tests address fields by position in this list, so a new row belongs
    // at the end, and the expected row count changes with it.
    explicit OptionsProbe(canvas::Canvas& cv)
        : Tool(cv, "Probe", false,
               {{"gap", "Gap", "len", 0.25, nullptr},
                {"count", "Count", "int", 5, Json::array({3, 200})},
                {"plain", "Plain", "int", 7, nullptr},
                {"angle", "Angle", "float", 0.0, nullptr},
                {"turn", "Turn", "buttons", nullptr, Json::array({"90°", "180°", "270°", "360°", "Custom"})},
                {"both", "Both", "bool", true, nullptr},
                {"mode", "Mode", "choice", "fast", Json::array({"slow", "fast"})}}) {}
    std::vector<std::string> quicks;
    void quick(const std::string& label) override { quicks.push_back(label); }
};

class ToolOptionsTest : public DockTest {
protected:
    // The layout is installed on holder, which owns it and must therefore be declared first.
    ToolOptionsTest() : form(new QFormLayout(&holder)) {}

    template <class W>
    W* field(int row) {
        // Null for a missing row as well as for a widget of another class, so a test asserts the
        // pointer before using it.
        QLayoutItem* item = form->itemAt(row, QFormLayout::FieldRole);
        return item != nullptr ? qobject_cast<W*>(item->widget()) : nullptr;
    }
    // The hint spans both columns of the first row, where an option row has a label and a field;
    // with options shown this gives an empty string.
    QString hint() {
        QLayoutItem* item = form->itemAt(0, QFormLayout::SpanningRole);
        auto* label = item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        return label != nullptr ? label->text() : QString();
    }
    // The canvas and the caller share the tool, so it lives until both have let go of it.
    std::shared_ptr<OptionsProbe> start_probe() {
        auto probe = std::make_shared<OptionsProbe>(cv);
        cv.set_tool(probe);
        refresh_tool_options(*form, cv);
        return probe;
    }

    QWidget holder;
    QFormLayout* form;
};

TEST_F(ToolOptionsTest, WithoutOptionsTheFormSaysWhy) {
    refresh_tool_options(*form, cv);
    EXPECT_EQ(form->rowCount(), 1);
    EXPECT_EQ(hint(), QStringLiteral("Pick a tool"));
    cv.set_tool(std::make_shared<canvas::testing::RecordingTool>(cv));
    refresh_tool_options(*form, cv);
    EXPECT_EQ(form->rowCount(), 1);
    EXPECT_EQ(hint(), QStringLiteral("Probe: no options"));
    start_probe();
    EXPECT_EQ(form->rowCount(), 7);  // the earlier rows are gone
}

TEST_F(ToolOptionsTest, LengthRowsShowAndStoreInTheDisplayUnit) {
    struct Case {
        const char* unit;
        double shown;
        double step;
        double typed;
        double stored;
    };
    // The option itself stays in inches: 0.25 is shown as 6.35 mm, and 10 mm typed is stored as 10
    // / 25.4, about 0.3937. The step also goes with the unit, 1/16 inch or 1 mm.
    for (const Case& c : {Case{"in", 0.25, 0.0625, 0.5, 0.5}, Case{"mm", 6.35, 1.0, 10.0, 10.0 / 25.4}}) {
        SCOPED_TRACE(c.unit);
        doc.units = c.unit;
        auto probe = start_probe();
        probe->set_opt("gap", 0.25);
        refresh_tool_options(*form, cv);
        auto* gap = field<QDoubleSpinBox>(0);
        ASSERT_NE(gap, nullptr);
        EXPECT_NEAR(gap->value(), c.shown, 1e-9);
        EXPECT_EQ(gap->suffix(), QStringLiteral(" ") + QString::fromLatin1(c.unit));
        EXPECT_EQ(gap->singleStep(), c.step);
        EXPECT_EQ(gap->decimals(), 4);
        EXPECT_EQ(gap->minimum(), 0.0);
        EXPECT_EQ(gap->focusPolicy(), Qt::ClickFocus);
        gap->setValue(c.typed);
        EXPECT_NEAR(probe->opt("gap").get<double>(), c.stored, 1e-9);
    }
}

TEST_F(ToolOptionsTest, NumberRowsTakeTheirRangesAndFillingStoresNothing) {
    auto probe = start_probe();
    probe->set_opt("count", 500);  // outside its range: shown clamped, kept stored
    probe->set_opt("mode", "none of them");
    refresh_tool_options(*form, cv);
    auto* count = field<QSpinBox>(1);
    auto* plain = field<QSpinBox>(2);
    auto* angle = field<QDoubleSpinBox>(3);
    ASSERT_TRUE(count && plain && angle);
    EXPECT_EQ(std::make_pair(count->minimum(), count->maximum()), std::make_pair(3, 200));
    // The box can't go above 200, so it shows that, but filling it must not store the clamped
    // value over the 500.
    EXPECT_EQ(count->value(), 200);
    EXPECT_EQ(probe->opt("count").get<int>(), 500);
    // A row without a range of its own gets the default one, 0 to 9999 for whole numbers.
    EXPECT_EQ(std::make_pair(plain->minimum(), plain->maximum()), std::make_pair(0, 9999));
    EXPECT_EQ(std::make_pair(angle->minimum(), angle->maximum()), std::make_pair(-1000000.0, 1000000.0));
    EXPECT_EQ(angle->decimals(), 3);
    EXPECT_EQ(angle->singleStep(), 0.05);
    auto* mode = field<QComboBox>(6);
    ASSERT_NE(mode, nullptr);
    // A stored word that is not among the choices shows the first entry, and again the stored word
    // is kept.
    EXPECT_EQ(mode->currentText(), QStringLiteral("slow"));
    EXPECT_EQ(probe->opt("mode").get<std::string>(), "none of them");

    // The fields do store once the form is filled and a value really changes.
    count->setValue(42);
    field<QCheckBox>(5)->setChecked(false);
    mode->setCurrentText(QStringLiteral("fast"));
    EXPECT_EQ(probe->opt("count").get<int>(), 42);
    EXPECT_EQ(probe->opt("both").get<bool>(), false);
    EXPECT_EQ(probe->opt("mode").get<std::string>(), "fast");
}

TEST_F(ToolOptionsTest, ButtonsSitThreeToARowAndCallTheTool) {
    auto probe = start_probe();
    auto* box = field<QWidget>(4);
    ASSERT_NE(box, nullptr);
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    ASSERT_NE(grid, nullptr);
    // Five labels at three to a row put 90°, 180° and 270° in row 0 and 360° and Custom in row 1,
    // so Custom sits at (1, 1) and 270° at (0, 2).
    auto* custom = qobject_cast<QPushButton*>(grid->itemAtPosition(1, 1)->widget());
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->text(), QStringLiteral("Custom"));
    EXPECT_EQ(custom->focusPolicy(), Qt::NoFocus);
    custom->click();
    qobject_cast<QPushButton*>(grid->itemAtPosition(0, 2)->widget())->click();
    EXPECT_EQ(probe->quicks, (std::vector<std::string>{"Custom", "270°"}));
}

TEST_F(ToolOptionsTest, AFieldOfAFinishedToolStoresNothing) {
    auto probe = start_probe();
    // The field is fetched while the tool is alive and stays in the form, since no refresh follows
    // the change of tool.
    auto* gap = field<QDoubleSpinBox>(0);
    cv.set_tool(nullptr);
    // Drops the last share after the canvas has dropped its own; a field that kept the tool alive
    // or pointed at it bare would break the rule tested here.
    probe.reset();
    gap->setValue(3.0);  // the tool is gone: no crash, nothing to store into
    refresh_tool_options(*form, cv);
    EXPECT_EQ(hint(), QStringLiteral("Pick a tool"));
}

}  // namespace
}  // namespace zorncad::docks::testing

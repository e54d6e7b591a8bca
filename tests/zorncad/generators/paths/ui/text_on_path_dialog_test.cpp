// The text-on-path dialog: what it starts from and what its preview says
// when the text does not fit its guide.
#include "zorncad/generators/paths/ui/text_on_path_dialog.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "geom/entities/entity_kinds.h"
#include "support/fake_prompter.h"
#include "zorncad/generators/dialog_fixture.h"
#include "zorncad/text/text_build.h"

namespace zorncad::generators::paths::ui {
namespace {

class TextOnPathDialogTest : public test_support::DialogTest {
protected:
    TextOnPathDialogTest() { text::install_text_builder(); }
    test_support::FakePrompter prompter;
};

TEST_F(TextOnPathDialogTest, WarnsWhenTheTextOutrunsItsGuide) {
    store(QStringLiteral("tp_height"), QStringLiteral("tall"));  // a damaged entry gives way to the default
    auto guide = std::make_shared<geom::Line>(geom::Pt{0, 0}, geom::Pt{3, 0});
    TextOnPathDialog dialog(cv, guide, nullptr, &prompter);
    EXPECT_DOUBLE_EQ(dialog.height->value(), 1.0);
    EXPECT_EQ(dialog.timer->interval(), 220);
    EXPECT_TRUE(dialog.timer->isActive());

    dialog.text->setText(QStringLiteral("AB"));
    dialog.refresh();
    EXPECT_TRUE(dialog.info->text().isEmpty());
    EXPECT_FALSE(dialog.result.empty());

    dialog.text->setText(QStringLiteral("MUCH TOO LONG"));
    dialog.refresh();
    EXPECT_EQ(dialog.info->text(), TEXT_TOO_LONG);
    EXPECT_FALSE(dialog.result.empty());  // still inserted, bunched up at the end
    for (const auto& e : dialog.result) EXPECT_EQ(e->layer, doc.current_layer);

    dialog.text->clear();
    dialog.refresh();
    EXPECT_TRUE(dialog.result.empty());
    EXPECT_TRUE(dialog.info->text().isEmpty());

    auto blanks = std::make_shared<geom::Text>(geom::Record{{"text", "   "}});  // no outline, so no path
    TextOnPathDialog no_path(cv, blanks, nullptr, &prompter);
    no_path.refresh();
    EXPECT_TRUE(no_path.info->text().startsWith(QStringLiteral("Error: ")));
    EXPECT_TRUE(no_path.result.empty());
}

}  // namespace
}  // namespace zorncad::generators::paths::ui

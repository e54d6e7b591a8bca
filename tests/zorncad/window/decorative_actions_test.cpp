// The decorative generator entries in the real window: each is enabled and
// opens its own dialog through the prompter.
#include <QAction>
#include <QDialog>

#include "window_fixture.h"

namespace zorncad::window::testing {
namespace {

TEST_F(WindowTest, DecorativeEntriesOpenTheirDialogs) {
    const std::vector<std::pair<const char*, const char*>> entries = {
        {"Monogram Maker\u2026", "Monogram Maker"},
        {"Photo Dot Portrait\u2026", "Photo \u2192 Dot Portrait"},
        {"Wall Clock\u2026", "Wall Clock Maker"},
        {"3D Layered Sign\u2026", "3D Layered Sign"},
    };
    for (const auto& [label, title] : entries) {
        QAction* action = w->actions_by_name.at(QString::fromUtf8(label));
        ASSERT_TRUE(action->isEnabled()) << label;
        QString opened;
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back([&opened](QDialog& d) {
            opened = d.windowTitle();
            return false;
        });
        action->trigger();
        EXPECT_EQ(opened, QString::fromUtf8(title)) << label;
        EXPECT_EQ(w->last_action, std::make_pair(QStringLiteral("action"), QString::fromUtf8(label)));
    }
    EXPECT_TRUE(w->doc.entities.empty());
}

}  // namespace
}  // namespace zorncad::window::testing

// The decorative generator entries in the real window: each is enabled and
// opens its own dialog through the prompter.
#include <QAction>
#include <QDialog>

#include "window_fixture.h"

namespace zorncad::window::testing {
namespace {

// Triggers each decorative entry with a queued answer that notes the title of the dialog it is
// handed and then declines it. The title is compared right after the trigger, since the dialog has
// come and gone by then.
TEST_F(WindowTest, DecorativeEntriesOpenTheirDialogs) {
    const std::vector<std::pair<actions::ActionId, const char*>> entries = {
        {actions::ActionId::Monogram, "Monogram Maker"},
        {actions::ActionId::DotPortrait, "Photo \u2192 Dot Portrait"},
        {actions::ActionId::WallClock, "Wall Clock Maker"},
        {actions::ActionId::LayeredSign, "3D Layered Sign"},
    };
    for (const auto& [id, title] : entries) {
        const std::string label = actions::action_label(id).toStdString();
        QAction* action = w->actions_by_id.at(id);
        ASSERT_TRUE(action->isEnabled()) << label;
        QString opened;
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back([&opened](QDialog& d) {
            opened = d.windowTitle();
            return false;
        });
        action->trigger();
        EXPECT_EQ(opened, QString::fromUtf8(title)) << label;
        // The entry is recorded for Repeat Last even though its dialog was declined.
        EXPECT_EQ(w->last_action, id);
    }
    // A declined dialog must add nothing to the drawing.
    EXPECT_TRUE(w->doc.entities.empty());
}

}  // namespace
}  // namespace zorncad::window::testing

// Every entry of the action table, triggered once in the real window with a
// small drawing selected and every question declined: none may crash, hang
// or close the window.
#include <QAction>
#include <QCoreApplication>

#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "window_fixture.h"
#include "zorncad/generators/common/shapes.h"

namespace zorncad::window::testing {
namespace {

TEST_F(WindowTest, EveryActionRunsOnceWithEveryQuestionDeclined) {
    for (int kind = 0; kind <= static_cast<int>(Ask::TextOnPath); ++kind)
        prompter.expect(static_cast<Ask>(kind), 100'000);
    w->show();
    for (const auto& [id, action] : w->actions_by_id) {
        if (id == actions::ActionId::Exit) continue;
        SCOPED_TRACE(actions::action_label(id).toStdString());
        if (w->doc.entities.size() < 2)
            w->doc.add({generators::common::rect_poly({0, 0}, {4, 3}, 0.0, "0"),
                        generators::common::rect_poly({1, 1}, {2, 2}, 0.0, "0")});
        w->canvas->select_all();
        action->trigger();
        QCoreApplication::processEvents();
        w->canvas->cancel();
        ASSERT_TRUE(w->isVisible());
    }
}

}  // namespace
}  // namespace zorncad::window::testing

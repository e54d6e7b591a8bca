// Cancel while a dialog's preview is still being worked out: the work is
// dropped, and the drawing, its undo history and the stored fields stay as
// they were.
#include <QCoreApplication>
#include <QDialog>
#include <QThreadPool>
#include <algorithm>

#include "zorncad/dialogs/preview_worker.h"
#include "zorncad/launchers/launcher_fixture.h"

namespace zorncad::launchers {
namespace {

TEST_F(LauncherTest, CancelWhileThePreviewIsWorkedOutLeavesTheDrawingAsItWas) {
    // A plate of many holes keeps each preview busy for a while.
    std::vector<geom::EntityPtr> plate{rect_size(0, 0, 60, 60)};
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) plate.push_back(std::make_shared<geom::Circle>(geom::Pt{1.5 + 3 * i, 1.5 + 3 * j}, 0.6));
    add(plate);
    const std::vector<geom::EntityPtr> before = doc.entities;
    for (const char* command : {"do_holes_along", "do_backer", "do_layered"}) {
        cv.set_selection(ids_of(before));
        bool working = false;
        answer_dialog([&](QDialog& d) {
            const auto workers = d.findChildren<dialogs::PreviewWorker*>();
            working = std::any_of(workers.begin(), workers.end(), [](const auto* w) { return w->busy(); });
            return false;
        });
        run(command);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_TRUE(working) << command << ": cancelled before its preview was worked out";
        EXPECT_EQ(doc.entities, before) << command;
        EXPECT_TRUE(doc.undo_stack.empty()) << command;
        EXPECT_TRUE(history.isEmpty()) << command;
    }
}

}  // namespace
}  // namespace zorncad::launchers

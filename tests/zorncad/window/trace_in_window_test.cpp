// Image Trace used in the shown window the way a user would: the dialog opened
// from its menu entry, a picture read and traced, the outlines inserted. With
// MENDREL_SHOT_DIR set, the dialog and the window are saved there as PNG
// pictures to look at.
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include "geom/entities/entity_poly.h"
#include "window_fixture.h"
#include "zorncad/commands/ui/trace_dialog.h"

namespace zorncad::window::testing {
namespace {

void shot(QWidget& widget, const QString& name) {
    QCoreApplication::processEvents();
    const QString dir = qEnvironmentVariable("MENDREL_SHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    widget.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// A ring and a bar, black on white.
QImage art() {
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.drawEllipse(QPoint(200, 200), 150, 150);
    p.drawRect(420, 80, 120, 240);
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(200, 200), 60, 60);
    return picture;
}

TEST_F(WindowTest, ImageTraceInsertsTheOutlinesItShowsWithItsButtonsAtTheFoot) {
    w->show();
    const QString path = runtime.filePath(QStringLiteral("art.png"));
    ASSERT_TRUE(art().save(path));
    std::vector<std::shared_ptr<geom::Poly>> shown;
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([&](QDialog& d) {
        auto& trace = dynamic_cast<commands::ui::TraceDialog&>(d);
        d.show();
        QEventLoop wait;
        QObject::connect(&trace, &commands::ui::TraceDialog::traced, &wait, &QEventLoop::quit);
        QTimer::singleShot(20000, &wait, &QEventLoop::quit);
        trace.open_path(path);
        wait.exec();
        shown = trace.result;
        shot(d, QStringLiteral("trace_dialog"));
        const auto* buttons = d.findChild<QDialogButtonBox*>();
        EXPECT_GE(buttons->mapTo(&d, QPoint(0, buttons->height())).y(), d.height() - 30)
            << "the buttons sit at the foot of the dialog";
        return true;
    });
    w->actions_by_id.at(actions::ActionId::ImageTrace)->trigger();
    ASSERT_EQ(shown.size(), 3u) << "the ring's outline and hole, and the bar";
    ASSERT_EQ(w->doc.entities.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(w->doc.entities[i]->paths().front().segs.size(), shown[i]->paths().front().segs.size()) << i;
    EXPECT_EQ(w->doc.undo_stack.size(), 1u);
    w->canvas->zoom_extents();
    shot(*w, QStringLiteral("trace"));
}

}  // namespace
}  // namespace zorncad::window::testing

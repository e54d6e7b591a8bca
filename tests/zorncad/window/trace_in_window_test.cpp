// Every Edit and Modify menu entry used in the shown window the way a user
// would: a small drawing, the entry triggered, its dialog worked through the
// prompter. With MENDREL_SHOT_DIR set, the window and each dialog are saved
// there as PNG pictures to look at.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "geom/entities/drill.h"
#include "geom/entities/entity_kinds.h"
#include "window_fixture.h"
#include "zorncad/dialogs/array_dialog.h"
#include "zorncad/dialogs/auto_bridge_dialog.h"
#include "zorncad/dialogs/offset_dialog.h"
#include "zorncad/dialogs/smooth_dialog.h"
#include "zorncad/dialogs/trace_dialog.h"
#include "zorncad/window/tool_factory.h"

namespace zorncad::window::testing {
namespace {

class EditTourTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w->tool_maker = [](const QString& name, canvas::Canvas& cv) { return make_tool(name, cv); };
        w->setAnimated(false);
        w->show();
        QCoreApplication::processEvents();
    }
    // Draws `ents` as the only drawing, selects them all and shows them whole.
    void draw(const std::vector<geom::EntityPtr>& ents) {
        w->doc.add(ents);
        w->doc.undo_stack.clear();
        std::vector<std::string> ids;
        for (const geom::EntityPtr& e : ents) ids.push_back(e->id);
        w->canvas->set_selection(ids);
        w->canvas->zoom_extents();
    }
    void trigger(const QString& label) {
        QAction* act = w->actions_by_name.at(label);
        ASSERT_TRUE(act->isEnabled()) << label.toStdString();
        act->trigger();
        QCoreApplication::processEvents();
    }
    // The window (or `widget`) as a picture named `name` in MENDREL_SHOT_DIR.
    static void shot(QWidget& widget, const QString& name) {
        const QString dir = qEnvironmentVariable("MENDREL_SHOT_DIR");
        QCoreApplication::processEvents();
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        widget.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
    void shot(const QString& name) {
        w->canvas->zoom_extents();
        shot(*w, name);
    }
    // The next dialog is shown, worked by `work`, pictured and then accepted.
    template <class D>
    void answer(const QString& name, std::function<void(D&)> work) {
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back([name, work](QDialog& d) {
            d.show();
            QCoreApplication::processEvents();
            work(dynamic_cast<D&>(d));
            shot(d, name);
            return true;
        });
    }
    static std::shared_ptr<geom::Poly> rect(double x, double y, double wd, double ht) {
        return std::make_shared<geom::Poly>(
            std::vector<geom::Pt>{{x, y}, {x + wd, y}, {x + wd, y + ht}, {x, y + ht}}, std::nullopt, true);
    }
    std::size_t count() const { return w->doc.entities.size(); }
};

TEST_F(EditTourTest, Clipboard) {
    draw({rect(0, 0, 4, 2), std::make_shared<geom::Circle>(geom::Pt{6, 1}, 1.0)});
    trigger(QStringLiteral("Copy to Clipboard"));
    trigger(QStringLiteral("Paste"));
    type(QStringLiteral("@0,4"));
    EXPECT_EQ(count(), 4u);
    shot(QStringLiteral("paste"));
    trigger(QStringLiteral("Cut"));
    EXPECT_EQ(count(), 2u);
    shot(QStringLiteral("cut"));
    trigger(QStringLiteral("Paste"));
    type(QStringLiteral("@10,0"));
    EXPECT_EQ(count(), 4u);
    shot(QStringLiteral("cut_paste"));
}

TEST_F(EditTourTest, Curves) {
    draw({std::make_shared<geom::Line>(geom::Pt{0, 0}, geom::Pt{4, 0}),
          std::make_shared<geom::Line>(geom::Pt{4, 0}, geom::Pt{4, 3}),
          std::make_shared<geom::Line>(geom::Pt{4, 3}, geom::Pt{0, 0})});
    trigger(QStringLiteral("Join"));
    EXPECT_EQ(count(), 1u);
    shot(QStringLiteral("join"));
    trigger(QStringLiteral("Reverse Direction"));
    shot(QStringLiteral("reverse"));
    prompter.expect(Ask::Number);
    prompter.double_answer = 0.5;
    trigger(QStringLiteral("Round Corners\u2026"));
    shot(QStringLiteral("round_corners"));
    trigger(QStringLiteral("Explode"));
    EXPECT_GT(count(), 1u);
    shot(QStringLiteral("explode"));
}

TEST_F(EditTourTest, WeldAndIntersect) {
    draw({rect(0, 0, 4, 4), rect(2, 2, 4, 4), geom::drill_mark({1, 1}, 0.25)});
    trigger(QStringLiteral("Weld (Union)"));
    EXPECT_EQ(count(), 2u);
    shot(QStringLiteral("weld"));
    trigger(QStringLiteral("Undo"));
    w->canvas->set_selection({w->doc.entities[0]->id, w->doc.entities[1]->id});
    trigger(QStringLiteral("Intersect"));
    shot(QStringLiteral("intersect"));
}

TEST_F(EditTourTest, OffsetSelection) {
    draw({rect(0, 0, 4, 3)});
    answer<dialogs::OffsetDialog>(QStringLiteral("offset_dialog"), [](dialogs::OffsetDialog& d) {
        d.count->setValue(2);
        d.side->setCurrentIndex(2);
        d.keep->setChecked(true);
    });
    trigger(QStringLiteral("Offset Selection\u2026"));
    EXPECT_EQ(count(), 5u);
    shot(QStringLiteral("offset"));
}

TEST_F(EditTourTest, Arrays) {
    draw({rect(0, 0, 2, 1)});
    answer<dialogs::ArrayDialog>(QStringLiteral("array_dialog"), [](dialogs::ArrayDialog& d) {
        d.rows->setValue(3);
        d.cols->setValue(4);
    });
    trigger(QStringLiteral("Array"));
    EXPECT_EQ(count(), 12u);
    shot(QStringLiteral("array"));
    trigger(QStringLiteral("Undo"));
    answer<dialogs::ArrayDialog>(QStringLiteral("array_dialog_polar"), [](dialogs::ArrayDialog& d) {
        d.tabs->setCurrentIndex(1);
        d.count->setValue(6);
        d.cx->setValue(5);
        d.cy->setValue(0.5);
    });
    trigger(QStringLiteral("Array"));
    EXPECT_EQ(count(), 6u);
    shot(QStringLiteral("array_polar"));
}

TEST_F(EditTourTest, Smooth) {
    std::vector<geom::Pt> wave;
    for (int i = 0; i <= 200; ++i) wave.push_back({i * 0.05, std::sin(i * 0.1) + 0.02 * ((i * 7) % 3)});
    draw({std::make_shared<geom::Poly>(wave)});
    answer<dialogs::SmoothDialog>(QStringLiteral("smooth_dialog"),
                                  [](dialogs::SmoothDialog& d) { d.tol->setValue(0.02); });
    trigger(QStringLiteral("Smooth / Simplify\u2026"));
    shot(QStringLiteral("smooth"));
}

TEST_F(EditTourTest, AutoBridge) {
    draw({rect(0, 0, 8, 8), std::make_shared<geom::Circle>(geom::Pt{4, 4}, 3.0),
          std::make_shared<geom::Circle>(geom::Pt{4, 4}, 1.5)});
    answer<dialogs::AutoBridgeDialog>(QStringLiteral("auto_bridge_dialog"), [](dialogs::AutoBridgeDialog&) {});
    trigger(QStringLiteral("Auto Bridge"));
    shot(QStringLiteral("auto_bridge"));
}

TEST_F(EditTourTest, ImageTrace) {
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::black);
        p.drawEllipse(QPoint(200, 200), 150, 150);
        p.setBrush(Qt::white);
        p.drawEllipse(QPoint(200, 200), 60, 60);
        p.setBrush(Qt::black);
        p.drawRect(420, 80, 120, 240);
    }
    const QString path = runtime.filePath(QStringLiteral("art.png"));
    ASSERT_TRUE(picture.save(path));
    std::vector<std::shared_ptr<geom::Poly>> shown;
    answer<dialogs::TraceDialog>(QStringLiteral("trace_dialog"), [&](dialogs::TraceDialog& d) {
        QEventLoop wait;
        QObject::connect(&d, &dialogs::TraceDialog::traced, &wait, &QEventLoop::quit);
        QTimer::singleShot(20000, &wait, &QEventLoop::quit);
        d.open_path(path);
        wait.exec();
        shown = d.result;
        const auto* insert = d.findChild<QDialogButtonBox*>();
        EXPECT_GE(insert->mapTo(&d, QPoint(0, insert->height())).y(), d.height() - 30)
            << "the buttons sit at the foot of the dialog";
    });
    trigger(QStringLiteral("Image Trace"));
    EXPECT_EQ(count(), shown.size());
    EXPECT_EQ(count(), 3u);
    shot(QStringLiteral("trace"));
}

TEST_F(EditTourTest, Placement) {
    draw({rect(3, 2, 2, 1), rect(8, 5, 1, 3), std::make_shared<geom::Circle>(geom::Pt{14, 3}, 1.5)});
    shot(QStringLiteral("place_before"));
    const std::pair<const char*, const char*> entries[] = {
        {"Center on Sheet", "center_sheet"},
        {"Move to Origin", "to_origin"},
        {"Align Left", "align_left"},
        {"Align Center (H)", "align_hcenter"},
        {"Align Right", "align_right"},
        {"Align Top", "align_top"},
        {"Align Middle (V)", "align_vcenter"},
        {"Align Bottom", "align_bottom"},
        {"Distribute Horizontally", "distribute_h"},
        {"Distribute Vertically", "distribute_v"},
    };
    for (const auto& [label, name] : entries) {
        const std::size_t steps = w->doc.undo_stack.size();
        trigger(QString::fromUtf8(label));
        EXPECT_EQ(w->doc.undo_stack.size(), steps + 1) << label;
        shot(QString::fromLatin1(name));
        trigger(QStringLiteral("Undo"));
    }
}

}  // namespace
}  // namespace zorncad::window::testing

// The jobs a user starts on the whole drawing run on workers: a job cancelled
// before it wrote anything or part way through its work, and a job that
// fails, leave the drawing and every file as they were. One table, every job
// in the same shape.
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QPushButton>
#include <QSemaphore>
#include <QThreadPool>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <set>
#include <stdexcept>

#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"
#include "support/finish_job.h"
#include "support/unwritable_entity.h"
#include "window_fixture.h"
#include "zorncad/platform/folders.h"
#include "support/shapes.h"

namespace zorncad::window::testing {
namespace {

// Holds every thread of the shared pool: a job started meanwhile waits in the
// queue, so that the test cancels it before it has begun, whatever the load.
class PoolHold {
public:
    PoolHold() : threads_(QThreadPool::globalInstance()->maxThreadCount()) {
        for (int i = 0; i < threads_; ++i)
            QThreadPool::globalInstance()->start([this] {
                started_.release();
                gate_.acquire();
            });
        started_.acquire(threads_);
    }
    ~PoolHold() { release(); }
    PoolHold(const PoolHold&) = delete;
    PoolHold& operator=(const PoolHold&) = delete;
    void release() {
        if (held_) gate_.release(threads_);
        held_ = false;
    }

private:
    int threads_;
    bool held_ = true;
    QSemaphore started_;
    QSemaphore gate_;
};

// Holds a job's worker where it first reads the plate below, until the test
// lets it go: the job is then part way through its work.
struct Gate {
    std::atomic<bool> armed{false};
    std::atomic<bool> reached{false};
    std::atomic<bool> released{false};
};

// A plate whose outline and record, read on a worker while the gate is armed,
// hold that worker at the gate.
class GatedPlate : public geom::Poly {
public:
    explicit GatedPlate(Gate& gate) : Poly({{20, 0}, {24, 0}, {24, 3}, {20, 3}}, std::nullopt, true), gate_(&gate) {}
    std::vector<geom::Path> paths() const override {
        hold();
        return Poly::paths();
    }
    geom::Record to_dict() const override {
        hold();
        return Poly::to_dict();
    }

protected:
    geom::MutableEntityPtr clone() const override { return std::make_shared<GatedPlate>(*this); }

private:
    void hold() const {
        if (QThread::currentThread() == QCoreApplication::instance()->thread() || !gate_->armed) return;
        if (gate_->reached.exchange(true)) return;
        gate_->released.wait(false);
    }
    Gate* gate_;
};

// What a job must leave as it was: the drawing and every file under the folder.
struct State {
    std::vector<geom::EntityPtr> entities;
    document::LayerTable layers;
    bool modified = false;
    std::optional<std::string> path;
    std::size_t undo_steps = 0;
    QMap<QString, QByteArray> files;
    friend bool operator==(const State&, const State&) = default;
};

// How a job's failure is told: in a box, in the history ("<job> failed: ..."),
// or never: the job takes every fault of the drawing in its stride, or works
// on a selection whose faults show before the job starts.
enum class Told { Box, History, Never };

struct Job {
    const char* name;
    std::function<void()> arrange;  // what the job starts from, beside the drawing; may be null
    std::function<void()> start;    // the command, its questions answered
    std::function<dialogs::BackgroundJob&()> runner;
    bool waits;              // the command returns only once its job ended (a save)
    QString cancelled_line;  // the start of the history line of a cancel; empty for none
    Told failure;
};

class BackgroundJobsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        folder = runtime.path() + "/work";
        QDir().mkpath(folder);
        w->settings.setValue("last_dir", folder);
        w->settings.setValue("gcode/dir", folder);
        w->settings.setValue("handoff_dir", folder + "/handoff");
        qputenv("PROGRAMDATA", (folder + "/data").toUtf8());
        for (const char* name : {"job.dxf", "job.svg", "job.pdf", "job.png", "job.zorncad", "job.nc"})
            write(at(name));
        // A plate with a hole, a part lying twice and a bolt hole: something for every job to do.
        w->doc.add({test_support::rect_size(0, 0, 6, 4), std::make_shared<geom::Circle>(geom::Pt{3, 2}, 0.5),
                    test_support::rect_size(8, 0, 2, 2), test_support::rect_size(8, 0, 2, 2)});
        // The session's own autosave file, written once before.
        w->files->do_autosave();
        test_support::finish_job(w->files->autosaving);
        write(platform::writable_dir("Mendrel Autosave") + "/autosave.zorncad");
    }
    void TearDown() override {
        qunsetenv("PROGRAMDATA");
        WindowTest::TearDown();
    }

    QString at(const char* name) const { return folder + "/" + name; }
    static void write(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("what was there before\n");
    }
    State state() const {
        State s{w->doc.entities, w->doc.layers, w->doc.modified, w->doc.path, w->doc.undo_stack.size(), {}};
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            s.files[f.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
        }
        return s;
    }
    void select_all() {
        std::vector<std::string> ids;
        for (const geom::EntityPtr& e : w->doc.entities) ids.push_back(e->id);
        w->canvas->set_selection(ids);
    }
    void accept_dialog() {
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back([](QDialog&) { return true; });
    }
    int boxes() const { return static_cast<int>(prompter.criticals.size() + prompter.warnings.size()); }

    std::vector<Job> jobs() {
        commands::FileCommands& files = *w->files;
        const auto answer_save = [this](const char* name) {
            prompter.expect(Ask::SaveFile);
            prompter.save_answers = {at(name)};
        };
        std::vector<Job> rows = {
            {"DXF export", nullptr,
             [=, this, &files] {
                 prompter.expect(Ask::ExportOptions);
                 prompter.export_answer = dialogs::ExportChoices();
                 answer_save("job.dxf");
                 files.file_export_dxf();
             },
             [&files]() -> dialogs::BackgroundJob& { return files.writing; }, false, "Export cancelled: " + at("job.dxf"),
             Told::Box},
            {"SVG export", nullptr,
             [=, &files] {
                 answer_save("job.svg");
                 files.file_export_svg();
             },
             [&files]() -> dialogs::BackgroundJob& { return files.writing; }, false, "Export cancelled: " + at("job.svg"),
             Told::Box},
            {"PDF print", nullptr,
             [=, this, &files] {
                 prompter.expect(Ask::PrintOptions);
                 prompter.print_answer = dialogs::PrintChoices();
                 answer_save("job.pdf");
                 files.do_print();
             },
             [&files]() -> dialogs::BackgroundJob& { return files.writing; }, false,
             "Print / export cancelled: " + at("job.pdf"), Told::Box},
            {"PNG picture", nullptr,
             [=, this, &files] {
                 dialogs::PrintChoices png;
                 png.kind = dialogs::PNG_FILLED;
                 png.dpi = 50;
                 prompter.expect(Ask::PrintOptions);
                 prompter.print_answer = png;
                 answer_save("job.png");
                 files.do_print();
             },
             [&files]() -> dialogs::BackgroundJob& { return files.writing; }, false,
             "Print / export cancelled: " + at("job.png"), Told::Box},
            {"Save As", nullptr,
             [=, &files] {
                 answer_save("job.zorncad");
                 files.file_save_as();
             },
             [&files]() -> dialogs::BackgroundJob& { return files.saving; }, true, "Save cancelled: " + at("job.zorncad"),
             Told::Box},
            {"Save", [this] { w->doc.path = at("job.zorncad").toStdString(); }, [&files] { files.file_save(); },
             [&files]() -> dialogs::BackgroundJob& { return files.saving; }, true, "Save cancelled: " + at("job.zorncad"),
             Told::Box},
            {"Autosave", [this] { w->doc.modified = true; }, [&files] { files.do_autosave(); },
             [&files]() -> dialogs::BackgroundJob& { return files.autosaving; }, false, {}, Told::History},
            {"G-code export", nullptr,
             [this] {
                 accept_dialog();
                 w->gcode->run(false);
             },
             [this]() -> dialogs::BackgroundJob& { return w->gcode->making; }, false, "G-code export cancelled.", Told::Box},
            {"Send to Torvane", nullptr, [this] { w->sibling->send_to_torvane(); },
             [this]() -> dialogs::BackgroundJob& { return w->sibling->sending; }, false, "Send cancelled: ", Told::Box},
            {"Cut Check", nullptr, [this] { w->assist->do_cut_check(); },
             [this]() -> dialogs::BackgroundJob& { return w->assist->check_dlg->checking; }, false, {}, Told::Never},
            {"Weld", [this] { select_all(); }, [this] { w->edits->do_union(); },
             [this]() -> dialogs::BackgroundJob& { return w->edits->reworking; }, false, "Union cancelled", Told::Never},
            {"Offset", [this] { select_all(); },
             [this] {
                 accept_dialog();
                 w->edits->do_offset_selection();
             },
             [this]() -> dialogs::BackgroundJob& { return w->edits->reworking; }, false, "Offset cancelled", Told::Never},
            {"Auto Bridge", [this] { select_all(); },
             [this] {
                 accept_dialog();
                 w->edits->do_auto_bridge();
             },
             [this]() -> dialogs::BackgroundJob& { return w->edits->reworking; }, false, "Auto bridge cancelled",
             Told::Never},
            {"Part Info", nullptr, [this] { w->shop->do_part_info(); },
             [this]() -> dialogs::BackgroundJob& { return w->shop->measuring; }, false, "Measuring cancelled.", Told::Box},
            {"Quote", nullptr, [this] { w->shop->do_quote(); },
             [this]() -> dialogs::BackgroundJob& { return w->shop->measuring; }, false, "Measuring cancelled.", Told::Never},
            {"Fix and Bridge",
             [this] {
                 w->assist->do_ai_fix();
                 test_support::finish_job(w->assist->ai_fix_dlg->working);  // the check it opens with
                 ASSERT_TRUE(w->assist->ai_fix_dlg->boxes.at("delete_duplicates")->isChecked());
             },
             [this] { w->assist->ai_fix_dlg->apply_btn->click(); },
             [this]() -> dialogs::BackgroundJob& { return w->assist->ai_fix_dlg->working; }, false, {}, Told::Never},
        };
        return rows;
    }

    QString folder;
};

TEST_F(BackgroundJobsTest, ACancelledJobLeavesTheDrawingAndEveryFileAsTheyWere) {
    for (const Job& job : jobs()) {
        SCOPED_TRACE(job.name);
        if (job.arrange) job.arrange();
        const State before = state();
        const qsizetype lines = history().size();
        {
            PoolHold hold;
            // A command that waits for its job is cancelled from inside the wait.
            if (job.waits) QTimer::singleShot(0, [&] { job.runner().cancel(); });
            job.start();
            EXPECT_EQ(job.runner().busy(), !job.waits);
            job.runner().cancel();
            EXPECT_FALSE(job.runner().busy());
        }
        // The worker, let go, stops at its first look at the progress.
        QThreadPool::globalInstance()->waitForDone();
        test_support::finish_job(job.runner());
        EXPECT_TRUE(state() == before);
        const QStringList told = history().mid(lines);
        const bool as_wanted = job.cancelled_line.isEmpty() ? told.isEmpty()
                                                             : told.size() == 1 && told[0].startsWith(job.cancelled_line);
        EXPECT_TRUE(as_wanted) << told.join('|').toStdString();
    }
}

TEST_F(BackgroundJobsTest, AJobCancelledPartWayLeavesTheDrawingAndEveryFileAsTheyWere) {
    Gate gate;
    w->doc.add({std::make_shared<GatedPlate>(gate)});
    const std::set<std::string> part_way{"DXF export", "PDF print", "PNG picture", "Save As", "G-code export"};
    for (const Job& job : jobs()) {
        if (part_way.count(job.name) == 0) continue;
        SCOPED_TRACE(job.name);
        if (job.arrange) job.arrange();
        // The canvas's own work on the drawing is over before the gate is armed.
        QThreadPool::globalInstance()->waitForDone();
        const State before = state();
        const qsizetype lines = history().size();
        gate.reached = false;
        gate.released = false;
        gate.armed = true;
        // Cancels once the worker is at the gate, from inside the wait of a
        // command that waits for its job.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!gate.reached || gate.released) return;
            job.runner().cancel();
            gate.released = true;
            gate.released.notify_all();
        });
        look.start(1);
        job.start();
        EXPECT_TRUE(test_support::wait_until([&] { return gate.released.load(); }));
        look.stop();
        gate.armed = false;
        QThreadPool::globalInstance()->waitForDone();
        test_support::finish_job(job.runner());
        EXPECT_TRUE(state() == before);
        const QStringList told = history().mid(lines);
        EXPECT_TRUE(told.size() == 1 && told[0].startsWith(job.cancelled_line)) << told.join('|').toStdString();
    }
}

TEST_F(BackgroundJobsTest, AFailedJobLeavesTheDrawingAndEveryFileAsTheyWere) {
    // A text whose outline cannot be made (its height is no number) and an
    // object whose record cannot be written: every writer stops at one of them.
    w->doc.add({std::make_shared<geom::Text>(geom::Record{{"text", "NAME"}, {"height", "tall"}}),
                std::make_shared<test_support::Unwritable<>>()});
    prompter.expect(Ask::Critical, 100).expect(Ask::Warning, 100);
    for (const Job& job : jobs()) {
        if (job.failure == Told::Never) continue;
        SCOPED_TRACE(job.name);
        if (job.arrange) job.arrange();
        const State before = state();
        const int shown = boxes();
        const qsizetype lines = history().size();
        job.start();
        test_support::finish_job(job.runner());
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_TRUE(state() == before);
        const QStringList told = history().mid(lines);
        EXPECT_EQ(boxes(), shown + (job.failure == Told::Box ? 1 : 0));
        if (job.failure == Told::History) {
            EXPECT_TRUE(told.size() == 1 && told[0].contains(QStringLiteral(" failed: "))) << told.join('|').toStdString();
        }
    }
}

}  // namespace
}  // namespace zorncad::window::testing

// The window's thread while the jobs a user starts on a shop's drawing run,
// in the real main window: per job, how long its command keeps the window's
// thread (wall and that thread's processor time) before the job is on its
// worker, when the job has ended (with the window thread's and the whole
// process's processor time by then), and the longest the window's event loop
// went without turning meanwhile (a command that waits for its job, Save,
// turns it inside). The window is responsive when that stays under 100 ms;
// "window %" is the window thread's share of one processor while the job ran
// on its worker. A job still running after a minute, or after --cancel MS, is
// cancelled, and the time its workers took to stop is shown ("stop ms"); with
// --stacks, the workers' stacks are printed when they run on past half a
// second after the cancel (the debugger's own time then counts in "stop ms"). The dialogs whose preview is worked out on a worker are
// timed from their opening, on the whole drawing, until the first preview is
// shown (and painted). Drawings: the dot portrait beside a few parts, 5,000
// separate parts (those dialogs only), and the DXF of bench_dxf (229k
// entities). Run it on a display or offscreen:
//   QT_QPA_PLATFORM=offscreen bench_job_starts [--only JOB] [--drawing NAME]
//       [--cancel MS[,MS...]] [--stacks]
// --only and --drawing keep the jobs and drawings whose names hold the word;
// several cancel times run each job once per time.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "big_dxf.h"
#include "quiet_prompter.h"
#include "shop_drawings.h"
#include "zorncad/assist/ui/assist_launchers.h"
#include "zorncad/cam/ui/gcode_commands.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/file_commands.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/commands/edit_commands.h"
#include "zorncad/generators/decorative/ui/dot_portrait_dialog.h"
#include "zorncad/generators/decorative/ui/layered_sign_dialog.h"
#include "zorncad/generators/parts/ui/pattern_fill_dialog.h"
#include "zorncad/generators/signs/ui/backer_dialog.h"
#include "zorncad/launchers/shop_launchers.h"
#include "zorncad/link/sibling_link.h"
#include "zorncad/shop/ui/tile_dialog.h"
#include "zorncad/window/main_window.h"

namespace {

using namespace zorncad;

constexpr int GIVE_UP_MS = 60000;
constexpr int TICK_MS = 5;
// Workers still running this long after a cancel have their stacks printed.
constexpr int STACKS_AFTER_MS = 500;

struct Options {
    std::string only;     // jobs whose names hold it
    std::string drawing;  // drawings whose titles hold it
    std::vector<int> cancel_at_ms{GIVE_UP_MS};
    bool stacks = false;
};

double ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

// Processor time, milliseconds, of the calling thread or of the whole process.
double cpu_ms(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Job {
    std::string name;
    std::function<void()> start;
    std::function<bool()> busy;
    std::function<void()> cancel;  // of a job still busy after GIVE_UP_MS
    std::function<void()> end = [] {};
};

// A job run by the BackgroundJob `runner` gives (null once its window is gone).
Job on_runner(std::string name, std::function<void()> start, std::function<dialogs::BackgroundJob*()> runner) {
    return {std::move(name), std::move(start), [runner] { return runner() != nullptr && runner()->busy(); },
            [runner] {
                if (runner() != nullptr) runner()->cancel();
            }};
}

// A dialog opened on the drawing's closed entities, as its command opens it
// on a selection of the whole drawing, until its preview is shown; then closed.
template <typename Dialog>
Job preview_of(std::string name, window::MainWindow* w, QuietPrompter* prompter) {
    auto dialog = std::make_shared<std::unique_ptr<Dialog>>();
    return {std::move(name),
            [=] {
                std::vector<geom::EntityPtr> art;
                for (const geom::EntityPtr& e : w->doc.entities)
                    if (e->is_closed()) art.push_back(e);
                if constexpr (std::is_same_v<Dialog, generators::decorative::ui::LayeredSignDialog>)
                    *dialog = std::make_unique<Dialog>(*w->canvas, std::move(art), w, prompter);
                else
                    *dialog = std::make_unique<Dialog>(*w->canvas, std::move(art), w);
                (*dialog)->show();
            },
            [=] { return *dialog && (*dialog)->busy(); }, [=] { (*dialog)->reject(); }, [=] { dialog->reset(); }};
}

// The photo dot portrait dialog on a picture of the portrait benchmark, the
// plate `width` inches wide, until its preview is shown; then closed.
Job portrait_preview(std::string name, double width, window::MainWindow* w, QuietPrompter* prompter,
                     const QTemporaryDir* out) {
    using generators::decorative::ui::DotPortraitDialog;
    auto dialog = std::make_shared<std::unique_ptr<DotPortraitDialog>>();
    return {std::move(name),
            [=] {
                const QString photo = out->filePath(QStringLiteral("face.png"));
                shop_drawings::save_portrait_photo(photo);
                *dialog = std::make_unique<DotPortraitDialog>(*w->canvas, w, prompter);
                (*dialog)->path_edit(QStringLiteral("image"))->setText(photo);
                qobject_cast<QDoubleSpinBox*>((*dialog)->w.at(QStringLiteral("W")))->setValue(width);
                (*dialog)->refresh();
                (*dialog)->show();
            },
            [=] { return *dialog && (*dialog)->busy(); }, [=] { (*dialog)->reject(); }, [=] { dialog->reset(); }};
}

struct Figures {
    double hold_ms, hold_cpu_ms, end_ms, window_cpu_ms, window_percent, process_cpu_ms, longest_gap_ms, stop_ms;
    bool gave_up;
};

// The stacks of every thread of this process, through the debugger, the
// frames of the program's own code only.
void print_stacks() {
    const std::string command = "gdb -batch -p " + std::to_string(getpid()) +
                                " -ex 'thread apply all bt 40' > /tmp/bench_job_starts_stacks.txt 2>&1; grep -E '^(Thread|#.* (zorncad|torvex|geos|base|geom)::)' /tmp/bench_job_starts_stacks.txt";
    std::fflush(stdout);
    if (std::system(command.c_str()) != 0) std::printf("  (no stacks: is gdb installed and may it attach?)\n");
}

// Runs `job` and the event loop until its runner is idle or `cancel_at_ms` has passed.
Figures measure(const Job& job, int cancel_at_ms, bool stacks) {
    QElapsedTimer clock;
    double longest_gap = 0, last_tick = 0;
    QTimer ticker;
    ticker.setInterval(TICK_MS);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        longest_gap = std::max(longest_gap, now - last_tick);
        last_tick = now;
    });
    const double process_before = cpu_ms(RUSAGE_SELF);
    const double thread_before = cpu_ms(RUSAGE_THREAD);
    ticker.start();
    clock.start();
    job.start();
    Figures f{};
    f.hold_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    f.hold_cpu_ms = cpu_ms(RUSAGE_THREAD) - thread_before;
    // The ticker wakes the loop every few milliseconds to look again.
    while (job.busy() && clock.elapsed() < cancel_at_ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // What was shown last is painted before the end is read, and that paint counts in the gaps.
    QCoreApplication::processEvents();
    f.end_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    longest_gap = std::max(longest_gap, f.end_ms - last_tick);
    f.window_cpu_ms = cpu_ms(RUSAGE_THREAD) - thread_before;
    const double running_ms = f.end_ms - f.hold_ms;
    f.window_percent = running_ms > 0 ? 100.0 * (f.window_cpu_ms - f.hold_cpu_ms) / running_ms : 0.0;
    f.gave_up = job.busy();
    if (f.gave_up) job.cancel();
    ticker.stop();
    job.end();
    // The worker of a cancelled job stops at its next look at the progress.
    QElapsedTimer stopping;
    stopping.start();
    if (!QThreadPool::globalInstance()->waitForDone(STACKS_AFTER_MS) && f.gave_up && stacks) print_stacks();
    QThreadPool::globalInstance()->waitForDone();
    f.stop_ms = static_cast<double>(stopping.nsecsElapsed()) / 1e6;
    f.process_cpu_ms = cpu_ms(RUSAGE_SELF) - process_before;
    f.longest_gap_ms = longest_gap;
    return f;
}

// The jobs, each with its questions answered; everything is reached through
// pointers taken by value, so the jobs outlive this function's frame.
std::vector<Job> jobs(window::MainWindow* w, QuietPrompter* prompter, const QTemporaryDir* out, int png_dpi) {
    commands::FileCommands* files = w->files.get();
    const auto to = [prompter, out](const char* name) {
        prompter->save_answer = *name == '\0' ? QString() : out->filePath(QString::fromLatin1(name));
    };
    const auto writing = [files] { return &files->writing; };
    return {
        on_runner("Export DXF",
         [=] {
             to("out.dxf");
             prompter->export_answer = dialogs::ExportChoices();
             files->file_export_dxf();
         },
         writing),
        on_runner("Export SVG",
         [=] {
             to("out.svg");
             files->file_export_svg();
         },
         writing),
        on_runner("Print PDF",
         [=] {
             to("out.pdf");
             prompter->print_answer = dialogs::PrintChoices();
             files->do_print();
         },
         writing),
        on_runner("Print PNG",
         [=] {
             to("out.png");
             dialogs::PrintChoices png;
             png.kind = dialogs::PNG_OUTLINES;
             png.dpi = png_dpi;
             prompter->print_answer = png;
             files->do_print();
         },
         writing),
        on_runner("Save As",
         [=] {
             to("out.zorncad");
             files->file_save_as();
         },
         [files] { return &files->saving; }),
        on_runner("Autosave",
         [=] {
             w->doc.modified = true;
             files->do_autosave();
         },
         [files] { return &files->autosaving; }),
        on_runner("Part Info", [w] { w->shop->do_part_info(); }, [w] { return &w->shop->measuring; }),
        on_runner("Send to Torvane", [w] { w->sibling->send_to_torvane(); }, [w] { return &w->sibling->sending; }),
        on_runner("Cut Check", [w] { w->assist->do_cut_check(); },
         [w]() -> dialogs::BackgroundJob* { return w->assist->check_dlg ? &w->assist->check_dlg->checking : nullptr; }),
        on_runner("Fix and Bridge check", [w] { w->assist->do_ai_fix(); },
         [w]() -> dialogs::BackgroundJob* { return w->assist->ai_fix_dlg ? &w->assist->ai_fix_dlg->working : nullptr; }),
        on_runner("G-code export (to the file dialog)",
         [=] {
             to("");  // the file dialog cancelled: the plan and text alone
             prompter->dialogs_ok = true;
             w->gcode->run(false);
             prompter->dialogs_ok = false;
         },
         [w] { return &w->gcode->making; }),
        preview_of<generators::decorative::ui::LayeredSignDialog>("3D Layered Sign preview", w, prompter),
        preview_of<generators::signs::ui::BackerDialog>("Backer preview", w, prompter),
        preview_of<generators::parts::ui::PatternFillDialog>("Pattern Fill preview", w, prompter),
        preview_of<shop::ui::TileDialog>("Tiling preview", w, prompter),
        portrait_preview("Photo Dot Portrait preview, 46 in", 46.0, w, prompter, out),
        // Last: it changes the drawing.
        on_runner("Weld (all selected)",
         [w] {
             w->canvas->select_all();
             w->edits->do_union();
         },
         [w] { return &w->edits->reworking; }),
    };
}

void run_drawing(const char* title, const std::vector<geom::EntityPtr>& ents, int png_dpi, const Options& options) {
    QTemporaryDir out;
    qputenv("PROGRAMDATA", out.filePath(QStringLiteral("data")).toUtf8());
    QuietPrompter prompter;
    window::MainWindow w(&prompter);
    w.settings.setValue(QStringLiteral("handoff_dir"), out.filePath(QStringLiteral("handoff")));
    w.resize(1500, 920);
    w.show();
    w.doc.add(ents, false);
    w.canvas->zoom_extents();
    QApplication::processEvents();
    std::printf("\n%s: %zu objects\n", title, w.doc.entities.size());
    std::printf("%-36s %8s %9s %8s %11s %9s %12s %12s %8s\n", "job", "hold ms", "hold cpu", "end ms", "window cpu",
                "window %", "process cpu", "longest gap", "stop ms");
    for (const Job& job : jobs(&w, &prompter, &out, png_dpi)) {
        if (!options.only.empty() && job.name.find(options.only) == std::string::npos) continue;
        for (const int cancel_at_ms : options.cancel_at_ms) {
            prompter.failure.clear();
            const Figures f = measure(job, cancel_at_ms, options.stacks);
            std::printf("%-36s %8.0f %9.0f %8.0f %11.0f %9.1f %12.0f %12.0f %8.0f%s%s\n", job.name.c_str(), f.hold_ms,
                        f.hold_cpu_ms, f.end_ms, f.window_cpu_ms, f.window_percent, f.process_cpu_ms,
                        f.longest_gap_ms, f.stop_ms, f.gave_up ? "  (cancelled)" : "",
                        prompter.failure.empty() ? "" : ("  failed: " + prompter.failure).c_str());
            std::fflush(stdout);
        }
    }
}

// Milliseconds, comma separated: "2000,8000".
std::vector<int> times_of(const std::string& list) {
    std::vector<int> times;
    std::size_t from = 0;
    while (from <= list.size()) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        times.push_back(std::stoi(list.substr(from, comma - from)));
        from = comma + 1;
    }
    return times;
}

Options options_of(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--only" && has_value)
            options.only = argv[++i];
        else if (arg == "--drawing" && has_value)
            options.drawing = argv[++i];
        else if (arg == "--cancel" && has_value)
            options.cancel_at_ms = times_of(argv[++i]);
        else if (arg == "--stacks")
            options.stacks = true;
        else
            throw std::invalid_argument("Unknown argument: '" + arg +
                                        "'. Use --only JOB, --drawing NAME, --cancel MS[,MS...], --stacks.");
    }
    return options;
}

bool wanted(const Options& options, const std::string& title) {
    return options.drawing.empty() || title.find(options.drawing) != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    const Options options = options_of(argc, argv);
    // The debugger that prints the stacks is a child, which may attach to its parent only when let.
    if (options.stacks) prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    if (wanted(options, "Dot portrait beside a few parts"))
        run_drawing("Dot portrait beside a few parts", shop_drawings::dot_portrait_drawing(), 150, options);
    if (wanted(options, "5,000 separate parts")) {
        // The preview dialogs only, unless --only names other jobs.
        Options previews = options;
        if (previews.only.empty()) previews.only = "preview";
        run_drawing("5,000 separate parts", shop_drawings::separate_parts(5'000), 150, previews);
    }
    if (!wanted(options, "DXF of bench_dxf")) return 0;
    if (!ensure_big_dxf(BENCH_DXF_FILE)) return 1;
    // At 5 dots an inch the 1000-inch drawing is a 25-megapixel picture.
    run_drawing("DXF of bench_dxf", files::import_dxf(QStringLiteral(BENCH_DXF_FILE)).entities, 5, options);
    return 0;
}

// Every dialog that previews or works on the drawing, opened through its
// window command in the real main window on a selection of the whole drawing,
// as a user opens it. Per dialog: the longest the window's thread went without
// turning its event loop (a 5 ms heartbeat's largest gap) from the command
// until the dialog's preview has settled, how long that took, and the same two
// after a field is changed twice, the second change while the first change's
// preview is being worked out (a preview that is abandoned for newer fields
// settles in about one computation), and the share of one processor the
// window's thread took while the first preview was worked out. A dialog whose
// preview takes over 0.3 s is then opened again and cancelled while its work
// runs, at several moments spread over that work: the longest any of its work
// took to stop after Cancel is shown, and the moment (in per cent of the
// preview's time) when it took that, and how long after that Cancel the
// geometry the work dropped was freed by the low-priority freeing thread. Drawings: a
// single plate (the reference, same run), the photo dot portrait beside a few
// parts, a sheet of 200 address signs and the DXF of bench_dxf (229k
// entities); the bare event loop's own largest gap is printed first.
//   QT_QPA_PLATFORM=offscreen bench_dialogs [--only TEXT] [--drawing TEXT]
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "big_dxf.h"
#include "geos/dropped.h"
#include "quiet_prompter.h"
#include "shop_drawings.h"
#include "zorncad/commands/ui/export_dialog.h"
#include "zorncad/commands/ui/print_dialog.h"
#include "zorncad/dialogs/preview_worker.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/generators/paths/ui/text_on_path_dialog.h"
#include "zorncad/platform/settings.h"
#include "zorncad/text/text_build.h"
#include "zorncad/window/main_window.h"

namespace {

using namespace zorncad;
using actions::ActionId;

// Growing the backer of the 229k drawing's art takes minutes on a busy machine.
constexpr int GIVE_UP_MS = 600000;
constexpr int TICK_MS = 5;
constexpr double SELECTION_SETTLES_MS = 1000;
// Previews slower than this are cancelled at these shares of their time.
constexpr double CANCEL_PROBED_FROM_MS = 300;
constexpr double CANCEL_MOMENTS[] = {0.1, 0.3, 0.5, 0.7, 0.9};

// Processor time of the calling thread, in ms.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The largest gap between turns of the window's event loop since start().
class Heartbeat {
public:
    Heartbeat() {
        ticker_.setInterval(TICK_MS);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { beat(); });
    }
    void start() {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        ticker_.start();
    }
    double now_ms() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }
    double longest_ms() {
        beat();
        return longest_;
    }

private:
    void beat() {
        const double now = now_ms();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer ticker_;
    QElapsedTimer clock_;
    double last_ = 0, longest_ = 0;
};

// What tells whether a dialog's preview is behind its fields, found once so
// that looking costs the window's thread next to nothing.
struct Watched {
    explicit Watched(const QDialog& dialog)
        : timers(dialog.findChildren<QTimer*>()), workers(dialog.findChildren<dialogs::PreviewWorker*>()) {}
    // A debounce timer is waiting.
    bool waiting() const {
        return std::any_of(timers.begin(), timers.end(), [](const QTimer* t) { return t->isSingleShot() && t->isActive(); });
    }
    // Waiting, a preview worker is busy, or other work runs on the thread pool.
    bool behind() const {
        return waiting() || std::any_of(workers.begin(), workers.end(), [](auto* w) { return w->busy(); }) ||
               QThreadPool::globalInstance()->activeThreadCount() > 0;
    }
    QList<QTimer*> timers;
    QList<dialogs::PreviewWorker*> workers;
};

// Turns the event loop until `done`, or until the time runs out (false).
bool turn_until(const Heartbeat& beat, double deadline_ms, const std::function<bool()>& done) {
    while (!done()) {
        if (beat.now_ms() > deadline_ms) return false;
        // Without a time limit, which would keep the thread spinning: the heartbeat wakes it.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();  // what was shown last is painted, and counts
    return true;
}

// The first field of the form that takes a number.
QAbstractSpinBox* first_number_field(QDialog& dialog) {
    for (QAbstractSpinBox* box : dialog.findChildren<QAbstractSpinBox*>())
        if (box->isVisible() && box->isEnabled() && !box->isReadOnly()) return box;
    return nullptr;
}

struct Figures {
    std::string dialog;  // its title; empty when the command opened none
    double open_gap = 0, open_ms = 0, edit_gap = -1, edit_ms = -1;
    double gui_cpu = -1;  // per cent of one processor, while the first preview was worked out
    double stop_ms = -1;  // the longest its work took to stop after Cancel
    double freed_ms = -1;  // that Cancel's time until the geometry its work dropped is freed too
    double stop_at = 0;   // when that Cancel came, in per cent of open_ms
    bool gave_up = false;
};

// Runs every dialog without a modal loop: shows it, waits for its preview,
// changes a field twice and waits again, then cancels it. With cancel_at_ms
// set, it only shows the dialog and cancels it that long after the command.
struct SettlingPrompter : QuietPrompter {
    Heartbeat* beat = nullptr;
    Figures figures;
    std::optional<double> cancel_at_ms;

    bool run_dialog(QDialog& dialog) override {
        if (!figures.dialog.empty()) return false;  // a dialog the first one opens: not this row's
        figures.dialog = dialog.windowTitle().toStdString();
        const Watched watched(dialog);
        dialog.show();
        if (cancel_at_ms) {
            turn_until(*beat, *cancel_at_ms, [&] { return beat->now_ms() >= *cancel_at_ms || !watched.behind(); });
            dialog.reject();
            return false;
        }
        const double cpu = thread_cpu_ms();
        const double deadline = beat->now_ms() + GIVE_UP_MS;
        figures.gave_up = !turn_until(*beat, deadline, [&] { return !watched.behind(); });
        figures.open_ms = beat->now_ms();
        figures.open_gap = beat->longest_ms();
        figures.gui_cpu = 100 * (thread_cpu_ms() - cpu) / std::max(1.0, figures.open_ms);
        if (QAbstractSpinBox* field = figures.gave_up ? nullptr : first_number_field(dialog)) {
            beat->start();
            field->stepBy(1);
            // The second change comes once the first one's preview is under way.
            turn_until(*beat, GIVE_UP_MS, [&] { return !watched.waiting(); });
            const double second = beat->now_ms();
            field->stepBy(-1);
            figures.gave_up = !turn_until(*beat, GIVE_UP_MS, [&] { return !watched.behind(); });
            figures.edit_ms = beat->now_ms() - second;
            figures.edit_gap = beat->longest_ms();
        }
        dialog.reject();
        return false;
    }
    std::optional<ExportChoices> export_options(canvas::Canvas& cv, bool has_sel) override {
        commands::ui::ExportDialog dialog(cv, has_sel);
        run_dialog(dialog);
        return {};
    }
    std::optional<PrintChoices> print_options(canvas::Canvas& cv, bool has_sel) override {
        commands::ui::PrintDialog dialog(cv, has_sel);
        run_dialog(dialog);
        return {};
    }
    std::optional<zorncad::dialogs::TextOnPathChoice> text_on_path(canvas::Canvas& cv,
                                                                   const geom::EntityPtr& guide) override {
        generators::paths::ui::TextOnPathDialog dialog(cv, guide);
        run_dialog(dialog);
        return {};
    }
};

// The window commands that open a dialog on the drawing or with a preview.
const std::vector<ActionId> DIALOG_COMMANDS = {
    ActionId::ShapeWizard,  ActionId::PartGenerators, ActionId::Gear,         ActionId::Sprocket,
    ActionId::Flange,       ActionId::FingerJointBox, ActionId::Washers,      ActionId::PatternFill,
    ActionId::PartInfo,     ActionId::LibrarySave,    ActionId::Clipart,      ActionId::TrophyMaker,
    ActionId::Quote,        ActionId::Monogram,       ActionId::DotPortrait,  ActionId::LayeredSign,
    ActionId::WallClock,    ActionId::FireRing,       ActionId::Brackets,     ActionId::FlatPatterns,
    ActionId::JobSheet,     ActionId::CatalogSave,    ActionId::Tile,         ActionId::SetHoleSizes,
    ActionId::DrillList,    ActionId::AddressSigns,   ActionId::SignWizard,   ActionId::NumberedCopies,
    ActionId::Print,        ActionId::SignBacker,     ActionId::HolesAlongEdge, ActionId::TextOnPath,
    ActionId::Smooth,       ActionId::Array,          ActionId::OffsetSelection, ActionId::AutoBridge,
    ActionId::ExportDxf,    ActionId::ExportGcode,    ActionId::SetLead,      ActionId::Settings,
};

std::string label_of(QAction& action) {
    QString text = action.text();
    text.remove(QLatin1Char('&'));
    text.remove(QChar(0x2026));
    return text.left(34).toStdString();
}

// The portrait dialog opens on a photo 46 inches wide, where its holes number tens of thousands.
void give_the_portrait_a_photo(const QTemporaryDir& out) {
    const QString photo = out.filePath(QStringLiteral("face.png"));
    shop_drawings::save_portrait_photo(photo);
    platform::Settings s;
    s.setValue(QStringLiteral("dots_image"), photo);
    s.setValue(QStringLiteral("dots_W"), 46.0);
}

void print_row(const std::string& name, const Figures& f) {
    std::printf("%-34s %-28.28s %9.0f %9.0f", name.c_str(), f.dialog.empty() ? "(no dialog)" : f.dialog.c_str(),
                f.open_gap, f.open_ms);
    if (f.edit_gap >= 0)
        std::printf(" %9.0f %9.0f", f.edit_gap, f.edit_ms);
    else
        std::printf(" %9s %9s", "-", "-");
    if (f.gui_cpu >= 0)
        std::printf(" %8.0f%%", f.gui_cpu);
    else
        std::printf(" %9s", "-");
    if (f.stop_ms >= 0)
        std::printf(" %9.0f %6.0f%% %9.0f", f.stop_ms, f.stop_at, f.freed_ms);
    else
        std::printf(" %9s %7s %9s", "-", "-", "-");
    std::printf("%s\n", f.gave_up ? "  (gave up)" : "");
    std::fflush(stdout);
}

// Triggers one command on the whole selection; the figures of its dialog,
// stop_ms being how long the work still under way took to stop once the
// dialog had closed.
Figures run_command(window::MainWindow& w, QAction& action, SettlingPrompter& prompter, Heartbeat& beat) {
    // The window repaints the selection and refreshes its docks before the command starts.
    w.canvas->select_all();
    beat.start();
    turn_until(beat, GIVE_UP_MS, [&] { return beat.now_ms() > SELECTION_SETTLES_MS; });
    prompter.figures = {};
    beat.start();
    action.trigger();
    // A command that works first on a worker opens its dialog when that is done.
    turn_until(beat, GIVE_UP_MS, [&] {
        return !prompter.figures.dialog.empty() || QThreadPool::globalInstance()->activeThreadCount() == 0;
    });
    if (prompter.figures.dialog.empty()) {
        prompter.figures.open_ms = beat.now_ms();
        prompter.figures.open_gap = beat.longest_ms();
    }
    const double closed = beat.now_ms();
    QThreadPool::globalInstance()->waitForDone();
    if (prompter.cancel_at_ms) {
        prompter.figures.stop_ms = beat.now_ms() - closed;
        geos::wait_until_freed();
        prompter.figures.freed_ms = beat.now_ms() - closed;
    }
    return prompter.figures;
}

void run_drawing(const char* title, const std::vector<geom::EntityPtr>& ents, const std::string& only) {
    QTemporaryDir out;
    qputenv("PROGRAMDATA", out.filePath(QStringLiteral("data")).toUtf8());
    give_the_portrait_a_photo(out);
    SettlingPrompter prompter;
    Heartbeat beat;
    prompter.beat = &beat;
    window::MainWindow w(&prompter);
    w.resize(1500, 920);
    w.show();
    w.doc.add(ents, false);
    w.canvas->zoom_extents();
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();  // the drawing's cut sides
    QCoreApplication::processEvents();
    std::printf("\n%s: %zu objects\n", title, w.doc.entities.size());
    std::printf("%-34s %-28s %9s %9s %9s %9s %9s %9s %7s %9s\n", "command", "dialog", "open gap", "open ms",
                "edit gap", "edit ms", "gui cpu", "stop ms", "at", "freed ms");
    for (const ActionId id : DIALOG_COMMANDS) {
        QAction* action = w.action(id);
        const std::string name = label_of(*action);
        if (!only.empty() && name.find(only) == std::string::npos) continue;
        Figures row = run_command(w, *action, prompter, beat);
        if (!row.dialog.empty() && !row.gave_up && row.open_ms > CANCEL_PROBED_FROM_MS)
            for (const double moment : CANCEL_MOMENTS) {
                prompter.cancel_at_ms = moment * row.open_ms;
                const Figures probe = run_command(w, *action, prompter, beat);
                if (probe.stop_ms > row.stop_ms) {
                    row.stop_ms = probe.stop_ms;
                    row.freed_ms = probe.freed_ms;
                    row.stop_at = 100 * moment;
                }
            }
        prompter.cancel_at_ms.reset();
        print_row(name, row);
    }
}

// The bare event loop's largest gap over a second: the floor of every figure.
void run_bare_loop() {
    Heartbeat beat;
    beat.start();
    turn_until(beat, 2000, [&] { return beat.now_ms() > 1000; });
    std::printf("bare event loop, 1 s: longest gap %.0f ms\n", beat.longest_ms());
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    text::install_text_builder();  // the signs' lettering
    std::string only, drawing;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--only") only = argv[i + 1];
        if (std::string(argv[i]) == "--drawing") drawing = argv[i + 1];
    }
    const auto wanted = [&](const char* title) { return std::string(title).find(drawing) != std::string::npos; };
    run_bare_loop();
    std::vector<geom::EntityPtr> plate{shop_drawings::rect(0, 0, 12, 12)};
    for (int k = 0; k < 16; ++k) plate.push_back(shop_drawings::hole(1.5 + (k % 4) * 3, 1.5 + (k / 4) * 3, 0.5));
    if (wanted("One plate (reference)")) run_drawing("One plate (reference)", plate, only);
    if (wanted("Dot portrait beside a few parts"))
        run_drawing("Dot portrait beside a few parts", shop_drawings::dot_portrait_drawing(), only);
    if (wanted("200 address signs")) run_drawing("200 address signs", shop_drawings::sign_sheet(200), only);
    if (wanted("DXF of bench_dxf")) {
        if (!ensure_big_dxf(BENCH_DXF_FILE)) return 1;
        run_drawing("DXF of bench_dxf", files::import_dxf(QStringLiteral(BENCH_DXF_FILE)).entities, only);
    }
    return 0;
}

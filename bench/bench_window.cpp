// The canvas in the real main window on a big drawing: the DXF of bench_dxf
// (about 55 MB, 229k entities) opened through the window's File > Open, then
// synthetic input, each step timed until its repaint has been painted and
// flushed. Run it on a display, e.g.
//   xvfb-run -s "-screen 0 1600x1000x24" build/bench/bench_window [file.dxf]
// It prints one table: open time and peak memory, then per interaction the
// median and the worst of its samples, wall time beside processor time (every
// thread of the process: on a machine with fewer cores the wall time is
// nearer the processor time). Whole-selection edits (select all, a nudge of
// everything, its undo) also give the peak resident memory of each step.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/pt.h"
#include "geom/core/affine.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/window/main_window.h"

namespace {

using zorncad::canvas::Canvas;

// Counts the canvas's paint events.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::Paint) ++paints;
        return false;
    }
};

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Processor time of the whole process (every thread), milliseconds: on a
// busy machine the painting threads wait for cores, and this shows the work.
double cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double peak_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1e3;
}

// The peak resident memory since the last reset_peak(), MB; -1 where the
// kernel does not keep it.
double peak_since_reset_mb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        const std::size_t digits = line.find_first_of("0123456789");
        long kb = 0;
        if (digits == std::string::npos ||
            std::from_chars(line.data() + digits, line.data() + line.size(), kb).ec != std::errc())
            return -1;
        return static_cast<double>(kb) * 1024 / 1e6;
    }
    return -1;
}

void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Writes the input file with the generator script; false when that fails.
bool make_input(const std::string& path) {
    const char* argv[] = {"/usr/bin/python3", BENCH_DXF_MAKER, path.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ImportFigures {
    double seconds = -1;
    double peak_mb = -1;
    double cpu_s = -1;  // processor time of every thread
};

// The import alone (read and conversion), in a child process.
ImportFigures import_alone(const QString& path) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        QElapsedTimer t;
        t.start();
        const auto read = zorncad::files::import_dxf(path, "in");
        const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
        const bool ok = !read.entities.empty();
        const ssize_t written = write(fds[1], &seconds, sizeof seconds);
        _exit(ok && written == sizeof seconds ? 0 : 1);
    }
    close(fds[1]);
    double seconds = -1;
    const bool got = read(fds[0], &seconds, sizeof seconds) == sizeof seconds;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !got) return {};
    const auto s_of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return {seconds, static_cast<double>(usage.ru_maxrss) / 1e3, s_of(usage.ru_utime) + s_of(usage.ru_stime)};
}

// Wall and processor milliseconds of one step.
struct Sample {
    double wall = 0;
    double cpu = 0;
};

// Times what `run` does: wall and processor milliseconds.
Sample measure(const std::function<void()>& run) {
    const double cpu_before = cpu_ms();
    QElapsedTimer t;
    t.start();
    run();
    return {static_cast<double>(t.nsecsElapsed()) / 1e6, cpu_ms() - cpu_before};
}

// Runs the event loop until `done`, at most `limit_ms`. It sleeps while
// there is nothing to do, as the window's own loop does (a short timer wakes
// it to look again), so that waiting for a worker costs no processor time.
void run_until(const std::function<bool()>& done, qint64 limit_ms = 60000) {
    QTimer wake;
    wake.start(2);
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limit_ms) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct Bench {
    zorncad::window::MainWindow& window;
    Canvas& canvas;
    PaintCounter counter;

    // Runs `step`, then the event loop until the canvas has repainted.
    // Pending events are handled first unless `settle` is off.
    Sample timed(const std::function<void()>& step, bool settle = true) {
        if (settle) QApplication::processEvents();
        const int before = counter.paints;
        return measure([&] {
            step();
            run_until([&] { return counter.paints != before; });
        });
    }
    // Runs `step`, then the event loop until the canvas has repainted and
    // `done` holds, and then until no event is left.
    Sample until(const std::function<void()>& step, const std::function<bool()>& done) {
        QApplication::processEvents();
        const int before = counter.paints;
        return measure([&] {
            step();
            run_until([&] { return counter.paints != before && done(); });
            QApplication::processEvents();
        });
    }
    // Until the exact cut sides have arrived and painted.
    Sample settled(const std::function<void()>& step) {
        return until(step, [&] { return !canvas.cut_sides_pending(); });
    }
    // Until the picture painted on a worker meanwhile has landed and shown.
    Sample completed(const std::function<void()>& step) {
        return until(step, [&] { return !canvas.painting_pending(); });
    }
    // The exact cut sides in, and the picture of them complete.
    void at_rest() {
        canvas.finish_cut_sides();
        completed([&] { canvas.update(); });
    }
    void send(QEvent& ev) { QApplication::sendEvent(&canvas, &ev); }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent ev(type, at, canvas.mapToGlobal(at), button, held, Qt::NoModifier);
        send(ev);
    }
    void move(QPointF at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void wheel(QPointF at, int delta) {
        QWheelEvent ev(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        send(ev);
    }
    void key(int key) {
        QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier);
        send(ev);
    }
    QPointF centre() const { return QPointF(canvas.width() / 2.0, canvas.height() / 2.0); }
};

struct Row {
    explicit Row(std::string row_name) : name(std::move(row_name)) {}
    std::string name;
    std::vector<double> ms;
    std::vector<double> cpu;  // processor milliseconds of the same samples
    std::vector<double> peak;    // MB, where measured
    std::vector<double> before;  // resident MB before each sample whose peak is measured
    void add(Sample s) {
        ms.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void print_row(const Row& row) {
    if (row.ms.empty()) {
        std::printf("  %-40s %8s\n", row.name.c_str(), "-");
        return;
    }
    const auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("  %-40s %8.2f ms median %8.2f ms worst, cpu %8.1f ms median %8.1f ms worst (%zu samples)",
                row.name.c_str(), median(row.ms), worst(row.ms), median(row.cpu), worst(row.cpu), row.ms.size());
    if (!row.peak.empty()) {
        double rise = 0;
        for (std::size_t k = 0; k < row.peak.size(); ++k) rise = std::max(rise, row.peak[k] - row.before[k]);
        std::printf(", peak %.0f MB, at most %.0f MB over the resident before it", worst(row.peak), rise);
    }
    std::printf("\n");
}

// 1-pixel moves along a row of the canvas, sorted by whether the hovered entity changed.
void cursor_moves(Bench& b, const std::string& where, std::vector<Row>& rows) {
    Row same{"cursor move, same hover (" + where + ")"};
    Row changed{"cursor move, hover change (" + where + ")"};
    const QPointF c = b.centre();
    b.move(c);
    QApplication::processEvents();  // its repaint, if the hover changed
    for (int i = 0; i < 240; ++i) {
        const QPointF at(c.x() - 120 + i, c.y() + (i % 3));
        const zorncad::geom::EntityPtr before = b.canvas.hover;
        const Sample sample = b.timed([&] { b.move(at); });
        (b.canvas.hover == before ? same : changed).add(sample);
    }
    rows.push_back(same);
    rows.push_back(changed);
}

// The view's changes from a drawing at rest, each timed until its repaint
// (a big drawing's shows the last picture zoomed while the worker paints the
// new one), and apart from that until the new view's picture is complete.
void wheel_notches(Bench& b, const std::string& where, std::vector<Row>& rows) {
    Row notch{"wheel notch (" + where + ")"};
    Row complete{"  then the new view's picture is complete"};
    b.at_rest();
    for (int i = 0; i < 12; ++i) {
        notch.add(b.timed([&] { b.wheel(b.centre(), i % 2 ? -120 : 120); }));
        complete.add(measure([&] { run_until([&] { return !b.canvas.painting_pending(); }); }));
    }
    rows.push_back(notch);
    rows.push_back(complete);
}

// The reference of the run: one walk of the drawing asking every entity for
// its box, the least that any look at every entity costs, with no worker busy.
void walks(Bench& b, std::vector<Row>& rows) {
    Row row{"reference: walk every entity's box"};
    b.at_rest();
    for (int i = 0; i < 12; ++i) {
        row.add(measure([&] {
            zorncad::geom::Box walked;
            for (const zorncad::geom::EntityPtr& e : b.window.doc.entities) walked = base::merged(walked, e->bbox());
            volatile double kept = walked.x0 + walked.y0 + walked.x1 + walked.y1;  // the walk is not left out
            (void)kept;
        }));
    }
    rows.push_back(row);
}

void pans(Bench& b, const std::string& where, std::vector<Row>& rows) {
    Row row{"pan step, middle drag (" + where + ")"};
    b.at_rest();
    QPointF at = b.centre();
    b.mouse(QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton);
    for (int i = 0; i < 30; ++i) {
        at += QPointF(i < 15 ? 6 : -6, i < 15 ? 3 : -3);
        row.add(b.completed([&] { b.mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::MiddleButton); }));
    }
    b.mouse(QEvent::MouseButtonRelease, at, Qt::MiddleButton, Qt::NoButton);
    rows.push_back(row);
}

// Repaints with nothing kept: a layer's colour changes (as from the layers
// table), so the whole drawing is painted anew; timed until the new picture
// shows (a big drawing's is painted on a worker).
void full_repaints(Bench& b, const std::string& where, std::vector<Row>& rows) {
    Row row{"full repaint, layer colour changed (" + where + ")"};
    zorncad::document::Layer* layer = b.window.doc.layers.find("CUT");
    if (layer == nullptr) return;
    const std::string colour = layer->color;
    b.at_rest();
    for (int i = 0; i < 8; ++i) {
        row.add(b.completed([&] {
            layer->color = i % 2 ? colour : "#fefefe";
            b.canvas.update();
        }));
    }
    layer->color = colour;
    rows.push_back(row);
}

// A wheel notch, and apart from it a pan step, while the picture of a
// layer's colour change is painted on the worker: each timed until its
// repaint, and apart from that until the new view's picture is complete.
void view_changes_while_painting(Bench& b, const std::string& where, std::vector<Row>& rows) {
    zorncad::document::Layer* layer = b.window.doc.layers.find("CUT");
    if (layer == nullptr) return;
    const std::string colour = layer->color;
    Row notch{"wheel notch while painting (" + where + ")"};
    Row pan{"pan step while painting (" + where + ")"};
    Row complete{"  then the new view's picture is complete"};
    b.at_rest();
    for (int i = 0; i < 12; ++i) {
        b.timed([&] {
            layer->color = i % 2 ? colour : "#fefefe";
            b.canvas.update();
        });
        if (!b.canvas.painting_pending()) continue;  // it landed already: nothing to measure
        if (i % 4 < 2) {
            notch.add(b.timed([&] { b.wheel(b.centre(), i % 4 ? -120 : 120); }, false));
        } else {
            const QPointF at = b.centre();
            const QPointF to = at + QPointF(i % 4 == 2 ? 6 : -6, 3);
            b.mouse(QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton);
            pan.add(b.timed([&] { b.mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::MiddleButton); }, false));
            b.mouse(QEvent::MouseButtonRelease, to, Qt::MiddleButton, Qt::NoButton);
        }
        complete.add(measure([&] { run_until([&] { return !b.canvas.painting_pending(); }); }));
    }
    layer->color = colour;
    b.timed([&] { b.canvas.update(); });
    run_until([&] { return !b.canvas.painting_pending(); });
    rows.push_back(notch);
    rows.push_back(pan);
    rows.push_back(complete);
}

// A contour moved as the move command moves it (a checkpoint and an update
// of the document), then the moves undone, one step each; every step timed
// until its repaint, and apart from that until the exact cut sides arrive.
void edits(Bench& b, const std::string& where, std::vector<Row>& rows) {
    zorncad::document::Document& doc = b.window.doc;
    const auto contour = std::find_if(doc.entities.begin(), doc.entities.end(), [](const auto& e) {
        return e && e->layer == "PARTS" && !e->paths().empty() && e->paths()[0].closed;
    });
    if (contour == doc.entities.end()) return;
    const auto pos = static_cast<std::size_t>(contour - doc.entities.begin());  // an update keeps positions
    b.canvas.finish_cut_sides();
    Row edit{"edit one entity and repaint (" + where + ")"};
    Row undo{"undo and repaint (" + where + ")"};
    Row sides{"  then the exact cut sides arrive"};
    const auto exact_sides = [&] {
        sides.add(measure([&] { run_until([&] { return !b.canvas.cut_sides_pending(); }); }));
    };
    for (int i = 0; i < 8; ++i) {
        edit.add(b.timed([&] {
            const zorncad::geom::EntityPtr e = doc.entities[pos];
            doc.update_entities({{e->id, e->transformed(zorncad::geom::Affine::translate(0.3, 0.2))}});
        }));
        exact_sides();
    }
    for (int i = 0; i < 8; ++i) {
        undo.add(b.timed([&] {
            doc.undo();
            doc.changed();
        }));
        exact_sides();
    }
    rows.push_back(edit);
    rows.push_back(undo);
    rows.push_back(sides);
}

// The whole drawing selected with Ctrl+A, moved one nudge step with an arrow
// key, and the move undone with Ctrl+Z (the window's actions and the
// canvas's key handler, as the keys reach them), each timed until it has
// repainted with the exact cut sides and the window has nothing left to do.
// Each step's peak resident memory is measured from the drawing at rest.
void whole_selection(Bench& b, const std::string& where, std::vector<Row>& rows) {
    QAction* select_all = b.window.action(zorncad::actions::ActionId::SelectAll);
    QAction* undo_action = b.window.action(zorncad::actions::ActionId::Undo);
    if (select_all == nullptr || undo_action == nullptr) return;
    b.canvas.finish_cut_sides();
    b.canvas.setFocus();
    Row select{"select all, Ctrl+A (" + where + ")"};
    Row nudge{"nudge the whole selection (" + where + ")"};
    Row undo{"undo that nudge, Ctrl+Z (" + where + ")"};
    const auto step = [&](Row& row, const std::function<void()>& action) {
        reset_peak();
        row.before.push_back(resident_mb());
        row.add(b.settled(action));
        row.peak.push_back(peak_since_reset_mb());
    };
    for (int i = 0; i < 3; ++i) {
        b.settled([&] { b.canvas.clear_selection(); });
        step(select, [&] { select_all->trigger(); });
        step(nudge, [&] { b.key(i % 2 ? Qt::Key_Left : Qt::Key_Right); });
        step(undo, [&] { undo_action->trigger(); });
    }
    b.settled([&] { b.canvas.clear_selection(); });
    rows.push_back(select);
    rows.push_back(nudge);
    rows.push_back(undo);
}

int run(int argc, char** argv) {
    base::return_big_blocks_at_once();  // as the program does at start
    const QString input = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(BENCH_DXF_FILE);
    if (!std::filesystem::exists(input.toStdString()) && !make_input(input.toStdString())) {
        std::fprintf(stderr, "cannot make %s with /usr/bin/python3 and python3-ezdxf\n", qPrintable(input));
        return 1;
    }
    const double file_mb = static_cast<double>(std::filesystem::file_size(input.toStdString())) / 1e6;
    const ImportFigures imported = import_alone(input);

    // Settings and the hand-off socket in a folder of their own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    zorncad::window::MainWindow window;
    window.resize(1500, 920);
    window.show();
    Bench b{window, *window.canvas, {}};
    b.canvas.installEventFilter(&b.counter);
    QCursor::setPos(b.canvas.mapToGlobal(b.centre().toPoint()));
    run_until([] { return false; }, 500);
    const double rss_before = resident_mb();
    // The open may finish on a worker: wait for the drawing, then for its first paint.
    const Sample loaded = measure([&] {
        window.file_open(input);
        run_until([&] { return !window.doc.entities.empty(); }, 300000);
    });
    // What the first paint needs before it draws, timed apart.
    const Sample indexed = measure([&] { b.canvas.index(); });
    const Sample sided = measure([&] { b.canvas.side_table(); });
    const Sample painted = b.timed([&] { b.canvas.update(); }, false);
    const Sample opened{loaded.wall + indexed.wall + sided.wall + painted.wall,
                        loaded.cpu + indexed.cpu + sided.cpu + painted.cpu};
    const double rss_after = resident_mb();
    const double open_peak = peak_mb();

    std::vector<Row> rows;
    walks(b, rows);
    full_repaints(b, "fit", rows);
    cursor_moves(b, "fit", rows);
    wheel_notches(b, "fit", rows);
    pans(b, "fit", rows);
    view_changes_while_painting(b, "fit", rows);
    edits(b, "fit", rows);
    // The drawing at rest: opened, painted, and its first edits settled.
    b.canvas.finish_cut_sides();
    QApplication::processEvents();
    const double rss_rest = resident_mb();
    whole_selection(b, "fit", rows);
    for (int i = 0; i < 13; ++i) b.timed([&] { b.wheel(b.centre(), 120); });  // about 1 % of the area
    cursor_moves(b, "zoomed in", rows);
    wheel_notches(b, "zoomed in", rows);
    pans(b, "zoomed in", rows);
    full_repaints(b, "zoomed in", rows);

    std::printf("bench_window on %s (%s platform), canvas %dx%d, %zu entities\n", qPrintable(input),
                qPrintable(QGuiApplication::platformName()), b.canvas.width(), b.canvas.height(),
                window.doc.entities.size());
    std::printf("  %-40s %8.2f MB\n", "file size", file_mb);
    std::printf("  %-40s %8.2f s, cpu %.2f s, peak %.0f MB (%.1f x file)\n", "import alone (child process)",
                imported.seconds, imported.cpu_s, imported.peak_mb, imported.peak_mb / file_mb);
    const auto seconds = [](const char* what, Sample s) {
        std::printf("  %-40s %8.2f s, cpu %.2f s\n", what, s.wall / 1e3, s.cpu / 1e3);
    };
    seconds("open until the drawing is in", loaded);
    seconds("  then the spatial index", indexed);
    seconds("  then the cut side of every path", sided);
    seconds("  then the first paint", painted);
    seconds("open until its first paint", opened);
    std::printf("  %-40s %8.0f MB (%.1f x file); resident %.0f MB before, %.0f MB after\n",
                "peak resident memory, open", open_peak, open_peak / file_mb, rss_before, rss_after);
    double selection_peak = 0;
    for (const Row& row : rows)
        for (double p : row.peak) selection_peak = std::max(selection_peak, p);
    // The kernel's peak was reset for the whole-selection steps: the run's is the largest of the parts.
    const double run_peak = std::max({open_peak, peak_mb(), selection_peak});
    std::printf("  %-40s %8.0f MB (%.1f x file)\n", "peak resident memory, whole run", run_peak, run_peak / file_mb);
    std::printf("  %-40s %8.0f MB; the whole-selection steps peak at %.0f MB, %+.0f %%\n",
                "resident memory at rest, before select all", rss_rest, selection_peak,
                (selection_peak / rss_rest - 1) * 100);
    for (const Row& row : rows) print_row(row);
    window.doc.modified = false;  // closing asks nothing
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }

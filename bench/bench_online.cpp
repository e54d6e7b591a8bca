// The library window against a library server on 127.0.0.1 (its own thread).
//
// BM_ListingWithThumbnails: 400 designs listed with an empty cache, so every
// picture is fetched by the background loader. Reported per run:
//   open_ms    the window's construction (the listing is fetched beside it);
//   listed_ms  from construction until all 400 items are in the list;
//   max_gap_ms the longest the GUI thread's event loop went without turning
//              while the listing, the first design and the 400 pictures
//              arrived (a 1 ms timer measures it);
//   thumbs_ms  from construction until every item shows its picture.
//
// BM_DesignChosen/<design>: one design made the current item, first with an
// empty cache (downloaded, read, kept, its picture drawn), then again from the
// cache. <design> 0 is a crafted one: 250 MiB of empty records in a gzip of
// about 250 KiB; 1 is a big valid one: 250,000 polylines, about 40 MiB of
// gzip. Reported per path (dl_ downloaded, cache_ read from the cache):
//   gap_ms     the longest the GUI thread's event loop went without turning
//              from the choice until the design (or its error) was shown and
//              its picture drawn;
//   wall_ms    that whole time;
//   cpu_ms     the program's processor time (user+sys, all threads) in it;
//   gui_cpu_ms the GUI thread's share of cpu_ms.
// The label is the preview's caption at the end.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_online
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <sys/resource.h>

#include "geom/entities/entity_poly.h"
#include "support/fake_http_server.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/document/document.h"
#include "zorncad/online/design_packing.h"
#include "zorncad/online/gzip_bytes.h"
#include "zorncad/online/ui/background.h"
#include "zorncad/online/ui/design_info_dialog.h"
#include "zorncad/online/ui/library_dialog.h"
#include "zorncad/window/widget_prompter.h"

namespace {

using zorncad::online::Json;
using zorncad::test_support::FakeHttpServer;
using zorncad::test_support::HttpAnswer;
using zorncad::test_support::HttpCall;

constexpr int DESIGNS = 400;

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_online";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

QByteArray picture(int i) {
    QImage image(150, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(i % 360, 160, 200));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

QByteArray plate_file() {
    auto plate = std::make_shared<zorncad::geom::Poly>(
        std::vector<zorncad::geom::Pt>{{0, 0}, {12, 0}, {12, 8}, {0, 8}}, std::nullopt, true);
    return zorncad::online::pack({plate}, QStringLiteral("plate")).gz;
}

Json record(int id, const std::string& name) {
    return {{"id", id},        {"name", name},      {"category", (id - 1) % 3 == 0 ? "Signs" : "Clocks"},
            {"share", "private"}, {"updated", 77}, {"has_thumb", true},
            {"mine", true}};
}

// The server's answers, built once and only read by the server thread.
struct Library {
    QByteArray listing;
    std::vector<QByteArray> thumbs;
    QByteArray file = plate_file();
    Library() {
        Json designs = Json::array();
        for (int i = 0; i < DESIGNS; ++i) designs.push_back(record(i + 1, "Design " + std::to_string(i + 1)));
        listing = QByteArray::fromStdString(Json{{"ok", true}, {"designs", designs}}.dump());
        for (int i = 0; i < DESIGNS; ++i) thumbs.push_back(picture(i));
    }
    HttpAnswer answer(const HttpCall& call) const {
        if (call.path.startsWith("/api/v1/designs?scope=")) return HttpAnswer(200, listing);
        const QList<QByteArray> parts = call.path.split('/');
        const int id = parts.size() == 6 ? parts[4].toInt() : 0;
        if (call.path.endsWith("/thumb") && id >= 1 && id <= DESIGNS) return HttpAnswer(200, thumbs[id - 1]);
        if (call.path.endsWith("/file")) return HttpAnswer(200, file);
        return HttpAnswer(404, "{}");
    }
};

// A fake library server answering on a thread of its own, so that the GUI
// thread's event loop only serves the window.
class ServerThread {
public:
    explicit ServerThread(std::function<HttpAnswer(const HttpCall&)> handler) {
        thread_.start();
        context_.moveToThread(&thread_);
        QMetaObject::invokeMethod(
            &context_,
            [&] {
                server_ = new FakeHttpServer;
                server_->handler = std::move(handler);
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread() {
        QMetaObject::invokeMethod(&context_, [&] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
        QCoreApplication::processEvents();
    }
    QString base() const { return QString::fromLatin1(server_->base()); }

private:
    QThread thread_;
    QObject context_;
    FakeHttpServer* server_ = nullptr;
};

// The longest time the GUI thread's event loop goes without turning while it
// runs: a 1 ms timer notes the gaps between its turns.
class GapMeter {
public:
    GapMeter() {
        ticker_.setInterval(1);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { note(); });
        clock_.start();
        last_ = clock_.nsecsElapsed();
        ticker_.start();
    }
    double worst_ms() {
        note();
        return static_cast<double>(worst_) / 1e6;
    }

private:
    void note() {
        const qint64 now = clock_.nsecsElapsed();
        worst_ = std::max(worst_, now - last_);
        last_ = now;
    }
    QTimer ticker_;
    QElapsedTimer clock_;
    qint64 last_ = 0, worst_ = 0;
};

// Runs the event loop until `done` or 600 s; false on the latter. It sleeps
// until an event comes, so the wait itself costs the GUI thread nothing.
bool spin_until(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (clock.elapsed() > 600'000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// With BENCH_ONLINE_SHOT set to a folder, pictures of the window and of the
// design form are saved there for a look.
void save_pictures(zorncad::online::ui::LibraryDialog& dialog) {
    const QString folder = qEnvironmentVariable("BENCH_ONLINE_SHOT");
    if (folder.isEmpty()) return;
    dialog.list->setCurrentRow(4);
    spin_until([&] { return !dialog.loading(); });
    QCoreApplication::processEvents();
    dialog.grab().save(folder + QStringLiteral("/library_window.png"));
    zorncad::online::ui::DesignInfoDialog form(&dialog, QStringLiteral("Edit design"),
                                               zorncad::online::DEFAULT_CATEGORIES, QStringLiteral("Front gate"),
                                               QStringLiteral("Signs"), QStringLiteral("10 ga, powder coat"), true,
                                               QStringLiteral("Waiting for Halvane approval"));
    form.show();
    QCoreApplication::processEvents();
    form.grab().save(folder + QStringLiteral("/design_form.png"));
}

void BM_ListingWithThumbnails(benchmark::State& state) {
    app();
    static const Library library;
    const ServerThread server([](const HttpCall& call) { return library.answer(call); });
    zorncad::document::Document doc;
    zorncad::canvas::Canvas canvas(doc);
    zorncad::window::WidgetPrompter prompter(nullptr);
    double worst_gap = 0, worst_open = 0, worst_listed = 0, worst_thumbs = 0;
    for (auto _ : state) {
        QTemporaryDir cache;
        qputenv("LOCALAPPDATA", QFile::encodeName(cache.path()));
        QElapsedTimer clock;
        clock.start();
        zorncad::online::ui::LibraryDialog dialog(
            {canvas, prompter, {server.base(), QStringLiteral("bench-token")}, {}, nullptr});
        const double open_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        dialog.show();
        GapMeter gaps;
        double listed_ms = -1;
        auto pictured = [&] {
            if (dialog.loading()) return false;
            if (listed_ms < 0) listed_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            if (dialog.list->count() != DESIGNS) return false;
            for (int i = 0; i < dialog.list->count(); ++i)
                if (dialog.list->item(i)->icon().isNull()) return false;
            return true;
        };
        while (!pictured() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double thumbs_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!pictured()) state.SkipWithError("not every thumbnail arrived within 60 s");
        worst_gap = std::max(worst_gap, gaps.worst_ms());
        save_pictures(dialog);
        worst_open = std::max(worst_open, open_ms);
        worst_listed = std::max(worst_listed, listed_ms);
        worst_thumbs = std::max(worst_thumbs, thumbs_ms);
        zorncad::online::ui::stop_background();
    }
    state.counters["open_ms"] = worst_open;
    state.counters["listed_ms"] = worst_listed;
    state.counters["max_gap_ms"] = worst_gap;
    state.counters["thumbs_ms"] = worst_thumbs;
}
BENCHMARK(BM_ListingWithThumbnails)->Iterations(3)->Unit(benchmark::kMillisecond);

// 250 MiB of empty records: gzip makes about 250 KiB of them.
QByteArray crafted_design() {
    QByteArray text("{\"entities\": [");
    constexpr qint64 RECORDS = 250LL * 1024 * 1024 / 3;
    text.reserve(RECORDS * 3 + 16);
    for (qint64 i = 0; i < RECORDS; ++i) text += i ? ",{}" : "{}";
    text += "]}";
    return zorncad::online::gzip_compress(text);
}

// 250,000 closed polylines of 6 corners at random places on a 96 x 48 sheet.
QByteArray big_design() {
    QRandomGenerator random(45);
    Json entities = Json::array();
    for (int i = 0; i < 250'000; ++i) {
        const double x = random.bounded(96.0), y = random.bounded(48.0);
        std::vector<zorncad::geom::Pt> corners;
        for (int k = 0; k < 6; ++k) corners.push_back({x + random.bounded(0.5), y + random.bounded(0.5)});
        entities.push_back(zorncad::geom::Poly(corners, std::nullopt, true).to_dict());
    }
    return zorncad::online::gzip_compress(QByteArray::fromStdString(Json{{"entities", entities}}.dump()));
}

double cpu_ms(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Chooses row `row` of the settled window and measures until the design (or
// its error) is shown and its picture drawn; counters under `prefix`.
void measure_choice(benchmark::State& state, zorncad::online::ui::LibraryDialog& dialog, int row,
                    const std::string& prefix) {
    const double cpu = cpu_ms(RUSAGE_SELF), gui_cpu = cpu_ms(RUSAGE_THREAD);
    QElapsedTimer clock;
    clock.start();
    GapMeter gaps;
    dialog.list->setCurrentRow(row);
    if (!spin_until([&] { return !dialog.loading(); })) state.SkipWithError("the design did not load in 600 s");
    QCoreApplication::processEvents();  // the repaint the result asked for
    state.counters[prefix + "gap_ms"] = gaps.worst_ms();
    state.counters[prefix + "wall_ms"] = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    state.counters[prefix + "cpu_ms"] = cpu_ms(RUSAGE_SELF) - cpu;
    state.counters[prefix + "gui_cpu_ms"] = cpu_ms(RUSAGE_THREAD) - gui_cpu;
}

void BM_DesignChosen(benchmark::State& state) {
    app();
    static const QByteArray small = plate_file();
    const QByteArray chosen = state.range(0) == 0 ? crafted_design() : big_design();
    const QByteArray listing = QByteArray::fromStdString(
        Json{{"ok", true}, {"designs", {record(1, "Plate"), record(2, "Chosen")}}}.dump());
    const ServerThread server([&](const HttpCall& call) {
        if (call.path.startsWith("/api/v1/designs?scope=")) return HttpAnswer(200, listing);
        if (call.path == "/api/v1/designs/1/file") return HttpAnswer(200, small);
        if (call.path == "/api/v1/designs/2/file") return HttpAnswer(200, chosen);
        return HttpAnswer(404, "{}");
    });
    zorncad::document::Document doc;
    zorncad::canvas::Canvas canvas(doc);
    zorncad::window::WidgetPrompter prompter(nullptr);
    for (auto _ : state) {
        QTemporaryDir cache;
        qputenv("LOCALAPPDATA", QFile::encodeName(cache.path()));
        zorncad::online::ui::LibraryDialog dialog(
            {canvas, prompter, {server.base(), QStringLiteral("bench-token")}, {}, nullptr});
        dialog.show();
        if (!spin_until([&] { return !dialog.loading(); })) state.SkipWithError("the listing did not arrive");
        measure_choice(state, dialog, 1, "dl_");
        dialog.list->setCurrentRow(0);
        spin_until([&] { return !dialog.loading(); });
        measure_choice(state, dialog, 1, "cache_");
        state.SetLabel(dialog.prev->info.toStdString());
        zorncad::online::ui::stop_background();
    }
    state.counters["gz_KiB"] = static_cast<double>(chosen.size()) / 1024.0;
}
BENCHMARK(BM_DesignChosen)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

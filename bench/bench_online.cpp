// The library window listing 400 designs with thumbnails from a library server
// on 127.0.0.1 (its own thread), with an empty cache so every picture is
// fetched by the background loader. Reported per run:
//   open_ms    the window's construction (the listing is fetched beside it);
//   listed_ms  from construction until all 400 items are in the list;
//   max_gap_ms the longest the GUI thread's event loop went without turning
//              while the listing, the first design and the 400 pictures
//              arrived (a 1 ms timer measures it);
//   thumbs_ms  from construction until every item shows its picture.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_online
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstdlib>

#include "geom/entities/entity_poly.h"
#include "support/fake_http_server.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/online/design_packing.h"
#include "zorncad/online/ui/design_info_dialog.h"
#include "zorncad/online/ui/library_dialog.h"
#include "zorncad/online/ui/background.h"
#include "zorncad/dialogs/prompter.h"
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

// The server's answers, built once and only read by the server thread.
struct Library {
    QByteArray listing;
    std::vector<QByteArray> thumbs;
    QByteArray file;
    Library() {
        Json designs = Json::array();
        for (int i = 0; i < DESIGNS; ++i)
            designs.push_back({{"id", i + 1},
                               {"name", "Design " + std::to_string(i + 1)},
                               {"category", i % 3 == 0 ? "Signs" : "Clocks"},
                               {"share", "private"},
                               {"updated", 77},
                               {"has_thumb", true},
                               {"mine", true}});
        listing = QByteArray::fromStdString(Json{{"ok", true}, {"designs", designs}}.dump());
        for (int i = 0; i < DESIGNS; ++i) thumbs.push_back(picture(i));
        auto plate = std::make_shared<zorncad::geom::Poly>(
            std::vector<zorncad::geom::Pt>{{0, 0}, {12, 0}, {12, 8}, {0, 8}}, std::nullopt, true);
        file = zorncad::online::pack({plate}, QStringLiteral("plate")).gz;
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

// With BENCH_ONLINE_SHOT set to a folder, pictures of the window and of the
// design form are saved there for a look.
void save_pictures(zorncad::online::ui::LibraryDialog& dialog) {
    const QString folder = qEnvironmentVariable("BENCH_ONLINE_SHOT");
    if (folder.isEmpty()) return;
    dialog.list->setCurrentRow(4);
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
    QThread server_thread;
    server_thread.start();
    QObject context;
    context.moveToThread(&server_thread);
    FakeHttpServer* server = nullptr;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = new FakeHttpServer;
            server->handler = [](const HttpCall& call) { return library.answer(call); };
        },
        Qt::BlockingQueuedConnection);
    const QString base = QString::fromLatin1(server->base());

    zorncad::document::Document doc;
    zorncad::canvas::Canvas canvas(doc);
    zorncad::window::WidgetPrompter prompter(nullptr);
    double worst_gap = 0, worst_open = 0, worst_listed = 0, worst_thumbs = 0;
    for (auto _ : state) {
        QTemporaryDir cache;
        qputenv("LOCALAPPDATA", QFile::encodeName(cache.path()));
        QElapsedTimer clock;
        clock.start();
        zorncad::online::ui::LibraryDialog dialog({canvas, prompter, {base, QStringLiteral("bench-token")}, {}, nullptr});
        const double open_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        dialog.show();
        QElapsedTimer tick_clock;
        tick_clock.start();
        qint64 last = 0, gap = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = tick_clock.nsecsElapsed();
            gap = std::max(gap, now - last);
            last = now;
        });
        ticker.start();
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
        ticker.stop();
        if (!pictured()) state.SkipWithError("not every thumbnail arrived within 60 s");
        save_pictures(dialog);
        worst_open = std::max(worst_open, open_ms);
        worst_listed = std::max(worst_listed, listed_ms);
        worst_gap = std::max(worst_gap, static_cast<double>(gap) / 1e6);
        worst_thumbs = std::max(worst_thumbs, thumbs_ms);
        zorncad::online::ui::stop_background();
    }
    state.counters["open_ms"] = worst_open;
    state.counters["listed_ms"] = worst_listed;
    state.counters["max_gap_ms"] = worst_gap;
    state.counters["thumbs_ms"] = worst_thumbs;
    QMetaObject::invokeMethod(&context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    server_thread.quit();
    server_thread.wait();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ListingWithThumbnails)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

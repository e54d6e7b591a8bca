// The design catalog window on a catalog of 1000 designs: opening it (the
// folder read and the list filled in; thumbnails follow in slices), one
// keystroke in the search box, and decoding every thumbnail into an empty cache.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "offscreen_app.h"
#include "geom/entities/entity_kinds.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/catalog/catalog_folder.h"
#include "zorncad/catalog/ui/catalog_dialog.h"
#include "zorncad/catalog/ui/thumbnail_cache.h"
#include "zorncad/window/widget_prompter.h"
#include "zorncad/document/document.h"

namespace {

using namespace zorncad;

void ensure_app() { ensure_offscreen_app("bench_catalog"); }

const char* const CATEGORIES[] = {"Signs", "Wall art", "Brackets", "Clocks", "Monograms"};

// A catalog folder of n designs: one design saved as the program saves it,
// its drawing and thumbnail copied under n names with records of their own.
struct BigCatalog {
    explicit BigCatalog(int n) {
        const std::vector<geom::EntityPtr> design = {
            std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {12, 0}, {12, 6}, {0, 6}}, std::nullopt, true),
            std::make_shared<geom::Circle>(geom::Pt{3, 3}, 1.0), std::make_shared<geom::Circle>(geom::Pt{9, 3}, 1.0)};
        const QString model = catalog::save_to_catalog(design, {QStringLiteral("model")}, dir.path());
        const QString model_base = model.chopped(8);
        for (int i = 0; i < n; ++i) {
            const QString base = dir.filePath(QStringLiteral("Design %1").arg(i, 4, 10, QLatin1Char('0')));
            QFile::copy(model, base + QStringLiteral(".zorncad"));
            QFile::copy(model_base + QStringLiteral(".png"), base + QStringLiteral(".png"));
            const catalog::Item record = {{"name", QStringLiteral("Design %1").arg(i).toStdString()},
                                          {"category", CATEGORIES[i % 5]},
                                          {"price", "$" + std::to_string(20 + i % 80)},
                                          {"notes", i % 7 == 0 ? "deer, oak" : "pine"}};
            QFile file(base + QStringLiteral(".json"));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray::fromStdString(catalog::design_record_text(record)));
        }
        for (const char* suffix : {".zorncad", ".png", ".json"}) QFile::remove(model_base + QLatin1String(suffix));
    }
    QTemporaryDir dir;
};

BigCatalog& catalog_of(int n) {
    static std::map<int, std::unique_ptr<BigCatalog>> made;
    auto& slot = made[n];
    if (!slot) slot = std::make_unique<BigCatalog>(n);
    return *slot;
}

struct Window {
    document::Document doc;
    canvas::Canvas cv{doc};
    window::WidgetPrompter asks{nullptr};  // opening and filtering ask nothing
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("Mendrel")};
};

// The window opened on the catalog: folder listed, records read, list filled.
void BM_CatalogOpens(benchmark::State& state) {
    ensure_app();
    BigCatalog& big = catalog_of(static_cast<int>(state.range(0)));
    Window win;
    for (auto _ : state) {
        catalog::ui::CatalogDialog dialog(win.cv, win.asks, win.settings, big.dir.path());
        benchmark::DoNotOptimize(dialog.list->count());
    }
}
BENCHMARK(BM_CatalogOpens)->Arg(1000)->Unit(benchmark::kMillisecond);

// One keystroke in the search box of the open window: the list refilled under
// the new text, the first match shown.
void BM_CatalogSearchKeystroke(benchmark::State& state) {
    ensure_app();
    BigCatalog& big = catalog_of(static_cast<int>(state.range(0)));
    Window win;
    catalog::ui::CatalogDialog dialog(win.cv, win.asks, win.settings, big.dir.path());
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        dialog.search->setText(longer ? QStringLiteral("design 1") : QStringLiteral("design "));
        benchmark::DoNotOptimize(dialog.list->count());
    }
}
BENCHMARK(BM_CatalogSearchKeystroke)->Arg(1000)->Unit(benchmark::kMillisecond);

// What the slices of an opening window do in all, with nothing cached yet.
void BM_CatalogThumbnailsDecoded(benchmark::State& state) {
    ensure_app();
    BigCatalog& big = catalog_of(static_cast<int>(state.range(0)));
    QStringList thumbs;
    for (const catalog::Item& item : catalog::catalog_items(big.dir.path()))
        thumbs << catalog::item_text(item, "thumb");
    for (auto _ : state) {
        catalog::ui::ThumbnailCache cold;
        for (const QString& thumb : thumbs) benchmark::DoNotOptimize(cold.icon(thumb));
    }
}
BENCHMARK(BM_CatalogThumbnailsDecoded)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

// The docks on a big drawing and the text dialog's preview: selecting all of
// 50k entities and refreshing the Properties dock and the Layers table, and
// the preview rebuilt after typing into a 200-character text.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

#include "offscreen_app.h"
#include "geom/entities/entity_kinds.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/ui/text_dialog.h"
#include "zorncad/window/widget_prompter.h"
#include "zorncad/docks/layers_panel.h"
#include "zorncad/docks/properties_panel.h"
#include "zorncad/text/text_build.h"

namespace {

using namespace zorncad;
using geom::Pt;

void ensure_app() { ensure_offscreen_app("bench_docks", true); }

// n lines, circles and closed polylines on a grid, over the five default layers.
void fill(document::Document& doc, int n) {
    const char* layers[] = {"CUT", "MARK", "DRILL", "REFERENCE", "DIMS"};
    std::vector<geom::EntityPtr> ents;
    for (int i = 0; i < n; ++i) {
        const double x = (i % 250) * 1.5, y = (i / 250) * 1.5;
        const std::string layer = layers[i % 5];
        switch (i % 3) {
        case 0: ents.push_back(std::make_shared<geom::Line>(Pt{x, y}, Pt{x + 1, y + 0.7}, layer)); break;
        case 1: ents.push_back(std::make_shared<geom::Circle>(Pt{x + 0.5, y + 0.5}, 0.4, layer)); break;
        default:
            ents.push_back(std::make_shared<geom::Poly>(std::vector<Pt>{{x, y}, {x + 1, y}, {x + 1, y + 1}},
                                                        std::nullopt, true, layer));
        }
    }
    doc.add(ents, false);
}

// The docks of one drawing, with every entity selectable.
struct BigDrawing {
    explicit BigDrawing(int n) {
        fill(doc, n);
        for (const geom::EntityPtr& e : doc.entities) all.push_back(e->id);
    }
    document::Document doc;
    canvas::Canvas cv{doc};
    docks::PropertiesPanel properties{cv};
    window::WidgetPrompter asks{nullptr};  // the refreshes ask nothing
    docks::LayersPanel layers{cv, asks, *properties.p_layer};
    std::vector<std::string> all;
};

// Select all as the window runs it: the canvas's selection, then both docks.
void BM_SelectAllRefreshesTheDocks(benchmark::State& state) {
    ensure_app();
    BigDrawing big(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        big.cv.set_selection({});
        state.ResumeTiming();
        big.cv.set_selection(big.all);
        big.properties.refresh_properties();
        big.layers.refresh_layers();
    }
    state.SetLabel(big.properties.p_info->text().toStdString());
}
BENCHMARK(BM_SelectAllRefreshesTheDocks)->Arg(50000)->Unit(benchmark::kMillisecond);

// The docks' own share: both refreshes on a selection of every entity.
void BM_DocksRefreshOnFullSelection(benchmark::State& state) {
    ensure_app();
    BigDrawing big(static_cast<int>(state.range(0)));
    big.cv.set_selection(big.all);
    for (auto _ : state) {
        big.properties.refresh_properties();
        big.layers.refresh_layers();
    }
}
BENCHMARK(BM_DocksRefreshOnFullSelection)->Arg(50000)->Unit(benchmark::kMillisecond);

// One keystroke's preview: the text changes (so the builder's cache misses)
// and the debounced rebuild runs.
void BM_TextPreviewAfterTyping(benchmark::State& state) {
    ensure_app();
    document::Document doc;
    canvas::Canvas cv(doc);
    commands::ui::TextDialog dialog(cv, geom::Record{{"text", std::string(199, 'A') + "B"}});
    int typed = 0;
    for (auto _ : state) {
        QString words(200, QLatin1Char('A'));
        words[typed % 200] = QLatin1Char('B' + (typed / 200) % 20);
        ++typed;
        dialog.text->setPlainText(words);
        dialog.timer->stop();
        dialog.update_preview();
    }
}
BENCHMARK(BM_TextPreviewAfterTyping)->Unit(benchmark::kMillisecond);

}  // namespace

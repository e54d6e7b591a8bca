// Undo history cost: checkpoint, undo and redo on drawings of 1k, 10k and 50k
// entities, and the memory that the checkpoints of a 50k drawing hold.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>
#include <unordered_map>

#include "zorncad/document/document.h"
#include "geom/entities/entity_kinds.h"

namespace {

using zorncad::document::Document;
using zorncad::geom::Pt;

// A drawing of n entities mixing the kinds a cut drawing holds: lines,
// circles, arcs and six-vertex polylines with some bulges, at full-precision
// coordinates on a 48 x 96 sheet.
Document make_drawing(int n) {
    Document doc;
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> x(0, 48), y(0, 96), size(0.05, 3), angle(0, 6.283185307179586);
    std::vector<zorncad::geom::EntityPtr> ents;
    ents.reserve(n);
    for (int i = 0; i < n; ++i) {
        Pt at{x(random), y(random)};
        switch (i % 8) {
        case 0:
        case 1:
        case 2:
            ents.push_back(std::make_shared<zorncad::geom::Line>(at, Pt{at.x + size(random), at.y + size(random)}));
            break;
        case 3:
        case 4:
            ents.push_back(std::make_shared<zorncad::geom::Circle>(at, size(random), i % 16 == 3 ? "DRILL" : "CUT"));
            break;
        case 5:
            ents.push_back(std::make_shared<zorncad::geom::Arc>(at, size(random), angle(random), angle(random)));
            break;
        default: {
            std::vector<Pt> pts;
            std::vector<double> bulges;
            for (int k = 0; k < 6; ++k) {
                pts.push_back({at.x + size(random), at.y + size(random)});
                bulges.push_back(k % 3 == 0 ? 0.25 : 0.0);
            }
            ents.push_back(std::make_shared<zorncad::geom::Poly>(pts, bulges, true));
        }
        }
    }
    doc.add(ents, false);
    return doc;
}

long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

void BM_Checkpoint(benchmark::State& state) {
    Document doc = make_drawing(static_cast<int>(state.range(0)));
    doc.checkpoint();  // the steady state: the stack already holds the drawing
    for (auto _ : state) doc.checkpoint();
    state.counters["entities"] = static_cast<double>(state.range(0));
    state.counters["ns_per_entity"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Undo(benchmark::State& state) {
    Document doc = make_drawing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        doc.checkpoint();
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.undo());
    }
}

void BM_Redo(benchmark::State& state) {
    Document doc = make_drawing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        doc.checkpoint();
        doc.undo();
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.redo());
    }
}

// The whole history of a drawing of range(0) entities: range(2) edits, each
// moving range(1) entities after its checkpoint. Resident growth counts the
// states and the moved-away entities they keep alive; stored bytes count the
// states alone. Moving one entity per edit is the common case; moving every
// entity makes every state keep a whole drawing of entities of its own.
void BM_History(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto moved_per_edit = static_cast<std::size_t>(state.range(1));
    const auto edits = static_cast<std::size_t>(state.range(2));
    for (auto _ : state) {
        Document doc = make_drawing(static_cast<int>(count));
        long before = resident_kib();
        for (std::size_t i = 0; i < edits; ++i) {
            doc.checkpoint();
            std::unordered_map<std::string, zorncad::geom::EntityPtr> moves;
            for (std::size_t k = 0; k < moved_per_edit; ++k) {
                const auto& e = doc.entities[(i * moved_per_edit + k) % count];
                auto moved = e->transformed(zorncad::geom::Affine::translate(0.5, 0.5));
                moved->id = e->id;
                moves.emplace(e->id, std::move(moved));
            }
            doc.update_entities(moves, false);
        }
        const double stored = static_cast<double>(doc.undo_stack.stored_bytes());
        const double grown = static_cast<double>(resident_kib() - before) * 1024;
        state.counters["history_MiB"] = stored / (1 << 20);
        state.counters["stored_B_per_checkpoint"] = stored / static_cast<double>(edits);
        state.counters["rss_growth_MiB"] = grown / (1 << 20);
        state.counters["rss_B_per_checkpoint"] = grown / static_cast<double>(edits);
        state.counters["record_text_MiB"] = static_cast<double>(doc.snapshot().size()) / (1 << 20);
    }
}

BENCHMARK(BM_Checkpoint)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redo)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_History)->Args({50000, 1, 300})->Args({50000, 50000, 10})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// The drawing check on 1k and 10k entities of three kinds (letters, a plate
// with a grid of holes, a field of overlapping discs), and thin webs on a
// dense 48 x 96 sign. The check should grow close to linearly: 10k entities
// in well under 15 times the time of 1k.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/thin_areas.h"
#include "zorncad/assist/drawing_check.h"
#include "zorncad/document/document.h"

namespace {

using zorncad::geom::EntityPtr;
using zorncad::geom::Pt;

// An "E"-like closed outline, 0.6 wide and 1 high, strokes 0.15 thick.
EntityPtr letter(double x, double y, double stroke = 0.15) {
    // Stroke must stay below h / 3, or the bars meet and the outline crosses itself. At 0.15 the
    // lower bar ends at 0.15 and the middle one starts at 0.425, which leaves a notch of 0.275.
    const double w = 0.6, h = 1.0, s = stroke;
    return std::make_shared<zorncad::geom::Poly>(std::vector<Pt>{{x, y},
                                                                 {x + w, y},
                                                                 {x + w, y + s},
                                                                 {x + s, y + s},
                                                                 {x + s, y + h / 2 - s / 2},
                                                                 {x + w * 0.8, y + h / 2 - s / 2},
                                                                 {x + w * 0.8, y + h / 2 + s / 2},
                                                                 {x + s, y + h / 2 + s / 2},
                                                                 {x + s, y + h - s},
                                                                 {x + w, y + h - s},
                                                                 {x + w, y + h},
                                                                 {x, y + h}},
                                                 std::nullopt, true);
}

// A pitch of 0.8 by 1.3 leaves gaps of 0.2 and 0.3 between letters, so none touch. With 60 to a
// row, i = 61 lands at (0.8, 1.3).
std::vector<EntityPtr> letters(int n) {
    std::vector<EntityPtr> out;
    const int per_row = 60;
    for (int i = 0; i < n; ++i) out.push_back(letter((i % per_row) * 0.8, (i / per_row) * 1.3));
    return out;
}

// The plate counts as one of the n entities, so n - 1 holes share a square grid. For n = 1000,
// sqrt(999) is about 31.6 and side becomes 32, giving a plate from -1 to 17. Needs n of at least
// 1; at exactly 1, side is 0 but the loop that divides by it never runs.
std::vector<EntityPtr> hole_grid(int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(n - 1.0)));
    std::vector<EntityPtr> out;
    out.push_back(std::make_shared<zorncad::geom::Poly>(
        std::vector<Pt>{{-1, -1}, {side * 0.5 + 1, -1}, {side * 0.5 + 1, side * 0.5 + 1}, {-1, side * 0.5 + 1}},
        std::nullopt, true));
    for (int i = 0; i + 1 < n; ++i) {
        out.push_back(
            std::make_shared<zorncad::geom::Circle>(Pt{(i % side) * 0.5, (i / side) * 0.5}, i % 3 == 0 ? 0.05 : 0.125));
    }
    return out;
}

// Neighbours sit 0.3 apart, or about 0.42 on the diagonal, both under the diameter of 0.5, while
// discs two steps apart (0.6) stay clear. A disc thus overlaps at most eight others, and the
// number of overlapping pairs grows linearly with n.
std::vector<EntityPtr> overlaps(int n) {
    std::vector<EntityPtr> out;
    const int per_row = 100;
    for (int i = 0; i < n; ++i) {
        out.push_back(std::make_shared<zorncad::geom::Circle>(Pt{(i % per_row) * 0.3, (i / per_row) * 0.3}, 0.25));
    }
    return out;
}

// The generator is a template argument, so each registration below names its own drawing. The
// document is filled before the loop, which keeps construction out of the timing.
template <std::vector<EntityPtr> (*Make)(int)>
void BM_find_issues(benchmark::State& state) {
    zorncad::document::Document doc;
    doc.add(Make(static_cast<int>(state.range(0))), false);
    for (auto _ : state) {
        const zorncad::assist::IssueRecord rec = zorncad::assist::find_issues(doc);
        benchmark::DoNotOptimize(rec.entities);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_find_issues<letters>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_find_issues<hole_grid>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_find_issues<overlaps>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A 48 x 96 plate holding 32 rows of 70 letters whose strokes are partly
// below the minimum web.
void BM_thin_areas_sign(benchmark::State& state) {
    std::vector<EntityPtr> sign;
    sign.push_back(
        std::make_shared<zorncad::geom::Poly>(std::vector<Pt>{{0, 0}, {48, 0}, {48, 96}, {0, 96}}, std::nullopt, true));
    for (int row = 0; row < 70; ++row) {
        // Every fourth column, starting with the first, gets 0.06 strokes, under the 0.1 passed to
        // thin_areas; the others, at 0.15, are above it. The last letter ends at (46.55, 95.15),
        // still inside the plate.
        for (int col = 0; col < 32; ++col)
            sign.push_back(letter(1 + col * 1.45, 1 + row * 1.35, col % 4 ? 0.15 : 0.06));
    }
    for (auto _ : state) benchmark::DoNotOptimize(zorncad::geom::thin_areas(sign, 0.1).size());
}
BENCHMARK(BM_thin_areas_sign)->Unit(benchmark::kMillisecond);

}  // namespace

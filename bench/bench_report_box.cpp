// The export's summary box with its notes: made, shown and painted once,
// and then laid out to its last line and scrolled there, for a list of a
// hundred lines (the reference, same run) and for lists of thousands of RED
// lines, as a drawing whose islands and steel are lost by the thousand gives
// them, each line as long as the export words one.
//   QT_QPA_PLATFORM=offscreen bench_report_box
#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <string>

#include "offscreen_app.h"
#include "zorncad/dialogs/report_box.h"

namespace {

using zorncad::dialogs::ReportBox;

void ensure_app() { ensure_offscreen_app("bench_report_box"); }

// n notes: the sheet warning, then RED lines with a place each, a few YELLOW.
QStringList notes(int n) {
    QStringList out{QStringLiteral("WARNING: the job does not fit the sheet: it spans X 0.50 to 60.50, Y 0.50 to "
                                   "4.50 in (60.00 x 4.00 in), the sheet set in Settings is 48 x 96 in.")};
    for (int i = 1; i < n; ++i)
        out << (i % 10 == 0 ? QStringLiteral("YELLOW: Hole/slot in part %1 0.10\" x 0.55\" at (%2, 3.42) is narrower "
                                             "than min hole 0.135\" - may not cut cleanly.")
                            : QStringLiteral("RED: Island 0.08\" x 0.08\" at (%2, 4.34) is narrower than the kerf "
                                             "0.060\" - the kerf burns it away, it will be lost. Part %1."))
                   .arg(i / 7 + 1)
                   .arg(0.01 * i, 0, 'f', 2);
    return out;
}

// The box shown and painted; with range(1), then every line laid out and
// the list scrolled to its last line.
void BM_SummaryBoxShown(benchmark::State& state) {
    ensure_app();
    const QStringList lines = notes(static_cast<int>(state.range(0)));
    const bool to_the_end = state.range(1) != 0;
    for (auto _ : state) {
        ReportBox box(QStringLiteral("Export G-code"), QStringLiteral("G-code saved.\n/tmp/job.nc"), lines);
        box.show();
        box.repaint();
        QApplication::processEvents();
        if (to_the_end) {
            // The lines are laid out a batch a turn of the event loop.
            QListWidget& list = *box.lines();
            while (!list.visualItemRect(list.item(list.count() - 1)).isValid()) QApplication::processEvents();
            list.scrollToBottom();
            box.repaint();
            QApplication::processEvents();
        }
        benchmark::DoNotOptimize(box.lines()->count());
    }
    state.SetLabel(std::string(state.range(0) == 100 ? "reference: 100 lines" : "lines of RED findings") +
                   (to_the_end ? ", scrolled to the end" : ""));
}
BENCHMARK(BM_SummaryBoxShown)
    ->ArgsProduct({{100, 2000, 20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

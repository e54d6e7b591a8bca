// Small hostile files cannot make an import run for hours or fill the memory: the
// limits are checked before the work, what they cut is reported, and Cancel takes
// effect inside a block reference.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <fstream>
#include <thread>

#include "../../dxf/python_oracle.h"
#include "dxf/error.h"
#include "support/peak_memory.h"
#include "zorncad/files/dxf_import.h"
#include "scratch_path.h"
#include "geom/entities/entity_kinds.h"

namespace {

using namespace zorncad;

double peak_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1e3;
}

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

QString scratch_dxf(const char* name, const std::string& text) {
    const QString path = files::testing::scratch_path(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

// An ellipse, a 100-vertex polyline, a spline of 200 coinciding control points and a
// polygon mesh, each in a 1000 x 1000 grid of a few kilobytes: a million copies
// would take hours to flatten and gigabytes to hold. The last two make next to
// nothing, yet every copy would still be placed and flattened point by point.
TEST(ImportLimits, GridsThatWouldTakeHoursOrGigabytesAreRefusedFromTheirFirstCell) {
    for (const char* name :
         {"grid_of_ellipses.dxf", "grid_of_polylines.dxf", "grid_of_flat_splines.dxf", "grid_of_meshes.dxf"}) {
        SCOPED_TRACE(name);
        const double before = peak_mb();
        const auto out = files::import_dxf(QString::fromStdString(dxf_test::fixture(name)));
        EXPECT_LT(peak_mb() - before, 200.0);
        EXPECT_TRUE(out.entities.empty());
        EXPECT_EQ(out.report["skipped"].dump(), R"x({"INSERT (limit)":1})x");
        EXPECT_TRUE(files::import_summary(out).contains(QStringLiteral("1 INSERT (limit)")));
    }
}

// Control points near 1e20, where doubles are 16384 apart: the spline is followed
// to what its size and coordinates allow, not for a million points, then left out
// as beyond the working range and named, instead of coming in where no plate is.
TEST(ImportLimits, CurvesFarOutAreLeftOutAsBeyondTheWorkingRange) {
    const auto out = files::import_dxf(QString::fromStdString(dxf_test::fixture("far_spline.dxf")));
    EXPECT_TRUE(out.entities.empty());
    EXPECT_EQ(out.report["skipped"].dump(), R"x({"SPLINE (beyond the working range)":1})x");
}

// What every cell of a grid leaves out is counted, also when the first cell makes
// nothing and so tells what all the others make.
TEST(ImportLimits, GridsCountWhatEachCellLeftOut) {
    const std::string unknown = "0\nBLOCK\n2\nJUNK\n0\nFOO\n0\nTEXT\n1\nhi\n0\nENDBLK\n";
    const std::string line_and_unknown = "0\nBLOCK\n2\nMIXED\n0\nFOO\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n";
    const std::string nested = "0\nBLOCK\n2\nOUTER\n0\nINSERT\n2\nJUNK\n70\n10\n71\n10\n0\nENDBLK\n";
    const auto grid = [](const char* block, int columns, int rows) {
        return "0\nINSERT\n2\n" + std::string(block) + "\n70\n" + std::to_string(columns) + "\n71\n" +
               std::to_string(rows) + "\n44\n2\n45\n2\n";
    };
    const struct {
        std::string entities;
        std::size_t made;
        const char* skipped;
    } cases[] = {
        {grid("JUNK", 1000, 1000), 0, R"({"FOO":1000000,"TEXT":1000000})"},
        {grid("MIXED", 3, 2), 6, R"({"FOO":6})"},
        {grid("OUTER", 20, 5), 0, R"({"FOO":10000,"TEXT":10000})"},
        {grid("JUNK", 4, 1) + grid("JUNK", 1, 1), 0, R"({"FOO":5,"TEXT":5})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entities);
        const std::string text = "0\nSECTION\n2\nBLOCKS\n" + unknown + line_and_unknown + nested +
                                 "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + c.entities + "0\nENDSEC\n0\nEOF\n";
        const auto out = files::import_dxf(scratch_dxf("cells_left_out.dxf", text));
        EXPECT_EQ(out.entities.size(), c.made);
        EXPECT_EQ(out.report["skipped"].dump(), c.skipped);
    }
}

// A curve costs the points it is flattened to, not the few arcs fitted to them:
// those points are the work. A 100 x 100 grid of ellipses flattens to about three
// million points, and is refused from its first cell under a limit of a million.
TEST(ImportLimits, CurvesCostThePointsTheyAreFlattenedTo) {
    const std::string text =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nELLIPSE\n10\n0\n20\n0\n11\n4\n21\n0\n40\n0.5\n0\nENDBLK\n"
        "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n70\n100\n71\n100\n44\n9\n45\n9\n0\nENDSEC\n0\nEOF\n";
    const QString path = scratch_dxf("ellipse_grid.dxf", text);
    EXPECT_EQ(files::import_dxf(path).entities.size(), 10'000u);
    const auto out = files::import_dxf(path, "in", nullptr, {.points = 1'000'000});
    EXPECT_TRUE(out.entities.empty());
    EXPECT_EQ(out.report["skipped"].dump(), R"x({"INSERT (limit)":1})x");
}

TEST(ImportLimits, CancelStopsTheImportInsideABlockReference) {
    // A block grid of 160,000 lines after 70 KB of comments. The reader reports most
    // of the file read before it reaches the one reference; the memory that grows
    // after that is the lines of the grid being made.
    std::string text;
    while (text.size() < 70'000) text += "999\ncomment line of a file written by a long-winded program\n";
    text +=
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n10\n0\n20\n0\n70\n400\n71\n400\n44\n2\n45\n2\n0\nENDSEC\n0\nEOF\n";
    const QString path = scratch_dxf("cancel_grid.dxf", text);

    base::Progress progress;
    std::atomic<bool> done{false};
    bool cancelled = false;
    std::thread worker([&] {
        try {
            files::import_dxf(path, "in", &progress);
        } catch (const base::Cancelled&) {
            cancelled = true;
        }
        done = true;
    });
    while (!done && progress.fraction() < 0.5) std::this_thread::yield();
    const double before = resident_mb();
    while (!done && resident_mb() < before + 8.0) std::this_thread::yield();
    progress.cancel();
    worker.join();
    EXPECT_TRUE(cancelled);
}

}  // namespace

// One polyline of three million vertices, 33 MB of text: reading it whole took
// about 700 MB (its tags, its vertices, then the polyline made of them). The
// reader refuses it within its budget, and the strict read's refusal is final:
// recovery is not tried on a file that is whole, only too large.
TEST(ImportLimits, APolylineTooLargeForTheReadersBudgetIsRefusedWithinIt) {
    constexpr int VERTICES = 3'000'000;
    std::string text = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n" + std::to_string(VERTICES) + "\n";
    text.reserve(text.size() + 11 * static_cast<std::size_t>(VERTICES) + 32);
    for (int i = 0; i < VERTICES; ++i) text += "10\n1\n20\n2\n";
    text += "0\nENDSEC\n0\nEOF\n";
    const QString path = scratch_dxf("long_polyline.dxf", text);
    std::string().swap(text);
    const test_support::PeakMemory peak;
    try {
        files::import_dxf(path);
        ADD_FAILURE() << "imported past the reader's budget";
    } catch (const dxf::LimitError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("The DXF file needs more than 256 MiB of memory to read"))
            << e.what();
    }
    EXPECT_LT(peak.growth(), 300ll << 20);
    QFile::remove(path);
}

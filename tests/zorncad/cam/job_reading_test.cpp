// The job file read beside its making reads as the document read whole, and
// a failure of the reading or of the making passes on in the order of the
// entities.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "dxf/error.h"
#include "torvex/intake/dxf_intake.h"
#include "zorncad/cam/job_reading.h"

namespace zorncad::cam {
namespace {

struct MakerFailed {};

// A job of `count` lines, each handed over alone; a reference to a block the
// document does not define at `bad_insert` when given; the maker's own
// failure at `maker_fails` when given. `handed` counts what was handed over.
struct Job {
    explicit Job(std::size_t lines, std::optional<std::size_t> insert_at = std::nullopt,
                 std::optional<std::size_t> fail_at = std::nullopt)
        : count(lines), bad_insert(insert_at), maker_fails(fail_at) {}

    std::size_t count;
    std::optional<std::size_t> bad_insert, maker_fails;
    std::size_t handed = 0;

    dxf::Document whole() const {
        dxf::Document doc = dxf::Document::new_document();
        for (std::size_t k = 0; k < count; ++k) {
            if (k == bad_insert) {
                dxf::Entity insert;
                insert.type = "INSERT";
                dxf::InsertData reference;
                reference.block = "NONE";
                insert.data = std::move(reference);
                doc.modelspace().push_back(std::move(insert));
            }
            const double y = static_cast<double>(k);
            doc.add_line({0, y, 0}, {1 + y / 8, y, 0}, {"CUT", std::nullopt});
        }
        return doc;
    }

    void make(const files::DxfDocumentSink& sink) {
        dxf::Document doc = whole();
        std::vector<dxf::Entity> entities = std::move(doc.modelspace());
        doc.modelspace().clear();
        sink.start(doc);
        for (dxf::Entity& e : entities) {
            if (handed == maker_fails) throw MakerFailed();
            std::vector<dxf::Entity> made{std::move(e)};
            sink.take(made);
            ++handed;
        }
    }

    torvex::intake::LoadResult read() {
        return read_as_made({}, [this](const files::DxfDocumentSink& sink) { make(sink); });
    }
};

TEST(JobReading, ReadsAsTheDocumentReadWhole) {
    Job job(9000);
    const torvex::intake::LoadResult read = job.read();
    const torvex::intake::LoadResult whole = torvex::intake::load_doc(job.whole());
    ASSERT_EQ(read.polylines.size(), 9000u);
    for (std::size_t k = 0; k < whole.polylines.size(); ++k) {
        EXPECT_EQ(read.polylines[k].pts, whole.polylines[k].pts) << k;
        EXPECT_EQ(read.polylines[k].layer, whole.polylines[k].layer) << k;
    }
    EXPECT_EQ(read.stats->dump(), whole.stats->dump());
    EXPECT_EQ(read.warnings, whole.warnings);
}

TEST(JobReading, FailuresPassOnInTheOrderOfTheEntities) {
    // The reader fails: the maker is stopped once what may wait has been made.
    Job unread(200'000, 3000);
    EXPECT_THROW(unread.read(), dxf::DxfError);
    EXPECT_LT(unread.handed, 100'000u);
    // The reader fails on what came before the maker failed: the reader's failure is told.
    Job read_first(10'000, 3000, 4000);
    EXPECT_THROW(read_first.read(), dxf::DxfError);
    // The maker fails first.
    Job made_first(10'000, 5000, 4000);
    EXPECT_THROW(made_first.read(), MakerFailed);
}

}  // namespace
}  // namespace zorncad::cam

#include "zorncad/cam/job_reading.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "geos/stop.h"
#include "torvex/intake/dxf_intake.h"

namespace zorncad::cam {
namespace {

// Entities and polyline vertices handed over at a time (a batch is full
// with this many of both together), and how many such batches may wait for
// the reader: the maker runs that far ahead at the most, a few megabytes.
constexpr std::size_t BATCH_SIZE = 16384;
constexpr std::size_t BATCHES_WAITING = 4;

using Batch = std::vector<dxf::Entity>;

std::size_t size_of(const dxf::Entity& e) {
    const auto* polyline = e.get<dxf::LwPolylineData>();
    return 1 + (polyline != nullptr ? polyline->vertices.size() : 0);
}

// The batches between the maker and the reader, in order.
class Handoff {
public:
    // Waits for room; false, the batch dropped, once the reader has failed.
    bool push(Batch batch) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return waiting_.size() < BATCHES_WAITING || failure_; });
        if (failure_) return false;
        waiting_.push_back(std::move(batch));
        ready_.notify_one();
        return true;
    }

    // The next batch; nothing once closed and emptied.
    std::optional<Batch> pop() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !waiting_.empty() || closed_; });
        if (waiting_.empty()) return std::nullopt;
        Batch batch = std::move(waiting_.front());
        waiting_.pop_front();
        room_.notify_one();
        return batch;
    }

    void close() {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        ready_.notify_one();
    }

    void fail(std::exception_ptr failure) {
        const std::lock_guard lock(mutex_);
        failure_ = std::move(failure);
        waiting_.clear();
        room_.notify_one();
    }

    std::exception_ptr failure() {
        const std::lock_guard lock(mutex_);
        return failure_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<Batch> waiting_;
    bool closed_ = false;
    std::exception_ptr failure_;
};

}  // namespace

torvex::intake::LoadResult read_as_made(const torvex::rules::CutRules& rules,
                                        const std::function<void(const files::DxfDocumentSink&)>& make) {
    Handoff handoff;
    // The reader's own copy of the head: the maker's document goes when it is made.
    std::optional<dxf::Document> head;
    std::optional<torvex::intake::DocReader> reader;
    const base::Progress* job = geos::stopping_progress();
    std::jthread reading;
    Batch batch;
    std::size_t batch_size = 0;
    const files::DxfDocumentSink sink{
        [&](const dxf::Document& made_head) {
            head.emplace(made_head);
            reader.emplace(*head, rules);
            reading = std::jthread([&handoff, &reader, job] {
                const geos::StopWhenCancelled stop(job);
                try {
                    while (std::optional<Batch> next = handoff.pop()) reader->take(*next);
                } catch (...) {
                    handoff.fail(std::current_exception());
                }
            });
        },
        [&](std::vector<dxf::Entity>& made) {
            for (dxf::Entity& e : made) {
                batch_size += size_of(e);
                batch.push_back(std::move(e));
            }
            if (batch_size < BATCH_SIZE) return;
            batch_size = 0;
            if (!handoff.push(std::exchange(batch, Batch()))) std::rethrow_exception(handoff.failure());
        }};
    std::exception_ptr failed;
    try {
        make(sink);
    } catch (...) {
        failed = std::current_exception();
    }
    // What was made before a failure is read first: a failure the reader
    // meets there came first, and is told below.
    if (!batch.empty()) handoff.push(std::move(batch));
    handoff.close();
    if (reading.joinable()) reading.join();
    if (const std::exception_ptr reader_failed = handoff.failure()) std::rethrow_exception(reader_failed);
    if (failed) std::rethrow_exception(failed);
    return reader->finish();
}

}  // namespace zorncad::cam

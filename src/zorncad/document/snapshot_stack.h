#pragma once
// A stack of undo snapshots, newest last. Each snapshot is the JSON text of a
// whole drawing state; 300 of them for a large drawing would take gigabytes
// as plain text. Consecutive states differ in a few entities, so the text is
// cut into content-defined chunks (the cut points depend only on the bytes
// around them, so an edit disturbs only the chunks it touches); each chunk
// is deflated once and shared with the snapshot below it when unchanged.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorncad::document {

class SnapshotStack {
public:
    void push_back(std::string_view snapshot_text);
    // The newest snapshot's text; the stack must not be empty.
    std::string back() const;
    // Removes the newest snapshot; the stack must not be empty.
    void pop_back();
    // Removes the oldest snapshot; the stack must not be empty.
    void pop_front();

    std::size_t size() const { return snapshots_.size(); }
    bool empty() const { return snapshots_.empty(); }
    void clear() { snapshots_.clear(); }
    // Bytes held by the deflated chunks, each shared chunk counted once.
    std::size_t stored_bytes() const;

private:
    struct Chunk {
        std::uint64_t hash_a = 0;  // two independent 64-bit hashes of the text
        std::uint64_t hash_b = 0;
        std::size_t text_size = 0;
        std::vector<unsigned char> deflated;
    };
    using Snapshot = std::vector<std::shared_ptr<const Chunk>>;
    std::deque<Snapshot> snapshots_;
};

}  // namespace zorncad::document

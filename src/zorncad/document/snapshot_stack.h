#pragma once
// A stack of undo snapshots. Each snapshot is the JSON text of a whole
// drawing state; it is held deflated (zlib), since 300 snapshots of a large
// drawing would otherwise take gigabytes. Newest last.
#include <cstddef>
#include <deque>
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

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    // Bytes held by the compressed snapshots.
    std::size_t stored_bytes() const;

private:
    struct Packed {
        std::vector<unsigned char> bytes;
        std::size_t text_size = 0;
    };
    std::deque<Packed> items_;
};

}  // namespace zorncad::document

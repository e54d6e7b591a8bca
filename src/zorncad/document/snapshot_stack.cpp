#include "zorncad/document/snapshot_stack.h"

#include <stdexcept>

#include <zlib.h>

namespace zorncad::document {

void SnapshotStack::push_back(std::string_view snapshot_text) {
    Packed packed;
    packed.text_size = snapshot_text.size();
    uLongf packed_size = compressBound(static_cast<uLong>(snapshot_text.size()));
    packed.bytes.resize(packed_size);
    // The fastest level: a checkpoint runs before every edit, and level 1
    // already shrinks the repetitive record text several times over.
    int status = compress2(packed.bytes.data(), &packed_size,
                           reinterpret_cast<const Bytef*>(snapshot_text.data()),
                           static_cast<uLong>(snapshot_text.size()), Z_BEST_SPEED);
    if (status != Z_OK) throw std::runtime_error("Could not compress an undo snapshot.");
    packed.bytes.resize(packed_size);
    packed.bytes.shrink_to_fit();
    items_.push_back(std::move(packed));
}

std::string SnapshotStack::back() const {
    const Packed& packed = items_.back();
    std::string text(packed.text_size, '\0');
    uLongf text_size = static_cast<uLongf>(packed.text_size);
    int status = uncompress(reinterpret_cast<Bytef*>(text.data()), &text_size, packed.bytes.data(),
                            static_cast<uLong>(packed.bytes.size()));
    if (status != Z_OK || text_size != packed.text_size) {
        throw std::runtime_error("An undo snapshot could not be read back.");
    }
    return text;
}

void SnapshotStack::pop_back() { items_.pop_back(); }

void SnapshotStack::pop_front() { items_.pop_front(); }

std::size_t SnapshotStack::stored_bytes() const {
    std::size_t total = 0;
    for (const Packed& packed : items_) total += packed.bytes.size();
    return total;
}

}  // namespace zorncad::document

#include "zorncad/document/snapshot_stack.h"

#include <array>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include <zlib.h>

namespace zorncad::document {

namespace {

// Chunk sizes: cut points are searched between the minimum and the maximum,
// about one in 8 KiB of positions qualifies.
constexpr std::size_t MIN_CHUNK = 2048;
constexpr std::size_t MAX_CHUNK = 65536;
constexpr std::uint64_t CUT_MASK = (1u << 13) - 1;

// Fixed pseudo-random values per byte for the rolling "gear" hash.
const std::array<std::uint64_t, 256>& gear_table() {
    static const std::array<std::uint64_t, 256> table = [] {
        std::array<std::uint64_t, 256> t{};
        std::uint64_t x = 0x9e3779b97f4a7c15ull;
        for (auto& v : t) {  // splitmix64
            x += 0x9e3779b97f4a7c15ull;
            std::uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            v = z ^ (z >> 31);
        }
        return t;
    }();
    return table;
}

// Lengths of the content-defined chunks of text, in order.
std::vector<std::size_t> chunk_lengths(std::string_view text) {
    const auto& gear = gear_table();
    std::vector<std::size_t> lengths;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t limit = std::min(text.size(), start + MAX_CHUNK);
        std::size_t cut = limit;
        std::uint64_t h = 0;
        for (std::size_t i = start; i < limit; ++i) {
            h = (h << 1) + gear[static_cast<unsigned char>(text[i])];
            if (i - start + 1 >= MIN_CHUNK && (h & CUT_MASK) == 0) {
                cut = i + 1;
                break;
            }
        }
        lengths.push_back(cut - start);
        start = cut;
    }
    return lengths;
}

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char ch : text) {
        h ^= static_cast<unsigned char>(ch);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::vector<unsigned char> deflate_text(std::string_view text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<unsigned char> bytes(size);
    // The fastest level: a checkpoint runs before every edit.
    int status = compress2(bytes.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                           static_cast<uLong>(text.size()), Z_BEST_SPEED);
    if (status != Z_OK) throw std::runtime_error("Could not compress an undo snapshot.");
    bytes.resize(size);
    bytes.shrink_to_fit();
    return bytes;
}

}  // namespace

void SnapshotStack::push_back(std::string_view snapshot_text) {
    // Chunks of the snapshot below, by hash, to share what did not change.
    std::unordered_multimap<std::uint64_t, const std::shared_ptr<const Chunk>*> below;
    if (!snapshots_.empty()) {
        for (const auto& chunk : snapshots_.back()) below.emplace(chunk->hash_a, &chunk);
    }
    Snapshot snapshot;
    std::size_t start = 0;
    for (std::size_t length : chunk_lengths(snapshot_text)) {
        std::string_view piece = snapshot_text.substr(start, length);
        start += length;
        std::uint64_t hash_a = std::hash<std::string_view>{}(piece);
        std::uint64_t hash_b = fnv1a(piece);
        std::shared_ptr<const Chunk> shared;
        auto [first, last] = below.equal_range(hash_a);
        for (auto it = first; it != last && !shared; ++it) {
            const Chunk& candidate = **it->second;
            if (candidate.hash_b == hash_b && candidate.text_size == length) shared = *it->second;
        }
        if (!shared) shared = std::make_shared<const Chunk>(Chunk{hash_a, hash_b, length, deflate_text(piece)});
        snapshot.push_back(std::move(shared));
    }
    snapshots_.push_back(std::move(snapshot));
}

std::string SnapshotStack::back() const {
    std::size_t total = 0;
    for (const auto& chunk : snapshots_.back()) total += chunk->text_size;
    std::string text(total, '\0');
    std::size_t at = 0;
    for (const auto& chunk : snapshots_.back()) {
        uLongf size = static_cast<uLongf>(chunk->text_size);
        int status = uncompress(reinterpret_cast<Bytef*>(text.data() + at), &size, chunk->deflated.data(),
                                static_cast<uLong>(chunk->deflated.size()));
        if (status != Z_OK || size != chunk->text_size) {
            throw std::runtime_error("An undo snapshot could not be read back.");
        }
        at += chunk->text_size;
    }
    return text;
}

void SnapshotStack::pop_back() { snapshots_.pop_back(); }

void SnapshotStack::pop_front() { snapshots_.pop_front(); }

std::size_t SnapshotStack::stored_bytes() const {
    std::unordered_set<const Chunk*> seen;
    std::size_t total = 0;
    for (const Snapshot& snapshot : snapshots_) {
        for (const auto& chunk : snapshot) {
            if (seen.insert(chunk.get()).second) total += chunk->deflated.size();
        }
        total += snapshot.size() * sizeof(std::shared_ptr<const Chunk>);
    }
    return total;
}

}  // namespace zorncad::document

#pragma once
// The memory one read of a DXF file may take: the entities the reader keeps
// and the one it is reading, with the tags and text that entity still holds.
// A small file can describe a polyline of millions of vertices; the reader
// refuses it before it allocates the memory, not after.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "dxf/document.h"
#include "dxf/entities.h"

namespace dxf {

class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t bytes) : limit_(bytes) {}

    // Throws LimitError when the entities kept and `reading` more bytes (of
    // the entity being read, near `line`) would pass the budget.
    void check(std::size_t reading, std::size_t line) const;
    // Counts `bytes` the reader keeps (an entity of a block, or of the model
    // space when it is not handed on; a layer), and checks the budget.
    void keep(std::size_t bytes, std::size_t line);

private:
    std::size_t limit_;
    std::size_t kept_ = 0;
};

// The memory an entity or a layer takes: itself and what its lists and texts hold.
std::size_t bytes_of(const Entity& e);
std::size_t bytes_of(const Layer& layer);
// A header variable, its value and its name in the document's index.
std::size_t bytes_of(const std::string& name, const HeaderValue& value);

// What one more element on `list` allocates while the old list still stands:
// nothing while it has room, else the doubled list.
template <class T>
std::size_t growth_bytes(const std::vector<T>& list) {
    if (list.size() < list.capacity()) return 0;
    return 2 * std::max<std::size_t>(list.capacity(), 1) * sizeof(T);
}

}  // namespace dxf

/*
 * Estimates the bytes that entities, layers and header variables occupy, and holds a running total
 * against a limit. The bytes_of overloads add an object's own size to what its strings and vectors
 * hold, measured by capacity and not by length. In MemoryBudget, check tests a passing amount and
 * keep tests it and then adds it to the total.
 */
#include "dxf/memory_budget.h"

#include <string>

#include "dxf/error.h"

namespace dxf {
namespace {

// A short string lives inside its object and costs nothing extra; the capacity of an empty string
// shows where that inline buffer ends. The 1 is for the terminator.
std::size_t heap_of(const std::string& text) {
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

template <class T>
std::size_t heap_of(const std::vector<T>& list) {
    return list.capacity() * sizeof(T);
}

std::size_t heap_of(const TextData& t) { return heap_of(t.text) + heap_of(t.style); }

struct DataHeap {
    std::size_t operator()(const LwPolylineData& d) const { return heap_of(d.vertices); }
    std::size_t operator()(const PolylineData& d) const { return heap_of(d.vertices); }
    std::size_t operator()(const SplineData& d) const {
        return heap_of(d.knots) + heap_of(d.weights) + heap_of(d.control_points) + heap_of(d.fit_points);
    }
    std::size_t operator()(const TextData& d) const { return heap_of(d); }
    std::size_t operator()(const InsertData& d) const {
        std::size_t bytes = heap_of(d.block) + heap_of(d.attribs);
        // The list's capacity already covers the AttribData objects, so only their strings are
        // added.
        for (const AttribData& a : d.attribs) bytes += heap_of(a.layer) + heap_of(a.text);
        return bytes;
    }
    std::size_t operator()(const OtherData&) const { return 0; }
    std::size_t operator()(const LineData&) const { return 0; }
    std::size_t operator()(const CircleData&) const { return 0; }
    std::size_t operator()(const ArcData&) const { return 0; }
    std::size_t operator()(const EllipseData&) const { return 0; }
    std::size_t operator()(const PointData&) const { return 0; }
};

}  // namespace

std::size_t bytes_of(const Entity& e) {
    return sizeof(Entity) + heap_of(e.type) + heap_of(e.layer) + std::visit(DataHeap{}, e.data);
}

std::size_t bytes_of(const Layer& layer) {
    constexpr std::size_t INDEX_ENTRY = 64;  // its name again in the document's index
    return sizeof(Layer) + INDEX_ENTRY + 2 * heap_of(layer.name) + heap_of(layer.linetype);
}

std::size_t bytes_of(const std::string& name, const HeaderValue& value) {
    constexpr std::size_t INDEX_ENTRY = 64;
    const auto* text = std::get_if<std::string>(&value);
    return sizeof(std::pair<std::string, HeaderValue>) + INDEX_ENTRY + 2 * heap_of(name) + (text ? heap_of(*text) : 0);
}

void MemoryBudget::check(std::size_t reading, std::size_t line) const {
    // Subtracting instead of adding keeps a huge `reading` from wrapping around, and the first
    // test keeps the difference from going below zero. With a limit of 100 and 70 kept, 30 passes
    // and 31 throws.
    if (reading <= limit_ && kept_ <= limit_ - reading) return;
    throw LimitError("The DXF file needs more than " + std::to_string(limit_ >> 20) +
                     " MiB of memory to read; the limit was reached at line " + std::to_string(line) + ".");
}

void MemoryBudget::keep(std::size_t bytes, std::size_t line) {
    check(bytes, line);
    kept_ += bytes;
}

}  // namespace dxf

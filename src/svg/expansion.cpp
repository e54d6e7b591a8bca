#include "svg/expansion.h"

#include <limits>

#include "svg/document.h"
#include "svg/shapes.h"

namespace svg {

namespace {

constexpr std::uint64_t MAX_COUNT = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t CHECK_EVERY = 4096;

std::uint64_t plus(std::uint64_t a, std::uint64_t b) { return a > MAX_COUNT - b ? MAX_COUNT : a + b; }

Expansion& operator+=(Expansion& a, const Expansion& b) {
    a.elements = plus(a.elements, b.elements);
    a.segments = plus(a.segments, b.segments);
    return a;
}

// Segments a basic shape makes at most: a rounded rect has eight and its close.
std::uint64_t basic_shape_segments(const Node& node) {
    if (node.tag == "rect") return node.attr("rx") || node.attr("ry") ? 9 : 4;
    if (node.tag == "circle" || node.tag == "ellipse") return 5;
    return 1;
}

// Where the count stands on its way down, as the drawing walk tracks it: how many
// more <use> levels it follows, and how deep elements are nested.
struct Depth {
    int uses_left = MAX_USE_DEPTH;
    int nesting = 0;
};

class Counter {
public:
    Counter(const std::vector<Node>& nodes, const IdIndex& ids, std::vector<std::optional<Path>>& own_paths,
            MemoryBudget& budget, const ProgressShare& progress)
        : nodes_(nodes), ids_(ids), own_paths_(own_paths), budget_(budget), progress_(progress), drawn_(nodes.size()),
          content_(nodes.size()) {
        own_paths_.assign(nodes.size(), std::nullopt);
    }

    Expansion root() { return drawn(0, Depth{}); }

private:
    // A count kept for reuse. A count made with more <use> levels left is at least
    // the count with fewer, so it stands for those too: each element is counted at
    // most once per level.
    struct Memo {
        enum class State { Empty, Busy, Done } state = State::Empty;
        int uses_left = -1;
        Expansion value;
    };

    template <typename Count>
    Expansion memoised(Memo& memo, Depth depth, Count count) {
        if (memo.state == Memo::State::Busy) return {};  // a cycle, which draws nothing
        if (memo.state == Memo::State::Done && memo.uses_left >= depth.uses_left) return memo.value;
        if (++visits_ % CHECK_EVERY == 0) progress_.check();
        memo.state = Memo::State::Busy;
        memo.value = count(depth);
        memo.uses_left = depth.uses_left;
        memo.state = Memo::State::Done;
        return memo.value;
    }

    // The element drawn where it stands in the tree.
    Expansion drawn(std::size_t i, Depth depth) {
        return memoised(drawn_[i], depth, [&](Depth d) {
            const Node& node = nodes_[i];
            if (!drawn_here(node)) return Expansion{};
            if (++d.nesting > MAX_NESTING) throw_nested_too_deep();
            Expansion e{1, 0};
            if (is_shape_tag(node.tag)) {
                e.segments = shape_segments(i);
            } else if (node.tag == "use") {
                e += used(i, d);
            } else if (node.tag == "switch") {
                if (const auto alt = switch_choice(nodes_, node)) e += drawn(*alt, d);
            } else if (node.tag == "svg" || container_tag(node.tag)) {
                e += children(node, d);
            }
            return e;
        });
    }

    Expansion children(const Node& node, Depth depth) {
        Expansion e;
        for (std::size_t child : node.children) e += drawn(child, depth);
        return e;
    }

    // What a <use> draws of its target.
    Expansion used(std::size_t use, Depth depth) {
        const UseRef ref = ids_.follow(nodes_[use]);
        if (ref.kind != UseRef::Kind::Found || depth.uses_left == 0 || within(nodes_, use, ref.target)) return {};
        const Node& target = nodes_[ref.target];
        if (!drawable_target(target)) return {};
        --depth.uses_left;
        if (!viewport_target(target)) return drawn(ref.target, depth);
        return memoised(content_[ref.target], depth, [&](Depth d) {
            Expansion e{target.tag == "svg" ? 1u : 0u, 0};
            return e += children(target, d);
        });
    }

    std::uint64_t shape_segments(std::size_t i) {
        const Node& node = nodes_[i];
        if (!context_free_shape(node.tag)) return basic_shape_segments(node);
        if (!own_paths_[i]) {
            const auto lookup = [&node](std::string_view name) { return node.attr(name); };
            own_paths_[i] = shape_to_path(node.tag, lookup, LengthContext{});
            budget_.charge(path_bytes(*own_paths_[i]));
        }
        std::uint64_t n = 0;
        for (const Subpath& sp : own_paths_[i]->subpaths) n += sp.segments.size();
        return n;
    }

    const std::vector<Node>& nodes_;
    const IdIndex& ids_;
    std::vector<std::optional<Path>>& own_paths_;
    MemoryBudget& budget_;
    const ProgressShare& progress_;
    std::vector<Memo> drawn_;
    std::vector<Memo> content_;  // of symbol and svg elements drawn by a <use>
    std::size_t visits_ = 0;
};

}  // namespace

Expansion count_expansion(const std::vector<Node>& nodes, const IdIndex& ids,
                          std::vector<std::optional<Path>>& own_paths, MemoryBudget& budget,
                          const ProgressShare& progress) {
    return Counter(nodes, ids, own_paths, budget, progress).root();
}

}  // namespace svg

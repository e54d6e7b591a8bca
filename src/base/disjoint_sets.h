#pragma once
// Items 0..n-1 joined into groups (union-find). Each group is named by its
// smallest item, so grouping keeps the order of the groups' first items.
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace base {

class DisjointSets {
public:
    explicit DisjointSets(std::size_t items) : root_(items) { std::iota(root_.begin(), root_.end(), std::size_t{0}); }

    // The smallest item of k's group.
    std::size_t find(std::size_t k) {
        while (root_[k] != k) k = root_[k] = root_[root_[k]];
        return k;
    }

    // Puts a and b in one group; false when they were in one already.
    bool join(std::size_t a, std::size_t b) {
        a = find(a);
        b = find(b);
        if (a == b) return false;
        root_[std::max(a, b)] = std::min(a, b);
        return true;
    }

    // values (one per item) moved into their groups, groups in the order of
    // their smallest items, each in item order.
    template <class T>
    std::vector<std::vector<T>> grouped(std::vector<T> values) {
        std::vector<std::vector<T>> by_root(values.size());
        for (std::size_t k = 0; k < values.size(); ++k) by_root[find(k)].push_back(std::move(values[k]));
        std::erase_if(by_root, [](const std::vector<T>& group) { return group.empty(); });
        return by_root;
    }

private:
    std::vector<std::size_t> root_;
};

}  // namespace base

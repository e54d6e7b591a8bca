/*
 * Checks that join() tells a real merge from a repeated one, and that grouped() keeps single items
 * and input order.
 */
#include "base/disjoint_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

TEST(DisjointSets, GroupsInTheOrderOfTheirFirstItems) {
    DisjointSets sets(6);
    EXPECT_TRUE(sets.join(4, 1));
    EXPECT_TRUE(sets.join(5, 3));
    EXPECT_TRUE(sets.join(3, 4));
    EXPECT_FALSE(sets.join(5, 1));  // already one group through 3 and 4
    // The joins leave {1, 3, 4, 5}, which are b, d, e and f below.
    EXPECT_EQ(sets.find(5), 1u);
    const std::vector<std::vector<std::string>> want{{"a"}, {"b", "d", "e", "f"}, {"c"}};
    EXPECT_EQ(sets.grouped(std::vector<std::string>{"a", "b", "c", "d", "e", "f"}), want);
}

}  // namespace
}  // namespace base

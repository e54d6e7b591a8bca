// Values joined pairwise on threads come out as the same tree of joins
// whatever thread made each, and a failure passes on without a hang.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "geos/pairwise_in_threads.h"

namespace {

// The brackets record which values were joined and in what order, so comparing two strings
// compares two whole trees.
std::string joined(const std::string& left, const std::string& right) { return "(" + left + " " + right + ")"; }

TEST(PairwiseInThreads, JoinsNeighboursLevelByLevel) {
    // The counts include a single value, which needs no join, powers of two, and odd sizes that
    // leave a value without a partner.
    for (const std::size_t count : {1, 2, 3, 5, 8, 13, 100}) {
        std::vector<std::string> level;
        for (std::size_t k = 0; k < count; ++k) level.push_back(std::to_string(k));
        while (level.size() > 1) {
            std::vector<std::string> next;
            // A last value without a partner moves up unchanged: five values end as (((0 1) (2 3))
            // 4).
            for (std::size_t i = 0; i < level.size(); i += 2)
                next.push_back(i + 1 < level.size() ? joined(level[i], level[i + 1]) : level[i]);
            level = next;
        }
        const std::string tree = geos::pairwise_in_threads<std::string>(
            count, 4, [](std::size_t k) { return std::to_string(k); }, joined);
        EXPECT_EQ(tree, level.front()) << count << " values";
    }
}

TEST(PairwiseInThreads, PassesOnAFailedMakeOrJoin) {
    const auto make = [](std::size_t k) {
        // The failure falls in the middle of the 64 values, while other threads may still have
        // work.
        if (k == 37) throw std::runtime_error("no value 37");
        return std::to_string(k);
    };
    EXPECT_THROW(geos::pairwise_in_threads<std::string>(64, 4, make, joined), std::runtime_error);
    const auto join = [](const std::string& left, const std::string& right) {
        // This is a join at the lowest level, so the joins above it wait for a result that never
        // comes and must be released.
        if (left == "(0 1)") throw std::runtime_error("no join of " + left);
        return joined(left, right);
    };
    EXPECT_THROW(geos::pairwise_in_threads<std::string>(
                     64, 4, [](std::size_t k) { return std::to_string(k); }, join),
                 std::runtime_error);
}

}  // namespace

/*
 * Tests how a small cache picks the entry to drop: a successful find and a put on an existing key
 * both make an entry the newest, so the next put beyond capacity drops another one.
 */
#include "zorncad/text/lru_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace zorncad::text {
namespace {

TEST(LruCache, DropsTheLeastRecentlyUsedEntryWhenFull) {
    LruCache<std::string, int> cache(3);
    cache.put("a", 1);
    cache.put("b", 2);
    cache.put("c", 3);
    ASSERT_NE(cache.find("a"), nullptr);  // "b" is now the oldest
    cache.put("d", 4);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.find("b"), nullptr);
    ASSERT_NE(cache.find("a"), nullptr);
    EXPECT_EQ(*cache.find("a"), 1);
    EXPECT_EQ(*cache.find("c"), 3);
    EXPECT_EQ(*cache.find("d"), 4);
}

TEST(LruCache, PutOnAnExistingKeyReplacesAndRefreshes) {
    LruCache<std::string, int> cache(2);
    cache.put("a", 1);
    cache.put("b", 2);
    cache.put("a", 10);  // "b" is now the oldest
    cache.put("c", 3);
    // Replacing "a" added no entry, so only "c" forced one out.
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_EQ(*cache.find("a"), 10);
}

}  // namespace
}  // namespace zorncad::text

#include "engine/core/LruCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vimo {
namespace {

TEST(LruCache, EvictsTheLeastRecentlyUsedOverBudgetButNeverTheMostRecent) {
    std::vector<std::string> dropped;
    LruCache<std::string, size_t> cache(
        100, 2, [](const size_t& bytes) { return bytes; },
        [&](size_t& bytes) { dropped.push_back(std::to_string(bytes)); });
    cache.Insert("a", 40);
    cache.Insert("b", 30);
    cache.Insert("c", 20);
    ASSERT_NE(cache.Find("a"), nullptr);  // a is now the most recent: b is the oldest
    cache.Insert("d", 25);                // 115 bytes: b goes
    EXPECT_EQ(dropped, (std::vector<std::string>{"30"}));
    EXPECT_EQ(cache.Find("b"), nullptr);
    EXPECT_EQ(cache.bytes(), 85u);

    // One value larger than the budget stays while it is among the two most recent.
    size_t& big = cache.Insert("e", 500);
    EXPECT_EQ(cache.size(), 2u);  // only d and e are kept, over budget
    EXPECT_EQ(big, 500u);
    EXPECT_EQ(cache.Find("e"), &big);
    cache.Clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_EQ(dropped.size(), 5u);  // b, then c and a, then d and e
}

}  // namespace
}  // namespace vimo

/*
 * Checks that a JSON holder acts as a plain value. One test goes through a struct with a holder
 * member, so the struct's implicit copy and assignment rest on the holder's own; the other fixes
 * what a new and a moved-from holder contain.
 */
#include "base/json_value.h"

#include <gtest/gtest.h>

#include <utility>

#include <nlohmann/json.hpp>

namespace base {
namespace {

using Json = JsonValue::Json;

// A record of the kind that holds its counters through the holder.
struct Counted {
    JsonValue stats = JsonValue::object();
};

TEST(JsonValue, AMemberIsCopiedAndComparedAsItsValue) {
    Counted a;
    (*a.stats)["parts"] = 2;
    Counted b = a;
    (*b.stats)["parts"] = 3;
    EXPECT_EQ(a.stats, (Json{{"parts", 2}})) << "a copy's counters are its own";
    EXPECT_NE(a.stats, b.stats);
    b = a;
    EXPECT_EQ(a.stats, b.stats);
    b.stats->clear();
    EXPECT_EQ(a.stats, (Json{{"parts", 2}})) << "assignment copied, it does not share";
}

TEST(JsonValue, StartsAsNullOrAnEmptyObjectAndAMoveLeavesNull) {
    EXPECT_EQ(JsonValue(), Json());
    EXPECT_TRUE(JsonValue::object()->is_object() && JsonValue::object()->empty());
    JsonValue from = Json{1, 2};
    JsonValue to = std::move(from);
    EXPECT_EQ(to, (Json{1, 2}));
    EXPECT_TRUE(from->is_null()) << "a moved-from holder still holds a value";
    // Refilling the moved-from holder and moving again covers move assignment, onto a target that
    // already has a value.
    from = Json{{"k", "v"}};
    to = std::move(from);
    EXPECT_EQ(to, (Json{{"k", "v"}}));
    EXPECT_TRUE(from->is_null());
}

}  // namespace
}  // namespace base

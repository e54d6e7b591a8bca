/*
 * Checks a JSON holder that may also be empty. Copies are independent and compare by content, and
 * an empty holder stays distinct from one that holds JSON null, whether it is tested, compared or
 * read with a fallback.
 */
#include "base/optional_json.h"

#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

namespace base {
namespace {

using Json = OptionalJson::Json;

TEST(OptionalJson, CopiesAreDeepAndCompareByValue) {
    OptionalJson a = Json{{"len", 0.1}};
    OptionalJson b = a;
    (*b)["len"] = 0.2;
    EXPECT_EQ((*a)["len"], 0.1);  // a copied entity's lead is its own
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, (Json{{"len", 0.1}}));
    OptionalJson moved = std::move(b);
    EXPECT_EQ(moved, a);
}

TEST(OptionalJson, NothingIsNoValueNotNull) {
    const OptionalJson none;
    const OptionalJson null_value = Json();
    EXPECT_FALSE(none);
    EXPECT_TRUE(null_value);
    EXPECT_NE(none, null_value);
    EXPECT_FALSE(none == Json());
    EXPECT_EQ(none, OptionalJson(std::nullopt));
    EXPECT_EQ(none.value_or(Json::object()), Json::object());
    // A held null counts as a value, so the fallback is not used.
    EXPECT_EQ(null_value.value_or(Json::object()), Json());
    EXPECT_FALSE(OptionalJson(std::optional<Json>()));
    // Wrapping an optional keeps its state, empty or filled.
    EXPECT_EQ(OptionalJson(std::optional<Json>(Json{1, 2})), (Json{1, 2}));
    OptionalJson cleared = Json{1};
    cleared = std::nullopt;
    EXPECT_EQ(cleared, none);
}

}  // namespace
}  // namespace base

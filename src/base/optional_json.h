#pragma once
// An optional JSON value held through a pointer, so that a type declared in a
// header can carry one as a member without the JSON library's full header
// (json_fwd.hpp only names the type). It behaves as std::optional of the
// value: copies are deep, comparison is by value, and the empty holder is
// "nothing". Code that reads or builds the value includes nlohmann/json.hpp.
#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace base {

class OptionalJson {
public:
    using Json = nlohmann::ordered_json;

    OptionalJson() noexcept;
    OptionalJson(std::nullopt_t) noexcept;
    OptionalJson(Json value);
    // From std::optional<Json>: a template, so this header needs no complete Json.
    template <class O>
        requires std::same_as<std::remove_cvref_t<O>, std::optional<Json>>
    OptionalJson(O&& value) : OptionalJson() {
        if (value) *this = std::forward<O>(value).value();
    }
    OptionalJson(const OptionalJson& other);
    OptionalJson(OptionalJson&& other) noexcept;
    ~OptionalJson();

    OptionalJson& operator=(const OptionalJson& other);
    OptionalJson& operator=(OptionalJson&& other) noexcept;
    OptionalJson& operator=(Json value);
    OptionalJson& operator=(std::nullopt_t) noexcept;

    bool has_value() const noexcept { return value_ != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    // The value; the holder must not be empty.
    const Json& operator*() const noexcept { return *value_; }
    Json& operator*() noexcept { return *value_; }
    const Json* operator->() const noexcept { return value_.get(); }
    Json* operator->() noexcept { return value_.get(); }
    // A copy of the value, or `fallback` when there is none.
    Json value_or(Json fallback) const;
    void reset() noexcept;

    // Equal when both are empty or both hold equal values.
    friend bool operator==(const OptionalJson& a, const OptionalJson& b);
    // True when a holds a value equal to b.
    friend bool operator==(const OptionalJson& a, const Json& b);

private:
    std::unique_ptr<Json> value_;
};

}  // namespace base

/*
 * Keeps the optional value behind an owning pointer that is null when empty; the special members
 * are defined here because destroying the pointed-to Json needs its full type.
 */
#include "base/optional_json.h"

#include <nlohmann/json.hpp>

namespace base {

OptionalJson::OptionalJson() noexcept = default;
OptionalJson::OptionalJson(std::nullopt_t) noexcept {}
OptionalJson::OptionalJson(Json value) : value_(std::make_unique<Json>(std::move(value))) {}
OptionalJson::OptionalJson(const OptionalJson& other)
    : value_(other.value_ ? std::make_unique<Json>(*other.value_) : nullptr) {}
// Takes the pointer itself, so other ends up empty, whereas a moved-from std::optional still has a
// value.
OptionalJson::OptionalJson(OptionalJson&& other) noexcept = default;
OptionalJson::~OptionalJson() = default;

OptionalJson& OptionalJson::operator=(const OptionalJson& other) {
    // The copy is made before the old value is released, so a copy that throws leaves this holder
    // unchanged.
    if (this != &other) value_ = other.value_ ? std::make_unique<Json>(*other.value_) : nullptr;
    return *this;
}
OptionalJson& OptionalJson::operator=(OptionalJson&& other) noexcept = default;

OptionalJson& OptionalJson::operator=(Json value) {
    value_ = std::make_unique<Json>(std::move(value));
    return *this;
}

OptionalJson& OptionalJson::operator=(std::nullopt_t) noexcept {
    reset();
    return *this;
}

OptionalJson::Json OptionalJson::value_or(Json fallback) const { return value_ ? *value_ : std::move(fallback); }

void OptionalJson::reset() noexcept { value_.reset(); }

bool operator==(const OptionalJson& a, const OptionalJson& b) {
    if (!a.value_ || !b.value_) return !a.value_ && !b.value_;
    return *a.value_ == *b.value_;
}

// An empty holder differs even from a JSON null.
bool operator==(const OptionalJson& a, const OptionalJson::Json& b) { return a.value_ && *a.value_ == b; }

}  // namespace base

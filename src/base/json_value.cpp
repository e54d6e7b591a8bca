/*
 * Implements the holder's copies, moves and comparisons on the pointed-to Json: each constructor
 * allocates one, and assignments change its content but never the pointer.
 */
#include "base/json_value.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace base {

template <class J>
BasicJsonValue<J>::BasicJsonValue() : value_(std::make_unique<Json>()) {}
template <class J>
BasicJsonValue<J>::BasicJsonValue(Json value) : value_(std::make_unique<Json>(std::move(value))) {}
template <class J>
BasicJsonValue<J> BasicJsonValue<J>::object() {
    return Json::object();
}
template <class J>
BasicJsonValue<J>::BasicJsonValue(const BasicJsonValue& other) : value_(std::make_unique<Json>(*other.value_)) {}
// Moves the content into a fresh allocation instead of taking the pointer, which would leave other
// with a null value_ that * and -> dereference unchecked.
template <class J>
BasicJsonValue<J>::BasicJsonValue(BasicJsonValue&& other) : value_(std::make_unique<Json>(std::move(*other.value_))) {}
template <class J>
BasicJsonValue<J>::~BasicJsonValue() = default;

template <class J>
BasicJsonValue<J>& BasicJsonValue<J>::operator=(const BasicJsonValue& other) {
    *value_ = *other.value_;
    return *this;
}

template <class J>
BasicJsonValue<J>& BasicJsonValue<J>::operator=(BasicJsonValue&& other) {
    if (this != &other) *value_ = std::move(*other.value_);
    return *this;
}

template <class J>
BasicJsonValue<J>& BasicJsonValue<J>::operator=(Json value) {
    *value_ = std::move(value);
    return *this;
}

template <class J>
bool BasicJsonValue<J>::operator==(const BasicJsonValue& other) const {
    return *value_ == *other.value_;
}

template <class J>
bool BasicJsonValue<J>::operator==(const Json& other) const {
    return *value_ == other;
}

// The member bodies are visible only in this file, so a holder of another Json type needs its own
// instantiation here to link.
template class BasicJsonValue<nlohmann::ordered_json>;
template class BasicJsonValue<nlohmann::json>;

}  // namespace base

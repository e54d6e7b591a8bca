#pragma once
// A JSON value held through a pointer, so that a type declared in a header can
// carry one as a member without the JSON library's full header (json_fwd.hpp
// only names the type). It is the value itself, never empty: copies are deep,
// comparison is by value, and a moved-from holder holds null. Code that reads or
// builds the value includes nlohmann/json.hpp and reaches it through * and ->.
#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace base {

// For nlohmann::ordered_json (records, kept in member order) and nlohmann::json.
template <class J>
class BasicJsonValue {
public:
    using Json = J;

    // Null, as a default-built Json is.
    BasicJsonValue();
    BasicJsonValue(Json value);
    // An empty object.
    static BasicJsonValue object();
    BasicJsonValue(const BasicJsonValue& other);
    BasicJsonValue(BasicJsonValue&& other);
    ~BasicJsonValue();

    BasicJsonValue& operator=(const BasicJsonValue& other);
    BasicJsonValue& operator=(BasicJsonValue&& other);
    BasicJsonValue& operator=(Json value);

    const Json& operator*() const noexcept { return *value_; }
    Json& operator*() noexcept { return *value_; }
    const Json* operator->() const noexcept { return value_.get(); }
    Json* operator->() noexcept { return value_.get(); }

    bool operator==(const BasicJsonValue& other) const;
    bool operator==(const Json& other) const;

private:
    std::unique_ptr<Json> value_;
};

extern template class BasicJsonValue<nlohmann::ordered_json>;
extern template class BasicJsonValue<nlohmann::json>;

using JsonValue = BasicJsonValue<nlohmann::ordered_json>;

}  // namespace base

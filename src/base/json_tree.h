#pragma once
// A JSON value built from SAX events within a memory budget, so that text from
// outside can never grow the program past a fixed size: a tree takes many
// times its text (an empty object, two bytes, takes about 50), and is refused
// as soon as the bytes it holds would pass the budget.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/errors.h"
#include "base/json_reader.h"

namespace base {

// Bytes a tree read from outside may hold unless its reader says otherwise.
inline constexpr std::size_t JSON_TREE_BUDGET = std::size_t(64) << 20;

// A tree that would pass its budget.
class JsonTooLarge : public ValueError {
public:
    using ValueError::ValueError;
};

// Builds one value from the events of read_json or of nlohmann's sax_parse.
// The bytes counted are an upper estimate of what the tree holds (each value's
// slot with room for its list to grow, containers, strings, member keys).
// Members of an object keep their first place and take their last value, as
// a Python dict does; an object with many members finds its keys through an
// index while it is read, so reading stays linear in the text.
class JsonTreeBuilder : public JsonSax {
public:
    using Json = nlohmann::ordered_json;

    explicit JsonTreeBuilder(std::size_t budget = JSON_TREE_BUDGET) : budget_(budget) {}

    bool null() override;
    bool boolean(bool value) override;
    bool number_integer(number_integer_t value) override;
    bool number_unsigned(number_unsigned_t value) override;
    bool number_float(number_float_t value, const string_t& text) override;
    bool string(string_t& value) override;
    bool binary(binary_t& value) override;
    bool start_object(std::size_t elements) override;
    bool key(string_t& name) override;
    bool end_object() override;
    bool start_array(std::size_t elements) override;
    bool end_array() override;
    // nlohmann's report of bad text: the reading stops.
    bool parse_error(std::size_t position, const std::string& last_token,
                     const nlohmann::detail::exception& error) override;

    // True once a whole value has been built.
    bool complete() const { return complete_; }
    // The value built; the builder starts afresh, its budget whole again.
    Json take();
    // Drops whatever was built.
    void reset();

private:
    struct Open {
        Json* value;
        // Member positions, made once an object has many.
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
    };

    void charge(std::size_t bytes);
    Json* place(Json value);
    void close();
    Json* member(Open& open, std::string& name);

    std::size_t budget_;
    std::size_t used_ = 0;
    Json root_;
    std::vector<Open> open_;
    Json* slot_ = nullptr;  // where the value after a key goes
    bool complete_ = false;
};

// Strict JSON, read as nlohmann::ordered_json::parse reads it, into a tree of
// at most `budget` bytes: a discarded value when the text is not JSON,
// JsonTooLarge when the tree would pass the budget.
nlohmann::ordered_json parse_json_within(std::string_view text, std::size_t budget = JSON_TREE_BUDGET);

}  // namespace base

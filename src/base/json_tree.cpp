/*
 * Builds an ordered JSON tree from SAX events, counting estimated bytes against a budget before
 * each value joins the tree. Every value passes through one placing step, which makes it the root,
 * appends it to the innermost open array or fills the slot the last key prepared. A stack holds
 * pointers to the open containers; only the innermost one grows, so the outer pointers stay valid.
 */
#include "base/json_tree.h"

#include <string>
#include <utility>

namespace base {
namespace {

// Estimated bytes, generous: a value's slot in its list (16) with room for the
// list to grow, a container's own block with its reading state, a string's
// block, and a member's place (key and slot) with room to grow.
constexpr std::size_t SLOT_BYTES = 32;
constexpr std::size_t CONTAINER_BYTES = 64;
constexpr std::size_t STRING_BYTES = 48;
constexpr std::size_t MEMBER_BYTES = 96;
constexpr std::size_t INDEX_ENTRY_BYTES = 64;
// Members an object gets before its keys are indexed; below, a scan is quicker.
constexpr std::size_t INDEX_FROM = 32;

}  // namespace

// The total only grows while a tree is built: a value replaced through a repeated key stays
// counted. Reaching the budget exactly is allowed.
void JsonTreeBuilder::charge(std::size_t bytes) {
    used_ += bytes;
    if (used_ > budget_)
        throw JsonTooLarge("The JSON data is too large: it needs more than " + std::to_string(budget_ >> 20) +
                           " MiB of memory.");
}

// Returns the value's address inside the tree, which start_object and start_array keep on the
// stack. A scalar root completes the tree at once; a container root waits for its close.
JsonTreeBuilder::Json* JsonTreeBuilder::place(Json value) {
    charge(SLOT_BYTES);
    if (open_.empty()) {
        root_ = std::move(value);
        complete_ = !root_.is_structured();
        return &root_;
    }
    Json& container = *open_.back().value;
    if (container.is_array()) {
        auto& items = container.get_ref<Json::array_t&>();
        items.push_back(std::move(value));
        return &items.back();
    }
    *slot_ = std::move(value);
    return slot_;
}

JsonTreeBuilder::Json* JsonTreeBuilder::member(Open& open, std::string& name) {
    // The members as the list they are: ordered_map's own lookups scan it.
    auto& members = static_cast<Json::object_t::Container&>(open.value->get_ref<Json::object_t&>());
    if (!open.index && members.size() < INDEX_FROM) {
        for (auto& m : members)
            if (m.first == name) return &m.second;
    } else {
        // The first key to arrive with 32 members present indexes those 32. Each entry holds its
        // own copy of the key, so the key's size is charged again.
        if (!open.index) {
            open.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            for (std::size_t i = 0; i < members.size(); ++i) {
                charge(INDEX_ENTRY_BYTES + members[i].first.size());
                open.index->emplace(members[i].first, i);
            }
        }
        charge(INDEX_ENTRY_BYTES + name.size());
        // Records the position the new member is about to take, so it must come before
        // emplace_back, which also moves the name away. A repeated key gets its first place back.
        const auto [at, added] = open.index->emplace(name, members.size());
        if (!added) return &members[at->second].second;
    }
    members.emplace_back(std::move(name), nullptr);
    return &members.back().second;
}

bool JsonTreeBuilder::null() {
    place(nullptr);
    return true;
}

bool JsonTreeBuilder::boolean(bool value) {
    place(value);
    return true;
}

bool JsonTreeBuilder::number_integer(number_integer_t value) {
    place(value);
    return true;
}

bool JsonTreeBuilder::number_unsigned(number_unsigned_t value) {
    place(value);
    return true;
}

bool JsonTreeBuilder::number_float(number_float_t value, const string_t&) {
    place(value);
    return true;
}

bool JsonTreeBuilder::string(string_t& value) {
    // A two-byte string costs 48 + 2 here and 32 more in place, 82 in all.
    charge(STRING_BYTES + value.size());
    place(std::move(value));
    return true;
}

bool JsonTreeBuilder::binary(binary_t& value) {
    charge(STRING_BYTES + value.size());
    place(Json::binary(std::move(value)));
    return true;
}

bool JsonTreeBuilder::start_object(std::size_t) {
    charge(CONTAINER_BYTES);
    // place runs before the push, as it finds the parent at the top of the stack.
    open_.push_back({place(Json::object()), nullptr});
    return true;
}

bool JsonTreeBuilder::key(string_t& name) {
    charge(MEMBER_BYTES + name.size());
    slot_ = member(open_.back(), name);
    return true;
}

bool JsonTreeBuilder::start_array(std::size_t) {
    charge(CONTAINER_BYTES);
    open_.push_back({place(Json::array()), nullptr});
    return true;
}

bool JsonTreeBuilder::end_object() {
    close();
    return true;
}

bool JsonTreeBuilder::end_array() {
    close();
    return true;
}

void JsonTreeBuilder::close() {
    open_.pop_back();
    complete_ = open_.empty();
}

// Returning false makes sax_parse return false instead of throwing, which parse_json_within turns
// into a discarded value; JsonTooLarge still passes through it as an exception.
bool JsonTreeBuilder::parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
}

JsonTreeBuilder::Json JsonTreeBuilder::take() {
    Json value = std::move(root_);
    reset();
    return value;
}

void JsonTreeBuilder::reset() {
    root_ = nullptr;
    open_.clear();
    slot_ = nullptr;
    used_ = 0;
    complete_ = false;
}

nlohmann::ordered_json parse_json_within(std::string_view text, std::size_t budget) {
    JsonTreeBuilder tree(budget);
    if (!nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &tree) || !tree.complete())
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return tree.take();
}

}  // namespace base

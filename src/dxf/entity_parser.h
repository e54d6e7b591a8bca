#pragma once
// Turns the tags of one entity into an Entity (used by the reader).
#include <string_view>
#include <vector>

#include "dxf/encoding.h"
#include "dxf/entities.h"
#include "dxf/memory_budget.h"
#include "dxf/tags.h"

namespace dxf {

class EntityParser {
public:
    // The entity being read, with its tags and text, must fit in `budget`
    // beside what the reader keeps; past it the read throws LimitError.
    EntityParser(TagReader& reader, const TextDecoder& decoder, const MemoryBudget& budget)
        : reader_(reader), decoder_(decoder), budget_(budget) {}

    // Reads the entity that starts at the next tag (a code 0 with its type),
    // with the VERTEX or ATTRIB records that belong to it. Returns false at the
    // end of the text or at a code 0 that `is_end` accepts, which stays unread.
    // `paper_space` tells whether the entity belongs to a paper-space layout.
    // An entity whose data was cut short or is unreadable throws DxfError in
    // strict mode; otherwise damage() tells why it cannot be trusted.
    template <class IsEnd>
    bool read(Entity& out, bool& paper_space, IsEnd is_end) {
        Tag head;
        if (!reader_.peek(head) || is_end(head)) return false;
        read_entity(out, paper_space);
        return true;
    }

    // Empty when the entity read last is whole.
    const std::string& damage() const { return damage_; }
    // Line of the code 0 that started the entity read last.
    std::size_t line() const { return line_; }

private:
    class DataReader;  // one kind's codes into its data

    void read_entity(Entity& out, bool& paper_space);
    // The tags after the code 0, up to the next code 0; false when the text ends first.
    bool collect(std::vector<Tag>& tags);
    bool common(const Tag& tag, Entity& e, bool& paper_space, bool& layer_seen);
    void fill(Entity& e, std::string_view type, const std::vector<Tag>& tags, bool& paper_space);
    void read_vertices(PolylineData& poly);
    void read_attribs(InsertData& insert);
    void damaged(std::string_view why) {
        if (damage_.empty()) damage_ = std::string(why);
    }
    // Checks that a list of the entity being read can take one more element.
    template <class T>
    void before_push(const std::vector<T>& list, std::size_t line) const {
        const std::size_t growth = growth_bytes(list);
        if (growth == 0) return;
        const bool counted = static_cast<const void*>(&list) == static_cast<const void*>(&tags_);
        budget_.check(held() + growth + (counted ? 0 : list.capacity() * sizeof(T)), line);
    }
    // Makes room for `n` elements, within the budget.
    template <class T>
    void reserve(std::vector<T>& list, std::size_t n) const {
        budget_.check(held() + n * sizeof(T), line_);
        list.reserve(n);
    }
    // Bytes the entity being read holds: its text so far and its tags.
    std::size_t held() const { return reader_.position() - start_ + tags_.capacity() * sizeof(Tag); }
    std::string text(std::string_view raw) const { return decoder_.decode(raw); }
    double num(const Tag& t) { return reader_.to_double(t); }
    int integer(const Tag& t) { return reader_.to_int32(t); }

    TagReader& reader_;
    const TextDecoder& decoder_;
    const MemoryBudget& budget_;
    std::vector<Tag> tags_;
    std::size_t start_ = 0;  // text position where the entity read last starts
    std::string damage_;
    std::size_t line_ = 0;
};

}  // namespace dxf

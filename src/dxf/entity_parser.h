#pragma once
// Turns the tags of one entity into an Entity (used by the reader).
#include <string_view>
#include <vector>

#include "dxf/encoding.h"
#include "dxf/entities.h"
#include "dxf/tags.h"

namespace dxf {

class EntityParser {
public:
    EntityParser(TagReader& reader, const TextDecoder& decoder) : reader_(reader), decoder_(decoder) {}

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
    std::string text(std::string_view raw) const { return decoder_.decode(raw); }
    double num(const Tag& t) { return reader_.to_double(t); }
    int integer(const Tag& t) { return reader_.to_int32(t); }

    TagReader& reader_;
    const TextDecoder& decoder_;
    std::vector<Tag> tags_;
    std::string damage_;
    std::size_t line_ = 0;
};

}  // namespace dxf

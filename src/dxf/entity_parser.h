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
    template <class IsEnd> bool read(Entity& out, bool& paper_space, IsEnd is_end) {
        Tag head;
        if (!reader_.peek(head) || is_end(head)) return false;
        read_entity(out, paper_space);
        return true;
    }

private:
    void read_entity(Entity& out, bool& paper_space);
    void collect(std::vector<Tag>& tags);  // the tags after the code 0, up to the next code 0
    bool common(const Tag& tag, Entity& e, bool& paper_space, bool& layer_seen);
    void fill(Entity& e, std::string_view type, const std::vector<Tag>& tags, bool& paper_space);
    void read_vertices(PolylineData& poly);
    void read_attribs(InsertData& insert);
    std::string text(std::string_view raw) const { return decoder_.decode(raw); }
    double num(const Tag& t) { return reader_.to_double(t); }
    int integer(const Tag& t) { return static_cast<int>(reader_.to_int(t)); }

    TagReader& reader_;
    const TextDecoder& decoder_;
    std::vector<Tag> tags_;
};

}  // namespace dxf

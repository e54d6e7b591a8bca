/*
 * Reads one entity at a time from a stream of group-code tags. read_entity takes the code 0 tag
 * that opens an entity, collects the tags up to the next code 0, picks the data kind by type name
 * and lets DataReader fill it in. Polylines and block references then read on through the entities
 * that follow them, up to SEQEND. Problems gather in damage_, which read_entity clears at its
 * start and, in strict mode, turns into a DxfError. tags_, damage_, line_ and start_ belong to the
 * entity being read, so a nested read overwrites them.
 */
#include "dxf/entity_parser.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "dxf/error.h"

namespace dxf {
namespace {

// Sets one coordinate of a point from a code of the family base (10, 11, ...):
// base is x, base + 10 is y, base + 20 is z.
void set_coord(Vec3& p, int code, int base, double v) {
    if (code == base) p.x = v;
    else if (code == base + 10) p.y = v;
    else if (code == base + 20) p.z = v;
}

bool in_family(int code, int base) { return code == base || code == base + 10 || code == base + 20; }

bool has_codes(const std::vector<Tag>& tags, std::initializer_list<int> codes) {
    for (int code : codes)
        if (std::none_of(tags.begin(), tags.end(), [code](const Tag& t) { return t.code == code; })) return false;
    return true;
}

std::size_t count_code(const std::vector<Tag>& tags, int code) {
    return static_cast<std::size_t>(
        std::count_if(tags.begin(), tags.end(), [code](const Tag& t) { return t.code == code; }));
}

// A polyline smoothed into a spline keeps the vertices it was drawn with as the
// spline's frame, besides the vertices of the curve; only the curve is drawn.
void drop_frame(PolylineData& poly) {
    // Flags 4 and 12 (spline-fit, 2D and 3D) go on, while 20 (with the mesh bit 16) leaves every
    // vertex in place.
    if (!(poly.flags & PolylineData::SPLINE_FIT) ||
        (poly.flags & (PolylineData::POLYGON_MESH | PolylineData::POLYFACE_MESH)))
        return;
    const auto frame = [](const PolyVertex& v) { return (v.flags & PolylineData::FRAME_VERTEX) != 0; };
    // Also true of an empty list, which has nothing to drop. Vertex flags 16, 8, 8, 16 lose the
    // first and last; 16, 16 stay.
    if (std::all_of(poly.vertices.begin(), poly.vertices.end(), frame))
        return;  // no curve written: the frame stands in
    std::erase_if(poly.vertices, frame);
}

constexpr std::string_view INCOMPLETE = "its group codes are incomplete";
constexpr std::string_view CUT_SHORT = "the file ends inside it";

constexpr std::size_t KEPT_TAGS = std::size_t{1} << 16;

}  // namespace

// Gathers tags up to the next code 0, which is only peeked at, so that it still opens the next
// entity. Returns false when the input ends first; the tags read until then are kept.
bool EntityParser::collect(std::vector<Tag>& tags) {
    tags.clear();
    Tag tag;
    while (reader_.peek(tag)) {
        if (tag.code == 0) return true;
        before_push(tags, tag.line);
        reader_.next(tag);
        tags.push_back(tag);
    }
    return false;
}

// Takes the attributes shared by all kinds and returns false for other codes, which are then
// ignored. DataReader tests a kind's own codes first, so those win. layer_seen has to start false
// for each entity: the first code 8 counts and later ones are dropped.
bool EntityParser::common(const Tag& t, Entity& e, bool& paper_space, bool& layer_seen) {
    switch (t.code) {
    case 8:
        if (!layer_seen) e.layer = text(trim_trailing_blanks(t.value));
        layer_seen = true;
        return true;
    case 62: e.color = integer(t); return true;
    case 60: e.invisible = integer(t) != 0; return true;
    case 420: {
        // The colour is packed as 0xRRGGBB: 16744448 is 0xFF8000 and gives 255, 128, 0.
        const auto rgb = static_cast<std::uint32_t>(reader_.to_int(t));
        e.true_color = Rgb{static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                           static_cast<int>(rgb & 0xFF)};
        return true;
    }
    case 67: paper_space = integer(t) != 0; return true;
    case 210: e.extrusion.x = num(t); return true;
    case 220: e.extrusion.y = num(t); return true;
    case 230: e.extrusion.z = num(t); return true;
    default: return false;
    }
}

// The next tag must be the code 0 tag of the entity. out is reset, then filled with whatever could
// be read, so outside strict mode a damaged entity still comes back, with the reason left in
// damage_.
void EntityParser::read_entity(Entity& out, bool& paper_space) {
    Tag head;
    reader_.next(head);
    start_ = reader_.position();
    out = Entity{};
    out.type = ascii_upper(trim_trailing_blanks(head.value));
    paper_space = false;
    line_ = head.line;
    damage_.clear();
    // Compared after fill, so that losses in the vertices or attributes fill reads are counted as
    // this entity's as well.
    const std::size_t losses = reader_.losses();
    if (!collect(tags_)) damaged(CUT_SHORT);
    fill(out, out.type, tags_, paper_space);
    // A list grown for one huge entity is not kept for the small ones after it.
    if (tags_.capacity() > KEPT_TAGS) std::vector<Tag>().swap(tags_);
    if (reader_.losses() != losses) damaged("part of its data is unreadable");
    // Paper-space entities are left out anyway; their damage fails nothing.
    if (!damage_.empty() && reader_.strict() && !paper_space)
        throw DxfError("The " + out.type + " at line " + std::to_string(line_) + " is damaged: " + damage_ + ".");
}

namespace {

// The kind each DXF type is read into; any other type keeps only its common attributes.
EntityData data_of_type(std::string_view type) {
    // type must be upper case already, as read_entity makes it; the comparison is exact. The kind
    // chosen here decides which DataReader overload runs.
    if (type == "LINE") return LineData{};
    if (type == "LWPOLYLINE") return LwPolylineData{};
    if (type == "CIRCLE") return CircleData{};
    if (type == "ARC") return ArcData{};
    if (type == "SPLINE") return SplineData{};
    if (type == "POLYLINE") return PolylineData{};
    if (type == "ELLIPSE") return EllipseData{};
    if (type == "INSERT") return InsertData{};
    if (type == "TEXT" || type == "ATTRIB" || type == "ATTDEF" || type == "MTEXT") return TextData{};
    if (type == "POINT") return PointData{};
    return OtherData{};
}

}  // namespace

// Reads the tags of one entity into the data of its kind, one overload per kind;
// the attributes every entity has go to the entity.
class EntityParser::DataReader {
public:
    DataReader(EntityParser& parser, Entity& e, std::string_view type, const std::vector<Tag>& tags,
               bool& paper_space)
        : p_(parser), e_(e), type_(type), tags_(tags), paper_space_(paper_space) {}

    void operator()(LineData& d) {
        for (const Tag& t : tags_)
            if (in_family(t.code, 10)) set_coord(d.start, t.code, 10, num(t));
            else if (in_family(t.code, 11)) set_coord(d.end, t.code, 11, num(t));
            else common(t);
        if (!has_codes(tags_, {10, 20, 11, 21})) p_.damaged(INCOMPLETE);
    }

    void operator()(CircleData& d) {
        for (const Tag& t : tags_)
            if (in_family(t.code, 10)) set_coord(d.center, t.code, 10, num(t));
            else if (t.code == 40) d.radius = num(t);
            else common(t);
        if (!has_codes(tags_, {10, 20, 40})) p_.damaged(INCOMPLETE);
    }

    void operator()(ArcData& d) {
        for (const Tag& t : tags_)
            if (in_family(t.code, 10)) set_coord(d.center, t.code, 10, num(t));
            else if (t.code == 40) d.radius = num(t);
            else if (t.code == 50) d.start_angle = num(t);
            else if (t.code == 51) d.end_angle = num(t);
            else common(t);
        // Both angles are required although ArcData has defaults for them: an arc without code 51
        // would otherwise pass as running to 360 degrees.
        if (!has_codes(tags_, {10, 20, 40, 50, 51})) p_.damaged(INCOMPLETE);
    }

    void operator()(LwPolylineData& d) {
        p_.reserve(d.vertices, count_code(tags_, 10));
        std::optional<std::int64_t> count;
        // Code 10 opens a vertex and the codes after it belong to that one, so tag order matters;
        // a y, width or bulge before the first 10 is dropped.
        for (const Tag& t : tags_) {
            switch (t.code) {
            case 10: d.vertices.emplace_back().x = num(t); break;
            case 20:
                if (!d.vertices.empty()) d.vertices.back().y = num(t);
                break;
            case 40:
                if (!d.vertices.empty()) d.vertices.back().start_width = num(t);
                break;
            case 41:
                if (!d.vertices.empty()) d.vertices.back().end_width = num(t);
                break;
            case 42:
                if (!d.vertices.empty()) d.vertices.back().bulge = num(t);
                break;
            case 38: d.elevation = num(t); break;
            case 43: d.constant_width = num(t); break;
            case 70: d.closed = (integer(t) & 1) != 0; break;
            case 90: count = p_.reader_.to_int(t); break;
            default: common(t);
            }
        }
        // Each vertex needs its own 20: codes 10, 20, 10 make two vertices with one y and count as
        // damage. A missing code 90 is accepted, one that disagrees is not.
        if (count_code(tags_, 20) != d.vertices.size() ||
            (count && *count != static_cast<std::int64_t>(d.vertices.size())))
            p_.damaged("its vertices do not match its vertex count");
    }

    void operator()(PolylineData& d) {
        for (const Tag& t : tags_)
            if (t.code == 70) d.flags = integer(t);
            else if (t.code == 30) d.elevation = num(t);
            else common(t);
        // The header's flags must be set by now: read_vertices uses them to skip face records and
        // to drop the spline frame. It collects into its own list, so tags_ still holds the header
        // for the test for code 30 below.
        p_.read_vertices(d);
        // Without its own elevation a 2D polyline lies at the height of its first vertex.
        if (!has_codes(tags_, {30}) && !d.vertices.empty()) d.elevation = d.vertices.front().location.z;
    }

    void operator()(SplineData& d) {
        p_.reserve(d.knots, count_code(tags_, 40));
        p_.reserve(d.weights, count_code(tags_, 41));
        p_.reserve(d.control_points, count_code(tags_, 10));
        p_.reserve(d.fit_points, count_code(tags_, 11));
        Vec3 start_tangent, end_tangent;
        bool has_start = false, has_end = false;
        for (const Tag& t : tags_) {
            if (t.code == 10) d.control_points.emplace_back().x = num(t);
            else if ((t.code == 20 || t.code == 30) && !d.control_points.empty())
                set_coord(d.control_points.back(), t.code, 10, num(t));
            else if (t.code == 11) d.fit_points.emplace_back().x = num(t);
            else if ((t.code == 21 || t.code == 31) && !d.fit_points.empty())
                set_coord(d.fit_points.back(), t.code, 11, num(t));
            else if (in_family(t.code, 12)) set_coord(start_tangent, t.code, 12, num(t)), has_start = true;
            else if (in_family(t.code, 13)) set_coord(end_tangent, t.code, 13, num(t)), has_end = true;
            else if (t.code == 40) d.knots.push_back(num(t));
            else if (t.code == 41) d.weights.push_back(num(t));
            else if (t.code == 70) d.flags = integer(t);
            else if (t.code == 71) d.degree = integer(t);
            else common(t);
        }
        if (has_start) d.start_tangent = start_tangent;
        if (has_end) d.end_tangent = end_tangent;
        // True when no tag of that code exists, or when each one equals have; a spline without
        // declared counts therefore passes.
        const auto declared = [&](int code, std::size_t have) {
            for (const Tag& t : tags_)
                if (t.code == code && p_.reader_.to_int(t) != static_cast<std::int64_t>(have)) return false;
            return true;
        };
        const char* const miscounted = "its knots or points do not match their counts";
        // Has to run before the control points are cleared below, because it sets the code 20 tags
        // against them.
        if (count_code(tags_, 20) != d.control_points.size() || count_code(tags_, 21) != d.fit_points.size() ||
            !declared(74, d.fit_points.size()))
            p_.damaged(miscounted);
        // With four fit points, 72 at 10, 73 at 6 and no knots, this branch accepts the curve; the
        // count check in the other branch would call it damaged, as 10 is not 0.
        if (d.knots.empty() && !d.fit_points.empty()) {
            // Survey and GIS programs write the knot and control point counts of the
            // curve they would build, but only its fit points: it is built through them.
            d.control_points.clear();
            d.weights.clear();
        } else if (!declared(72, d.knots.size()) || !declared(73, d.control_points.size())) {
            p_.damaged(miscounted);
        }
    }

    void operator()(EllipseData& d) {
        for (const Tag& t : tags_)
            if (in_family(t.code, 10)) set_coord(d.center, t.code, 10, num(t));
            else if (in_family(t.code, 11)) set_coord(d.major_axis, t.code, 11, num(t));
            else if (t.code == 40) d.ratio = num(t);
            else if (t.code == 41) d.start_param = num(t);
            else if (t.code == 42) d.end_param = num(t);
            else common(t);
        if (!has_codes(tags_, {10, 20, 11, 21, 40})) p_.damaged(INCOMPLETE);
    }

    void operator()(TextData& d) {
        std::string chunks;
        const bool mtext = type_ == "MTEXT";
        // For MTEXT codes 11 and 72 fall through to common, which ignores them, so align_point and
        // halign keep their defaults. TEXT has its vertical alignment in 73, the other types in
        // 74.
        for (const Tag& t : tags_) {
            if (in_family(t.code, 10)) set_coord(d.insert, t.code, 10, num(t));
            else if (!mtext && in_family(t.code, 11)) set_coord(d.align_point, t.code, 11, num(t));
            else if (t.code == 40) d.height = num(t);
            else if (t.code == 50) d.rotation = num(t);
            else if (t.code == 1) d.text = p_.text(t.value);
            else if (t.code == 3 && mtext) chunks += p_.text(t.value);
            else if (t.code == 7) d.style = p_.text(t.value);
            else if (t.code == 72 && !mtext) d.halign = integer(t);
            else if ((t.code == 73 && type_ == "TEXT") || (t.code == 74 && type_ != "TEXT")) d.valign = integer(t);
            else common(t);
        }
        // Long MTEXT comes as pieces in code 3 and the last piece in code 1: 3 "AB", 3 "CD", 1 "E"
        // gives "ABCDE". Gathering them apart puts code 1 last wherever it stood.
        if (mtext) d.text = chunks + d.text;
    }

    void operator()(InsertData& d) {
        bool has_attribs = false;
        for (const Tag& t : tags_) {
            if (in_family(t.code, 10)) set_coord(d.insert, t.code, 10, num(t));
            else if (t.code == 2) d.block = p_.text(trim_trailing_blanks(t.value));
            else if (t.code == 41) d.scale.x = num(t);
            else if (t.code == 42) d.scale.y = num(t);
            else if (t.code == 43) d.scale.z = num(t);
            else if (t.code == 50) d.rotation = num(t);
            else if (t.code == 70) d.columns = std::max(1, integer(t));
            else if (t.code == 71) d.rows = std::max(1, integer(t));
            else if (t.code == 44) d.column_spacing = num(t);
            else if (t.code == 45) d.row_spacing = num(t);
            else if (t.code == 66) has_attribs = integer(t) != 0;
            else common(t);
        }
        // This test must come before read_attribs: each attribute goes through read_entity, which
        // refills the tags_ looked at here.
        if (!has_codes(tags_, {2})) p_.damaged(INCOMPLETE);
        if (has_attribs) p_.read_attribs(d);
    }

    void operator()(PointData& d) {
        for (const Tag& t : tags_)
            if (in_family(t.code, 10)) set_coord(d.location, t.code, 10, num(t));
            else common(t);
    }

    void operator()(OtherData&) {
        for (const Tag& t : tags_) common(t);
    }

private:
    void common(const Tag& t) { p_.common(t, e_, paper_space_, layer_seen_); }
    double num(const Tag& t) { return p_.num(t); }
    int integer(const Tag& t) { return p_.integer(t); }

    EntityParser& p_;
    Entity& e_;
    std::string_view type_;
    const std::vector<Tag>& tags_;
    bool& paper_space_;
    bool layer_seen_ = false;
};

// Setting the kind first makes std::visit call the matching overload, and the new DataReader
// starts with layer_seen_ false. A kind of EntityData without an overload does not compile.
void EntityParser::fill(Entity& e, std::string_view type, const std::vector<Tag>& tags, bool& paper_space) {
    e.data = data_of_type(type);
    std::visit(DataReader(*this, e, type, tags, paper_space), e.data);
}

// Reads the VERTEX entities after a POLYLINE and uses up the closing SEQEND with its tags. Outside
// strict mode an entity of another type also ends the list and is left unread for the caller to
// take next; strict mode throws instead.
void EntityParser::read_vertices(PolylineData& poly) {
    Tag tag;
    std::vector<Tag> tags;
    while (reader_.peek(tag) && tag.code == 0) {
        const std::string type = ascii_upper(trim_trailing_blanks(tag.value));
        if (type == "SEQEND") {
            reader_.next(tag);
            if (!collect(tags)) damaged(CUT_SHORT);
            drop_frame(poly);
            return;
        }
        if (type != "VERTEX") {
            if (reader_.strict())
                throw DxfError("POLYLINE without SEQEND before line " + std::to_string(tag.line) + ".");
            reader_.note("Closed a POLYLINE that had no SEQEND.");
            drop_frame(poly);
            return;
        }
        reader_.next(tag);
        if (!collect(tags)) damaged(CUT_SHORT);
        before_push(poly.vertices, tag.line);
        // The vertex is added before its flags are known: in a polyface mesh flags 128 mark a face
        // record, taken off again below, while 192 (128 + 64) is a location that needs codes 10
        // and 20.
        PolyVertex& v = poly.vertices.emplace_back();
        for (const Tag& t : tags) {
            if (in_family(t.code, 10)) set_coord(v.location, t.code, 10, num(t));
            else if (t.code == 42) v.bulge = num(t);
            else if (t.code == 40) v.start_width = num(t);
            else if (t.code == 41) v.end_width = num(t);
            else if (t.code == 70) v.flags = integer(t);
        }
        // Face records of a polyface mesh carry no location of their own.
        if ((poly.flags & PolylineData::POLYFACE_MESH) && (v.flags & 128) && !(v.flags & 64)) poly.vertices.pop_back();
        else if (!has_codes(tags, {10, 20})) damaged(INCOMPLETE);
    }
    // The loop ends only when the input runs out, as collect stops nowhere but at a code 0 or the
    // end.
    if (reader_.strict()) throw DxfError("POLYLINE without SEQEND at the end of the file.");
    damaged(CUT_SHORT);
}

// Reads the ATTRIB entities of a block reference up to SEQEND, ending in the same ways as
// read_vertices. It reenters read_entity, so on return tags_ may no longer hold the reference's
// tags; only the layer and text of each attribute are kept.
void EntityParser::read_attribs(InsertData& insert) {
    Tag tag;
    while (reader_.peek(tag) && tag.code == 0) {
        const std::string type = ascii_upper(trim_trailing_blanks(tag.value));
        if (type == "SEQEND") {
            reader_.next(tag);
            std::vector<Tag> tags;
            if (!collect(tags)) damaged(CUT_SHORT);
            return;
        }
        if (type != "ATTRIB") {
            if (reader_.strict())
                throw DxfError("INSERT attributes without SEQEND before line " + std::to_string(tag.line) + ".");
            reader_.note("Closed the attributes of an INSERT that had no SEQEND.");
            return;
        }
        Entity attrib;
        bool paper_space = false;
        // read_entity clears or overwrites these three for the attribute; they are put back after
        // it so that a later message names the INSERT's own line and damage.
        std::string outer_damage = std::move(damage_);
        const std::size_t outer_line = line_;
        const std::size_t outer_start = start_;
        read_entity(attrib, paper_space);
        const std::string attrib_damage = std::move(damage_);
        damage_ = std::move(outer_damage);
        line_ = outer_line;
        start_ = outer_start;
        if (!attrib_damage.empty()) damaged(attrib_damage);  // the attribute's damage is the reference's
        if (auto* d = attrib.get<TextData>()) {
            before_push(insert.attribs, tag.line);
            insert.attribs.push_back({attrib.layer, std::move(*d)});
        }
    }
    if (reader_.strict()) throw DxfError("INSERT attributes without SEQEND at the end of the file.");
    damaged(CUT_SHORT);
}

}  // namespace dxf

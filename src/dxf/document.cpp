/*
 * Holds a drawing in memory: header values, layers, blocks and the model-space entities. Header
 * values and layers sit in lists in the order they were added, each with an index from name to
 * position that must grow in step with its list. Layer and block names are looked up in upper
 * case, header names exactly as given. The add functions for entities all pass through append,
 * which sets type, layer, color and data.
 */
#include "dxf/document.h"

#include <charconv>
#include <cmath>

#include "dxf/error.h"

namespace dxf {
namespace {

struct VersionRow {
    Version version;
    std::string_view name;
    std::string_view acad;
};

// Must stay in ascending order of the AC codes, because version_from_acad keeps the last row that
// fits.
constexpr VersionRow VERSIONS[] = {
    {Version::R12, "R12", "AC1009"},     {Version::R2000, "R2000", "AC1015"}, {Version::R2004, "R2004", "AC1018"},
    {Version::R2007, "R2007", "AC1021"}, {Version::R2010, "R2010", "AC1024"}, {Version::R2013, "R2013", "AC1027"},
    {Version::R2018, "R2018", "AC1032"},
};

// Only the letters a to z are folded; other bytes must match exactly.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char ca = a[i], cb = b[i];
        if (ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 'a' + 'A');
        if (ca != cb) return false;
    }
    return true;
}

}  // namespace

// Bytes outside a to z pass through, so accented letters in UTF-8 keep their case and names that
// differ only there stay distinct.
std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

Version version_from_name(std::string_view name) {
    for (const auto& row : VERSIONS)
        if (same_name(row.name, name)) return row.version;
    throw DxfError("Unsupported DXF version: '" + std::string(name) + "'.");
}

std::string_view acad_version(Version v) {
    for (const auto& row : VERSIONS)
        if (row.version == v) return row.acad;
    // Reached only for a value that has no row in the table.
    return "AC1015";
}

Version version_from_acad(std::string_view acadver) {
    // Picks the newest listed version that is not above the code: AC1016 gives R2000, a code past
    // AC1032 gives R2018, and one below AC1009 gives R12.
    Version found = Version::R12;
    for (const auto& row : VERSIONS)
        if (ascii_upper(acadver) >= row.acad) found = row.version;
    return found;
}

Document Document::new_document(Version version) {
    Document doc;
    doc.version = version;
    // set_header does not touch the version field, so both are set here to agree.
    doc.set_header("$ACADVER", std::string(acad_version(version)));
    doc.set_header("$DWGCODEPAGE", std::string("ANSI_1252"));
    doc.add_layer("0");
    return doc;
}

const HeaderValue* Document::header_value(std::string_view name) const {
    const auto it = header_index_.find(std::string(name));
    return it == header_index_.end() ? nullptr : &header_[it->second].second;
}

void Document::set_header(std::string_view name, HeaderValue value) {
    // The size before the append is the position the new entry will get. A known name keeps its
    // place in the list and only its value changes.
    const auto [it, added] = header_index_.try_emplace(std::string(name), header_.size());
    if (!added) {
        header_[it->second].second = std::move(value);
        return;
    }
    header_.emplace_back(std::string(name), std::move(value));
}

std::optional<std::int64_t> Document::header_integer(std::string_view name) const {
    const HeaderValue* value = header_value(name);
    if (!value) return std::nullopt;
    if (const auto* i = std::get_if<std::int64_t>(value)) return *i;
    if (const auto* d = std::get_if<double>(value)) {
        // A fraction is cut toward zero, 2.9 to 2. The bound lies below the largest 64-bit
        // integer, about 9.22e18, since converting a double out of range is undefined.
        if (std::isfinite(*d) && std::fabs(*d) < 9e18) return static_cast<std::int64_t>(*d);
        return std::nullopt;
    }
    if (const auto* s = std::get_if<std::string>(value)) {
        std::int64_t parsed = 0;
        const char* end = s->data() + s->size();
        auto [ptr, ec] = std::from_chars(s->data(), end, parsed);
        // The whole text must be a number: "12" gives 12, while "12 " and "+12" give nothing.
        if (ec == std::errc() && ptr == end) return parsed;
    }
    return std::nullopt;
}

void Document::set_header_unreadable(std::string_view name) { unreadable_header_.emplace(name); }

bool Document::header_unreadable(std::string_view name) const {
    // A value that was set wins over the mark, whichever came first.
    return !header_value(name) && unreadable_header_.count(std::string(name)) > 0;
}

const Layer* Document::find_layer(std::string_view name) const {
    const auto it = layer_index_.find(ascii_upper(name));
    return it == layer_index_.end() ? nullptr : &layers_[it->second];
}

Layer* Document::find_layer(std::string_view name) {
    return const_cast<Layer*>(static_cast<const Document*>(this)->find_layer(name));
}

Layer& Document::add_layer(std::string_view name) {
    // A second call with the same name in any ASCII case returns the first layer, which keeps its
    // original spelling.
    if (Layer* existing = find_layer(name)) return *existing;
    // Recorded before the layer is appended, while the size still equals its position.
    layer_index_.emplace(ascii_upper(name), layers_.size());
    Layer& layer = layers_.emplace_back();
    layer.name = std::string(name);
    return layer;
}

const Block* Document::find_block(std::string_view name) const {
    auto it = blocks_.find(ascii_upper(name));
    return it == blocks_.end() ? nullptr : &it->second;
}

Block& Document::add_block(std::string_view name, Vec3 base_point) {
    // A repeated name returns the existing block: its name and base point are overwritten, but the
    // entities already in it stay.
    Block& block = blocks_[ascii_upper(name)];
    block.name = std::string(name);
    block.base_point = base_point;
    return block;
}

Entity& Document::append(std::string type, EntityData data, const Attribs& att) {
    Entity& e = modelspace_.emplace_back();
    e.type = std::move(type);
    e.layer = att.layer;
    // Without a color in att, the entity keeps its default.
    if (att.color) e.color = *att.color;
    e.data = std::move(data);
    return e;
}

Entity& Document::add_line(Vec3 start, Vec3 end, const Attribs& att) {
    return append("LINE", LineData{start, end}, att);
}

Entity& Document::add_circle(Vec3 center, double radius, const Attribs& att) {
    return append("CIRCLE", CircleData{center, radius}, att);
}

Entity& Document::add_arc(Vec3 center, double radius, double start_degrees, double end_degrees, const Attribs& att) {
    return append("ARC", ArcData{center, radius, start_degrees, end_degrees}, att);
}

Entity& Document::add_lwpolyline(std::vector<LwVertex> vertices, bool closed, const Attribs& att) {
    LwPolylineData poly;
    poly.vertices = std::move(vertices);
    poly.closed = closed;
    return append("LWPOLYLINE", std::move(poly), att);
}

Entity& Document::add_text(std::string text, Vec3 position, const TextPlacement& placement, const Attribs& att) {
    TextData data;
    data.text = std::move(text);
    data.insert = position;
    // Both points get the position, so the text is anchored there whichever of the two its
    // alignment uses.
    data.align_point = position;
    data.height = placement.height;
    data.rotation = placement.rotation;
    data.halign = placement.halign;
    data.valign = placement.valign;
    return append("TEXT", std::move(data), att);
}

}  // namespace dxf

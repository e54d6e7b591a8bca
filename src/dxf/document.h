#pragma once
// A DXF drawing in memory: header variables, layers, blocks and model-space entities
// in file order. The reader fills it; the writer saves it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "dxf/entities.h"

namespace dxf {

enum class Version { R12, R2000, R2004, R2007, R2010, R2013, R2018 };

// "R12", "R2000", ... -> version; throws DxfError for other names.
Version version_from_name(std::string_view name);
// "$ACADVER" text: "AC1009", "AC1015", ...
std::string_view acad_version(Version v);
// From a "$ACADVER" text; unknown or older versions read as R12, newer as R2018.
Version version_from_acad(std::string_view acadver);

using HeaderValue = std::variant<std::int64_t, double, std::string, Vec3>;

struct Layer {
    std::string name;
    int color = 7;  // ACI; negative when the layer is off
    std::optional<Rgb> true_color;
    int flags = 0;  // 1 frozen, 4 locked
    std::string linetype = "Continuous";
};

struct Block {
    std::string name;
    Vec3 base_point;
    std::vector<Entity> entities;
};

// Layer and colour of an entity the program adds.
struct Attribs {
    std::string layer = "0";
    std::optional<int> color;  // ACI; none: by layer
};

struct TextPlacement {
    double height = 1.0;
    double rotation = 0.0;  // degrees
    int halign = 0;         // 1 centre
    int valign = 0;         // 1 bottom
};

class Document {
public:
    // A new drawing holding only layer "0" and the header variables every file needs.
    static Document new_document(Version version = Version::R2000);

    Version version = Version::R2000;
    // The file defines header variables or blocks after model-space entities, so a
    // reader that took the entities as they came saw them before their definitions.
    bool defined_after_entities = false;

    // Header variables in file order (names with their "$").
    const std::vector<std::pair<std::string, HeaderValue>>& header() const { return header_; }
    const HeaderValue* header_value(std::string_view name) const;
    void set_header(std::string_view name, HeaderValue value);
    // An integer variable; nothing when absent. A float variable is truncated,
    // a text one parsed; a value that is not a number gives nothing.
    std::optional<std::int64_t> header_integer(std::string_view name) const;
    std::int64_t header_int(std::string_view name, std::int64_t fallback = 0) const {
        return header_integer(name).value_or(fallback);
    }
    // Notes a variable the file names with a value that could not be read.
    void set_header_unreadable(std::string_view name);
    // The file names the variable, but gives it no value that could be read.
    bool header_unreadable(std::string_view name) const;
    // Sets "$INSUNITS".
    void set_units(int insunits) { set_header("$INSUNITS", std::int64_t{insunits}); }

    // Layers in table order; names compare without regard to letter case, as in DXF,
    // and are found by an index: a layer found to be changed keeps its name.
    const std::vector<Layer>& layers() const { return layers_; }
    const Layer* find_layer(std::string_view name) const;
    Layer* find_layer(std::string_view name);
    bool has_layer(std::string_view name) const { return find_layer(name) != nullptr; }
    // Adds a layer, or returns the one of that name.
    Layer& add_layer(std::string_view name);

    const Block* find_block(std::string_view name) const;
    Block& add_block(std::string_view name, Vec3 base_point = {});
    const std::map<std::string, Block>& blocks() const { return blocks_; }

    std::vector<Entity>& modelspace() { return modelspace_; }
    const std::vector<Entity>& modelspace() const { return modelspace_; }

    // Model-space builders for the writer; all 2D (z 0).
    Entity& add_line(Vec3 start, Vec3 end, const Attribs& att = {});
    Entity& add_circle(Vec3 center, double radius, const Attribs& att = {});
    Entity& add_arc(Vec3 center, double radius, double start_degrees, double end_degrees, const Attribs& att = {});
    Entity& add_lwpolyline(std::vector<LwVertex> vertices, bool closed, const Attribs& att = {});
    Entity& add_text(std::string text, Vec3 position, const TextPlacement& placement, const Attribs& att = {});

private:
    Entity& append(std::string type, EntityData data, const Attribs& att);

    std::vector<std::pair<std::string, HeaderValue>> header_;
    std::unordered_map<std::string, std::size_t> header_index_;  // name -> variable
    std::unordered_set<std::string> unreadable_header_;
    std::vector<Layer> layers_;
    std::unordered_map<std::string, std::size_t> layer_index_;  // upper-case name -> layer
    std::map<std::string, Block> blocks_;  // keyed by upper-case name
    std::vector<Entity> modelspace_;
};

// Upper-case ASCII letters; other bytes unchanged.
std::string ascii_upper(std::string_view text);

}  // namespace dxf

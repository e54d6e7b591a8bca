/*
 * Resolves a clip-path value to a Clip whose paths are in root pixels. build finds the clipPath
 * element, reuses a clip already made for the same place, or has build_clip make one, which passes
 * each child to add_child. Both of these call build again for the clip-paths they meet, so the
 * work is recursive; building_ holds the chain in progress and made_ the results. Errors travel up
 * through `failure`, which must be empty when build is called, because a non-empty text is taken
 * as a failure.
 */
#include "svg/clip.h"

#include <algorithm>

#include "svg/document.h"
#include "svg/shapes.h"
#include "svg/style_sheet.h"

namespace svg {

namespace {

// Clip paths that name clip paths, this deep, are followed.
constexpr std::size_t MAX_CLIP_DEPTH = 16;

// The id of "url(#id)", quotes allowed; nothing for any other value.
std::optional<std::string_view> url_id(std::string_view value) {
    if (!value.starts_with("url(") || !value.ends_with(')')) return std::nullopt;
    // Five characters go: the four of "url(" and the closing bracket.
    std::string_view inner = trimmed(value.substr(4, value.size() - 5));
    if (inner.size() >= 2 && (inner.front() == '"' || inner.front() == '\'') && inner.back() == inner.front())
        inner = inner.substr(1, inner.size() - 2);
    if (!inner.starts_with('#') || inner.size() < 2) return std::nullopt;
    return inner.substr(1);
}

// The style property wins over the attribute. An unknown word gives nothing, so the caller falls
// back to the inherited rule.
std::optional<bool> even_odd_of(const Node& node) {
    std::optional<std::string_view> rule;
    if (const auto style = node.attr("style")) rule = style_property(*style, "clip-rule");
    if (!rule) rule = node.attr("clip-rule");
    if (!rule) return std::nullopt;
    const std::string_view word = trimmed(*rule);
    if (word == "evenodd") return true;
    if (word == "nonzero") return false;
    return std::nullopt;
}

bool in_box_units(const Node& clip_path) {
    const auto units = clip_path.attr("clipPathUnits");
    return units && trimmed(*units) == "objectBoundingBox";
}

// A missing or malformed transform leaves the coordinates as they are.
Matrix own_transform(const Node& node) {
    if (const auto text = node.attr("transform"))
        if (const auto t = parse_transform(*text)) return *t;
    return Matrix();
}

double length_attr(const Node& node, std::string_view name, const LengthContext& lengths, LengthAxis axis) {
    const auto text = node.attr(name);
    return text ? parse_length(*text, lengths, axis).value_or(0.0) : 0.0;
}

}  // namespace

ClipPtr ClipBuilder::build(std::string_view value, const Place& place, std::string& failure) {
    value = trimmed(value);
    if (value.empty() || value == "none") return nullptr;
    const auto id = url_id(value);
    if (!id) {
        failure = std::string(value.substr(0, 40)) + " (not a reference)";
        return nullptr;
    }
    const std::string name = "#" + std::string(*id);
    const auto found = ids_.find(*id);
    if (!found) {
        failure = name + " (missing)";
        return nullptr;
    }
    const Node& target = nodes_[*found];
    if (target.tag != "clipPath" || target.foreign) {
        failure = name + " (not a clipPath)";
        return nullptr;
    }
    // A clipPath met again while it is still being made would recurse without end.
    if (std::find(building_.begin(), building_.end(), *found) != building_.end()) {
        failure = name + " (circular)";
        return nullptr;
    }
    if (building_.size() >= MAX_CLIP_DEPTH) {
        failure = name + " (nested too deep)";
        return nullptr;
    }
    // The box matters only for a clipPath in box units. Otherwise it is left out of the key, so
    // elements with different boxes but the same map share one clip.
    const std::optional<Box> bbox = in_box_units(target) ? place.bbox : std::nullopt;
    // Nested builds may add entries to made_ before the push_back below; references to the
    // elements of an unordered_map survive that, where an iterator might not.
    std::vector<Made>& made = made_[*found];
    for (const Made& m : made) {
        if (m.ctm == place.ctm && m.bbox == bbox) {
            failure = m.failure;
            return m.clip;
        }
    }
    building_.push_back(*found);
    ClipPtr clip = build_clip(*found, place, failure);
    building_.pop_back();
    // A failure inside a clip that this one names already says which.
    if (!failure.empty() && failure.find(" (") == std::string::npos) failure = name + " (" + failure + ")";
    // Failures are stored too, so a later element at the same place gets the same message without
    // another attempt.
    made.push_back({place.ctm, bbox, clip, failure});
    return clip;
}

ClipPtr ClipBuilder::build_clip(std::size_t clip_path, const Place& place, std::string& failure) {
    const Node& node = nodes_[clip_path];
    Matrix base = place.ctm;
    if (in_box_units(node)) {
        // Units of the element's box: nothing shows of an element without one.
        if (!place.bbox || place.bbox->empty()) return std::make_shared<const Clip>();
        const Box& b = *place.bbox;
        // Maps the unit square onto the box: for a box from (10, 20) to (110, 70), the point (0.5,
        // 0.5) lands on (60, 45).
        base = base * Matrix{b.x1 - b.x0, 0.0, 0.0, b.y1 - b.y0, b.x0, b.y0};
    }
    base = base * own_transform(node);
    auto clip = std::make_shared<Clip>();
    const bool even_odd = even_odd_of(node).value_or(false);
    for (std::size_t child : node.children)
        if (!add_child(child, base, place, even_odd, *clip, failure)) return nullptr;
    // The clipPath's own clip-path works in the space of the element that names it.
    if (const auto own = clip_path_of(node)) {
        // A null clip with an empty `failure` means "none", so nothing is added; any failure gives
        // up the whole clip.
        ClipPtr outer = build(*own, place, failure);
        if (!failure.empty()) return nullptr;
        if (outer) clip->within.push_back(std::move(outer));
    }
    return clip;
}

// Adds the shape of one child to the clip. True also covers children that are skipped and draw
// nothing; false means the clip cannot be applied, with the reason in `failure`.
bool ClipBuilder::add_child(std::size_t child, const Matrix& base, const Place& place, bool inherited_even_odd,
                            Clip& clip, std::string& failure) {
    const Node* node = &nodes_[child];
    if (node->foreign || hidden(*node)) return true;
    if (undrawable_tag(node->tag)) {
        failure = "holds " + node->tag;
        return false;
    }
    Matrix m = base * own_transform(*node);
    bool even_odd = even_odd_of(*node).value_or(inherited_even_odd);
    const Node* user = node;  // the element whose clip-path also applies
    if (node->tag == "use") {
        // A use inside a clip path draws a shape directly.
        const UseRef ref = ids_.follow(*node);
        if (ref.kind != UseRef::Kind::Found) return true;
        m = m * Matrix::translate(length_attr(*node, "x", place.lengths, LengthAxis::X),
                                  length_attr(*node, "y", place.lengths, LengthAxis::Y));
        // From here `node` is the referenced element, so the tests made on the use are repeated
        // for it, while `user` still points to the use.
        node = &nodes_[ref.target];
        if (node->foreign || hidden(*node)) return true;
        if (undrawable_tag(node->tag)) {
            failure = "holds " + node->tag;
            return false;
        }
        m = m * own_transform(*node);
        // The referenced element's own rule comes first, then that of the use, then that of the
        // clipPath.
        even_odd = even_odd_of(*node).value_or(even_odd);
    }
    if (!is_shape_tag(node->tag)) return true;  // groups and the like have no place in a clip path
    const Node& shape_node = *node;
    const auto lookup = [&shape_node](std::string_view name) { return shape_node.attr(name); };
    const Path own = shape_to_path(shape_node.tag, lookup, place.lengths);
    ClipShape shape{own.transformed(m), even_odd, {}};
    // Counts the transformed path, which the clip keeps; this throws once the file's budget is
    // passed.
    budget_.charge(path_bytes(shape.path));
    if (const auto value = clip_path_of(*user)) {
        // The box is measured on the path before `m` is applied, because Place wants it in the
        // space that its map takes to root pixels.
        Box own_box;
        own.add_to(own_box);
        ClipPtr inner = build(*value, Place{m, own_box, place.lengths}, failure);
        if (!failure.empty()) return false;
        if (inner) shape.within.push_back(std::move(inner));
    }
    clip.shapes.push_back(std::move(shape));
    return true;
}

}  // namespace svg

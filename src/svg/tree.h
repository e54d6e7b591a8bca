#pragma once
// The element tree of an SVG file as the drawing walk needs it, and the rules that
// say which elements draw.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "svg/budget.h"
#include "svg/progress_share.h"

class QIODevice;

namespace svg {

// One XML element of the file.
struct Node {
    std::string tag;
    bool foreign = false;                        // from another XML namespace (editor metadata and the like)
    bool hidden_by_sheet = false;                // display none by a rule of the file's style sheets
    std::optional<std::string> sheet_clip_path;  // set by a rule of the file's style sheets
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::size_t> children;
    std::size_t end = 0;  // one past the index of its last descendant

    std::optional<std::string_view> attr(std::string_view name) const {
        for (const auto& [key, value] : attributes)
            if (key == name) return std::string_view(value);
        return std::nullopt;
    }
};

// The elements of the file open for reading in `file`, in document order, each before
// its descendants; index 0 is the <svg> root. The file is read in pieces, never whole.
// Throws SvgError on malformed XML, another root, too many elements, one token longer
// than MAX_TOKEN_BYTES or a tree past `budget`; reports the bytes read to `progress`.
std::vector<Node> read_tree(QIODevice& file, MemoryBudget& budget, const ProgressShare& progress);

// Where a <use> points: nowhere (no href), to an id this file lacks, into another
// file, or to the element at `target`.
struct UseRef {
    enum class Kind { None, Missing, External, Found };
    Kind kind = Kind::None;
    std::size_t target = 0;
};

// The elements of a tree by id (the first element of each id), to follow references.
class IdIndex {
public:
    explicit IdIndex(const std::vector<Node>& nodes);
    UseRef follow(const Node& use) const;
    // The element with this id; nothing when the file has none.
    std::optional<std::size_t> find(std::string_view id) const;

private:
    std::unordered_map<std::string, std::size_t> ids_;
};

// True for each element that a <use> may draw, and so may be drawn more than once:
// the targets of the tree's <use> elements and everything inside them.
std::vector<bool> referenced_elements(const std::vector<Node>& nodes, const IdIndex& ids);

// True when the element at `inner` is the one at `outer` or lies inside it.
inline bool within(const std::vector<Node>& nodes, std::size_t inner, std::size_t outer) {
    return outer <= inner && inner < nodes[outer].end;
}

std::string_view trimmed(std::string_view s);

[[noreturn]] void throw_nested_too_deep();

// Hidden through display="none" or a display:none style.
bool hidden(const Node& node);

// The element's clip-path value (its style, then the style sheets, then its
// attribute); nothing when none is set.
std::optional<std::string_view> clip_path_of(const Node& node);

// Drawn where it stands in the tree: an SVG element that is not hidden and not a
// definition (defs, symbol, clipPath...) drawn only when referenced, or never.
bool drawn_here(const Node& node);

// What a <use> may draw: an SVG element that is not hidden, definitions included.
bool drawable_target(const Node& node);

// Targets of a <use> that open a viewport of their own for their children.
bool viewport_target(const Node& node);

// The one child of a <switch> that is drawn: the first whose needs are met.
std::optional<std::size_t> switch_choice(const std::vector<Node>& nodes, const Node& node);

// Elements that draw something this reading cannot turn into paths (text, pictures).
bool undrawable_tag(std::string_view tag);

// Groups whose children are drawn in place.
bool container_tag(std::string_view tag);

}  // namespace svg

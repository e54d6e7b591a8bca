#pragma once
// Clip paths: what a clip-path leaves visible of the element that names it, as
// paths in root user pixels, for the reader of the geometry to intersect with.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "svg/attributes.h"
#include "svg/budget.h"
#include "svg/geometry.h"
#include "svg/tree.h"

namespace svg {

struct Clip;
using ClipPtr = std::shared_ptr<const Clip>;

// One shape of a clip path: the area its path fills under its clip rule (nonzero,
// or even-odd), within its own clips.
struct ClipShape {
    Path path;
    bool even_odd = false;
    std::vector<ClipPtr> within;
};

// The visible area: the union of the shapes, within the clips of the clipPath itself.
// No shape at all leaves nothing visible.
struct Clip {
    std::vector<ClipShape> shapes;
    std::vector<ClipPtr> within;
};

// The clips of one file, made where elements name them.
class ClipBuilder {
public:
    ClipBuilder(const std::vector<Node>& nodes, const IdIndex& ids, MemoryBudget& budget)
        : nodes_(nodes), ids_(ids), budget_(budget) {}

    // Where an element names a clip-path: the map of its user space to root pixels,
    // its bounding box in that space (nothing for no geometry) and its lengths.
    struct Place {
        Matrix ctm;
        std::optional<Box> bbox;
        LengthContext lengths;
    };

    // The clip `value` names ("url(#id)") for an element at `place`: null for
    // "none". When it cannot be applied, null and `failure` says what it is and
    // why, e.g. "#c9 (missing)", "#c2 (holds text)", "inset(5px) (not a reference)".
    // Elements that name one clip path from the same place share one clip.
    ClipPtr build(std::string_view value, const Place& place, std::string& failure);

private:
    // A clip path made for one place: its map, and its box when it is in box units.
    struct Made {
        Matrix ctm;
        std::optional<Box> bbox;
        ClipPtr clip;
        std::string failure;
    };

    ClipPtr build_clip(std::size_t clip_path, const Place& place, std::string& failure);
    bool add_child(std::size_t child, const Matrix& base, const Place& place, bool inherited_even_odd, Clip& clip,
                   std::string& failure);

    const std::vector<Node>& nodes_;
    const IdIndex& ids_;
    MemoryBudget& budget_;
    std::vector<std::size_t> building_;  // clipPath elements being made, outermost first
    std::unordered_map<std::size_t, std::vector<Made>> made_;  // by clipPath element
};

}  // namespace svg

/*
 * Turns SVG text or a file into a Document by reading a node tree, counting what it would draw,
 * and then walking it recursively. The size checks in parse_bytes and parse_file come first;
 * parse_device then owns the nodes and the memory budget for as long as Walker refers to them. In
 * the walk, transform, viewport and nesting travel down in a WalkState that is copied where a
 * level changes it, while the document, the totals and the chain of open <use> targets are shared
 * members. An element is recorded before its content and clipped after it, so parents precede
 * children in the result.
 */
#include "svg/document.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QBuffer>
#include <QFile>

#include "svg/attributes.h"
#include "svg/expansion.h"
#include "svg/shapes.h"
#include "svg/tree.h"

namespace svg {

namespace {

// Elements drawn between two progress reports.
constexpr std::size_t REPORT_EVERY = 1024;

[[noreturn]] void throw_too_many_elements() {
    throw SvgError("SVG file expands to more than " + std::to_string(MAX_ELEMENTS) + " elements.");
}

[[noreturn]] void throw_too_many_segments() {
    throw SvgError("SVG file has more than " + std::to_string(MAX_TOTAL_SEGMENTS) + " path segments.");
}

// What an element hands down to its content. `ctm` maps local coordinates to root user pixels, and
// `lengths` holds the viewport that percentages refer to. Changes are made on a copy, so they end
// with the element and never reach its siblings.
struct WalkState {
    Matrix ctm;
    LengthContext lengths;
    int nesting = 0;
};

// Good for one run: run() moves the document out, and shape() gives away stored paths as it goes.
class Walker {
public:
    // Nodes and budget are held by reference and must outlive the walker.
    Walker(const std::vector<Node>& nodes, double ppi, MemoryBudget& budget, const ProgressShare& progress)
        : nodes_(nodes), ppi_(ppi), ids_(nodes), referenced_(referenced_elements(nodes, ids_)), budget_(budget),
          clips_(nodes, ids_, budget), progress_(progress) {}

    Document run() {
        // The whole drawing is counted before any of it is made.
        expected_ = count_expansion(nodes_, ids_, own_paths_, budget_, progress_);
        // The counts saturate instead of wrapping, so even a fan-out past 64 bits still compares
        // above the limit.
        if (expected_.elements > MAX_ELEMENTS) throw_too_many_elements();
        if (expected_.segments > MAX_TOTAL_SEGMENTS) throw_too_many_segments();
        // The product cannot overflow, because the element count has just been held to
        // MAX_ELEMENTS.
        budget_.check_room(expected_.elements * sizeof(Element));

        const Node& root = nodes_.front();
        // The zero viewport is never used for a percentage: `size` returns before parsing one.
        LengthContext bare{ppi_, 0.0, 0.0};
        const auto vb = root.attr("viewBox") ? parse_view_box(*root.attr("viewBox")) : std::nullopt;
        auto size = [&](std::string_view name, double vb_size, LengthAxis axis) {
            const auto text = root.attr(name);
            // A percentage has no outer viewport to refer to: the viewBox size stands in.
            if (!text || trimmed(*text).ends_with('%')) return vb ? vb_size : 0.0;
            return parse_length(*text, bare, axis).value_or(vb ? vb_size : 0.0);
        };
        doc_.width = size("width", vb ? vb->w : 0.0, LengthAxis::X);
        doc_.height = size("height", vb ? vb->h : 0.0, LengthAxis::Y);
        // Percentages refer to the root's size unless a viewBox replaces it below.
        WalkState state;
        state.lengths = {ppi_, doc_.width, doc_.height};
        if (const auto t = root.attr("transform") ? parse_transform(*root.attr("transform")) : std::nullopt)
            state.ctm = *t;
        if (vb) {
            // A parsed size that is not above 0 gives way to the viewBox's here, while the
            // document keeps the parsed value.
            const double w = doc_.width > 0.0 ? doc_.width : vb->w;
            const double h = doc_.height > 0.0 ? doc_.height : vb->h;
            state.ctm = state.ctm * view_box_transform(*vb, w, h, root.attr("preserveAspectRatio").value_or(""));
            // Content is measured in viewBox units from here on. With viewBox "0 0 200 100" shown
            // at 400 by 200, a width of 50% is 100 units, which `ctm` then doubles to 200 pixels.
            state.lengths.viewport_w = vb->w;
            state.lengths.viewport_h = vb->h;
        }
        // The root does not go through walk(), since its transform and viewBox are already in
        // `state`. It becomes element 0, so the clip below starts at 0 and covers the whole
        // drawing.
        record(root, {});
        walk_children(root, state);
        clip_drawn(root, state, 0);
        // Closes the progress share, also for drawings too small to reach a report in record().
        progress_.step(1, 1);
        return std::move(doc_);
    }

private:
    void walk_children(const Node& node, const WalkState& state) {
        for (std::size_t child : node.children) walk(child, state);
    }

    // The count made beforehand bounds the walk; these checks stand behind it.
    void record(const Node& node, Path path) {
        // Checked before the element is stored, so the list never grows past the limit.
        if (++emitted_ > MAX_ELEMENTS) throw_too_many_elements();
        for (const Subpath& sp : path.subpaths) segments_ += sp.segments.size();
        if (segments_ > MAX_TOTAL_SEGMENTS) throw_too_many_segments();
        if (emitted_ % REPORT_EVERY == 0) progress_.step(emitted_, expected_.elements);
        doc_.elements.push_back({node.tag, std::string(node.attr("id").value_or("")), std::move(path), {}});
        // Covers the element and its id text. The path's memory is charged by charged() or by the
        // count, so adding it here would count it twice.
        budget_.charge(sizeof(Element) + doc_.elements.back().id.size());
    }

    void walk(std::size_t index, WalkState state) {
        const Node& node = nodes_[index];
        if (!drawn_here(node)) return;
        // Levels entered through a <use> carry on the same count, which bounds the recursion:
        // level 512 passes and level 513 throws.
        if (++state.nesting > MAX_NESTING) throw_nested_too_deep();
        // The element's own transform goes on the right, so it acts on a point before the outer
        // ones do. One that yields no matrix leaves `ctm` as it was.
        if (const auto text = node.attr("transform"))
            if (const auto t = parse_transform(*text)) state.ctm = state.ctm * *t;
        // Elements are only ever appended, so those from this index to the end after draw() are
        // exactly this element and its content.
        const std::size_t first = doc_.elements.size();
        draw(index, state);
        clip_drawn(node, state, first);
    }

    // What the element's clip-path leaves visible applies to everything it drew,
    // from `first` on; one that cannot be applied is counted and leaves it whole.
    void clip_drawn(const Node& node, const WalkState& state, std::size_t first) {
        const auto value = clip_path_of(node);
        if (!value || first == doc_.elements.size()) return;
        ClipBuilder::Place place{state.ctm, std::nullopt, state.lengths};
        // Stored paths are in root pixels, so the inverse brings them back to this element's user
        // space before they are measured. Under a scale of 2, a 10 wide rect is stored 20 wide and
        // measures 10 again. When `ctm` has no inverse, the box stays unset.
        if (const auto to_user = state.ctm.inverse()) {
            Box box;
            for (std::size_t i = first; i < doc_.elements.size(); ++i) doc_.elements[i].path.add_to(box, *to_user);
            place.bbox = box;
        }
        std::string failure;
        ClipPtr clip = clips_.build(*value, place, failure);
        if (!failure.empty()) ++doc_.unclipped[failure];
        if (!clip) return;
        // Content was clipped during its own walk, so a shape's list runs from its own clip
        // outwards to those of the groups around it.
        for (std::size_t i = first; i < doc_.elements.size(); ++i) doc_.elements[i].clips.push_back(clip);
    }

    // Records the element, then draws what its tag calls for. A tag that matches no branch is
    // still recorded, with an empty path and without its children.
    void draw(std::size_t index, const WalkState& state) {
        const Node& node = nodes_[index];
        if (is_shape_tag(node.tag)) {
            record(node, shape(index, state));
            return;
        }
        record(node, {});
        if (undrawable_tag(node.tag)) {
            ++doc_.skipped[node.tag];
        } else if (node.tag == "svg") {
            // Position and size are resolved against the outer viewport, which `state` still holds
            // here.
            enter_viewport(node, state, len_of(node, "x", state, LengthAxis::X),
                           len_of(node, "y", state, LengthAxis::Y), node.attr("width"), node.attr("height"));
        } else if (node.tag == "use") {
            expand_use(index, state);
        } else if (node.tag == "switch") {
            if (const auto alt = switch_choice(nodes_, node)) walk(*alt, state);
        } else if (container_tag(node.tag)) {
            walk_children(node, state);
        }
    }

    // The shape where it is drawn. Path data and point lists were read by the count;
    // an element no <use> refers to is drawn once, so its path moves into the drawing.
    // Copies count against the budget; a moved path was counted when it was read.
    Path shape(std::size_t index, const WalkState& state) {
        if (std::optional<Path>& own = own_paths_[index]) {
            // Another <use> may need this path again, so the slot keeps it and a transformed copy
            // is returned.
            if (referenced_[index]) return charged(own->transformed(state.ctm));
            Path path = std::move(*own).transformed(state.ctm);
            // A moved-from optional still holds a value, so without the reset a second call would
            // draw an emptied path instead of building it again.
            own.reset();
            return path;
        }
        const Node& node = nodes_[index];
        const auto lookup = [&node](std::string_view name) { return node.attr(name); };
        // These shapes may have lengths in percent, so they are built only here, where the
        // viewport is known.
        return charged(shape_to_path(node.tag, lookup, state.lengths).transformed(state.ctm));
    }

    Path charged(Path path) {
        budget_.charge(path_bytes(path));
        return path;
    }

    // A new viewport with its top left at (x, y): a nested svg, or a symbol or svg
    // drawn by a use. A missing or malformed size is the whole outer viewport.
    void enter_viewport(const Node& content, WalkState state, double x, double y, std::optional<std::string_view> width,
                        std::optional<std::string_view> height) {
        const auto size = [&](std::optional<std::string_view> text, LengthAxis axis, double whole) {
            return text ? parse_length(*text, state.lengths, axis).value_or(whole) : whole;
        };
        // Both sizes are taken before `state.lengths` changes below, because they refer to the
        // outer viewport.
        const double w = size(width, LengthAxis::X, state.lengths.viewport_w);
        const double h = size(height, LengthAxis::Y, state.lengths.viewport_h);
        // Written as a negation so that NaN is turned away too. The content is then not drawn.
        if (!(w > 0.0) || !(h > 0.0)) return;
        // The shift is multiplied in before the viewBox map, so points are scaled first and moved
        // second. With x = 10, y = 0 and a viewBox scale of 2, the point (5, 5) goes to (10, 10)
        // and then to (20, 10).
        state.ctm = state.ctm * Matrix::translate(x, y);
        const auto vb = content.attr("viewBox") ? parse_view_box(*content.attr("viewBox")) : std::nullopt;
        if (vb) {
            state.ctm = state.ctm * view_box_transform(*vb, w, h, content.attr("preserveAspectRatio").value_or(""));
            state.lengths.viewport_w = vb->w;
            state.lengths.viewport_h = vb->h;
        } else {
            state.lengths.viewport_w = w;
            state.lengths.viewport_h = h;
        }
        walk_children(content, state);
    }

    // A reference that draws its own ancestor, or a target it is already drawing, is
    // circular: it draws nothing, as does one nested too deep or into another file.
    bool followable(std::size_t use, const UseRef& ref) {
        // These draw nothing and are not counted as skipped, unlike the references refused below.
        if (ref.kind == UseRef::Kind::None || ref.kind == UseRef::Kind::Missing) return false;
        // The tree test catches a target that contains the <use>; the chain catches loops through
        // other elements. With A and B open, a <use> inside B that names A is refused.
        const bool circular =
            ref.kind == UseRef::Kind::Found &&
            (within(nodes_, use, ref.target) || std::find(chain_.begin(), chain_.end(), ref.target) != chain_.end());
        const bool too_deep = chain_.size() >= static_cast<std::size_t>(MAX_USE_DEPTH);
        if (ref.kind == UseRef::Kind::External || circular || too_deep) {
            ++doc_.skipped["use"];
            return false;
        }
        return drawable_target(nodes_[ref.target]);
    }

    void expand_use(std::size_t index, WalkState state) {
        const Node& use = nodes_[index];
        const UseRef ref = ids_.follow(use);
        if (!followable(index, ref)) return;
        const Node& target = nodes_[ref.target];
        // walk() has already applied the transform of the <use>, so its x and y shift the target
        // inside that transform.
        state.ctm = state.ctm *
                    Matrix::translate(len_of(use, "x", state, LengthAxis::X), len_of(use, "y", state, LengthAxis::Y));
        // The target stays on the chain exactly while its content is drawn; followable() relies on
        // this for both the loop and the depth test.
        chain_.push_back(ref.target);
        if (!viewport_target(target)) {
            walk(ref.target, state);
        } else {
            // A symbol or svg bypasses walk(), so its transform is applied here. Only an svg is
            // recorded as an element of its own.
            if (const auto text = target.attr("transform"))
                if (const auto t = parse_transform(*text)) state.ctm = state.ctm * *t;
            if (target.tag == "svg") record(target, {});
            // The use's width and height, when given, replace those of the target.
            enter_viewport(target, state, len_of(target, "x", state, LengthAxis::X),
                           len_of(target, "y", state, LengthAxis::Y),
                           use.attr("width") ? use.attr("width") : target.attr("width"),
                           use.attr("height") ? use.attr("height") : target.attr("height"));
        }
        chain_.pop_back();
    }

    // A missing or malformed length counts as 0.
    static double len_of(const Node& node, std::string_view name, const WalkState& state, LengthAxis axis) {
        const auto text = node.attr(name);
        return text ? parse_length(*text, state.lengths, axis).value_or(0.0) : 0.0;
    }

    const std::vector<Node>& nodes_;
    double ppi_;
    // Must stay declared before `referenced_` and `clips_`: members are initialised in declaration
    // order, and both are built from it.
    IdIndex ids_;
    std::vector<bool> referenced_;
    MemoryBudget& budget_;
    ClipBuilder clips_;
    ProgressShare progress_;
    // One slot per node, filled by the count and used up by shape().
    std::vector<std::optional<Path>> own_paths_;
    Expansion expected_;
    std::vector<std::size_t> chain_;  // targets of the <use> elements being drawn, outermost first
    Document doc_;
    // Running totals that record() holds against the limits.
    std::size_t emitted_ = 0;
    std::size_t segments_ = 0;
};

// Reading the XML takes this part of the parse's progress; counting and drawing the rest.
constexpr double XML_SHARE = 0.6;

Document parse_device(QIODevice& file, double ppi, const ProgressShare& progress, std::uint64_t memory_budget) {
    // The negated test refuses NaN as well as zero and negative values.
    if (!(ppi > 0.0)) throw SvgError("Pixels per inch must be above 0.");
    MemoryBudget budget(memory_budget);
    const std::vector<Node> nodes = read_tree(file, budget, progress.part(0.0, XML_SHARE));
    return Walker(nodes, ppi, budget, progress.part(XML_SHARE, 1.0)).run();
}

}  // namespace

bool Element::is_shape() const { return is_shape_tag(tag); }

void throw_file_too_large() {
    // The shift by 20 turns bytes into units of 1024 * 1024, so the message says 256.
    throw SvgError("SVG file is larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MB.");
}

Document parse_bytes(std::string_view bytes, double ppi, const ProgressShare& progress, std::uint64_t memory_budget) {
    // fromRawData does not copy, so `bytes` must stay valid until the parse returns.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    if (buffer.size() > MAX_FILE_BYTES) throw_file_too_large();
    return parse_device(buffer, ppi, progress, memory_budget);
}

Document parse_file(const QString& path, double ppi, const ProgressShare& progress, std::uint64_t memory_budget) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SvgError("Cannot open SVG file " + path.toStdString() + ": " + file.errorString().toStdString());
    if (file.size() > MAX_FILE_BYTES) throw_file_too_large();
    return parse_device(file, ppi, progress, memory_budget);
}

}  // namespace svg

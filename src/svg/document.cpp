#include "svg/document.h"

#include <optional>
#include <unordered_map>
#include <utility>

#include <QFile>
#include <QXmlStreamReader>

#include "svg/attributes.h"
#include "svg/number_scan.h"
#include "svg/shapes.h"

namespace svg {

namespace {

const QString SVG_NS = QStringLiteral("http://www.w3.org/2000/svg");
const QString XLINK_NS = QStringLiteral("http://www.w3.org/1999/xlink");

// One XML element of the file, kept until the drawing walk is done.
struct Node {
    std::string tag;
    bool foreign = false;  // from another XML namespace (editor metadata and the like)
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::size_t> children;

    std::optional<std::string_view> attr(std::string_view name) const
    {
        for (const auto& [key, value] : attributes)
            if (key == name) return std::string_view(value);
        return std::nullopt;
    }
};

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && is_svg_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_svg_space(s.back())) s.remove_suffix(1);
    return s;
}

// The value of one property in a style attribute ("fill:none; display : none").
std::optional<std::string_view> style_property(std::string_view style, std::string_view name)
{
    std::optional<std::string_view> found;
    while (!style.empty()) {
        const std::size_t semi = style.find(';');
        const std::string_view decl = style.substr(0, semi);
        style = semi == std::string_view::npos ? std::string_view{} : style.substr(semi + 1);
        const std::size_t colon = decl.find(':');
        if (colon == std::string_view::npos) continue;
        if (trimmed(decl.substr(0, colon)) != name) continue;
        std::string_view value = trimmed(decl.substr(colon + 1));
        if (const std::size_t bang = value.find('!'); bang != std::string_view::npos) value = trimmed(value.substr(0, bang));
        found = value;  // the last declaration wins
    }
    return found;
}

bool hidden(const Node& node)
{
    if (const auto style = node.attr("style"))
        if (const auto display = style_property(*style, "display")) return *display == "none";
    const auto display = node.attr("display");
    return display && trimmed(*display) == "none";
}

// Elements whose contents are drawn only when referenced, or not at all.
bool skipped_tag(std::string_view tag)
{
    static constexpr std::string_view SKIPPED[] = {
        "defs",   "symbol",        "clipPath", "mask",  "marker", "pattern", "linearGradient", "radialGradient",
        "filter", "foreignObject", "style",    "script", "title", "desc",    "metadata"};
    for (std::string_view s : SKIPPED)
        if (tag == s) return true;
    return false;
}

bool container_tag(std::string_view tag) { return tag == "g" || tag == "a"; }

std::vector<Node> read_tree(std::string_view bytes)
{
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Only entities declared inside the file exist here (nothing external is fetched);
    // their expansion is capped so a small file cannot grow into a huge one.
    xml.setEntityExpansionLimit(65536);
    std::vector<Node> nodes;
    std::vector<std::size_t> open;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (nodes.size() >= MAX_ELEMENTS)
                throw SvgError("SVG file has more than " + std::to_string(MAX_ELEMENTS) + " elements.");
            if (open.size() >= static_cast<std::size_t>(MAX_NESTING))
                throw SvgError("SVG elements are nested more than " + std::to_string(MAX_NESTING) + " levels deep.");
            Node node;
            const QStringView ns = xml.namespaceUri();
            node.foreign = !(ns.isEmpty() || ns == SVG_NS);
            node.tag = xml.name().toString().toStdString();
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                const QStringView ans = a.namespaceUri();
                if (!ans.isEmpty() && ans != XLINK_NS) continue;
                node.attributes.emplace_back(a.name().toString().toStdString(), a.value().toString().toStdString());
            }
            const std::size_t index = nodes.size();
            if (!open.empty()) nodes[open.back()].children.push_back(index);
            nodes.push_back(std::move(node));
            open.push_back(index);
        } else if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
        }
    }
    if (xml.hasError())
        throw SvgError("Bad SVG file: " + xml.errorString().toStdString() + " (line " +
                       std::to_string(xml.lineNumber()) + ").");
    if (nodes.empty()) throw SvgError("Bad SVG file: it holds no elements.");
    if (nodes.front().tag != "svg" || nodes.front().foreign)
        throw SvgError("Not an SVG file: the root element is <" + nodes.front().tag + ">.");
    return nodes;
}

struct WalkState {
    Matrix ctm;
    LengthContext lengths;
    int use_depth = 0;
    int nesting = 0;
};

class Walker {
public:
    Walker(const std::vector<Node>& nodes, double ppi) : nodes_(nodes), ppi_(ppi)
    {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (const auto id = nodes[i].attr("id")) ids_.try_emplace(std::string(*id), i);
    }

    Document run()
    {
        const Node& root = nodes_.front();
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
        WalkState state;
        state.lengths = {ppi_, doc_.width, doc_.height};
        if (const auto t = root.attr("transform") ? parse_transform(*root.attr("transform")) : std::nullopt)
            state.ctm = *t;
        if (vb) {
            const double w = doc_.width > 0.0 ? doc_.width : vb->w;
            const double h = doc_.height > 0.0 ? doc_.height : vb->h;
            state.ctm = state.ctm * view_box_transform(*vb, w, h, root.attr("preserveAspectRatio").value_or(""));
            state.lengths.viewport_w = vb->w;
            state.lengths.viewport_h = vb->h;
        }
        record(root, {});
        walk_children(root, state);
        return std::move(doc_);
    }

private:
    void walk_children(const Node& node, const WalkState& state)
    {
        for (std::size_t child : node.children) walk(nodes_[child], state);
    }

    void record(const Node& node, Path path)
    {
        if (++emitted_ > MAX_ELEMENTS)
            throw SvgError("SVG file expands to more than " + std::to_string(MAX_ELEMENTS) + " elements.");
        for (const Subpath& sp : path.subpaths) segments_ += sp.segments.size();
        if (segments_ > MAX_TOTAL_SEGMENTS)
            throw SvgError("SVG file has more than " + std::to_string(MAX_TOTAL_SEGMENTS) + " path segments.");
        doc_.elements.push_back({node.tag, std::string(node.attr("id").value_or("")), std::move(path)});
    }

    void walk(const Node& node, WalkState state)
    {
        if (node.foreign || skipped_tag(node.tag) || hidden(node)) return;
        if (++state.nesting > MAX_NESTING)
            throw SvgError("SVG elements are nested more than " + std::to_string(MAX_NESTING) + " levels deep.");
        if (const auto text = node.attr("transform"))
            if (const auto t = parse_transform(*text)) state.ctm = state.ctm * *t;

        if (is_shape_tag(node.tag)) {
            const auto lookup = [&node](std::string_view name) { return node.attr(name); };
            record(node, shape_to_path(node.tag, lookup, state.lengths).transformed(state.ctm));
        } else if (node.tag == "svg") {
            record(node, {});
            enter_viewport(node, state, len_of(node, "x", state, LengthAxis::X), len_of(node, "y", state, LengthAxis::Y),
                           node.attr("width"), node.attr("height"));
        } else if (node.tag == "use") {
            record(node, {});
            expand_use(node, state);
        } else if (node.tag == "switch") {
            // Only the first alternative is drawn; those that need extensions we lack are passed over.
            record(node, {});
            for (std::size_t child : node.children) {
                const Node& alt = nodes_[child];
                if (alt.foreign || alt.tag == "foreignObject" || alt.attr("requiredExtensions")) continue;
                walk(alt, state);
                break;
            }
        } else {
            record(node, {});
            if (container_tag(node.tag)) walk_children(node, state);
        }
    }

    // A new viewport with its top left at (x, y): a nested svg, or a symbol or svg
    // drawn by a use. A missing or malformed size is the whole outer viewport.
    void enter_viewport(const Node& content, WalkState state, double x, double y,
                        std::optional<std::string_view> width, std::optional<std::string_view> height)
    {
        const auto size = [&](std::optional<std::string_view> text, LengthAxis axis, double whole) {
            return text ? parse_length(*text, state.lengths, axis).value_or(whole) : whole;
        };
        const double w = size(width, LengthAxis::X, state.lengths.viewport_w);
        const double h = size(height, LengthAxis::Y, state.lengths.viewport_h);
        if (!(w > 0.0) || !(h > 0.0)) return;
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

    void expand_use(const Node& use, WalkState state)
    {
        auto href = use.attr("href");
        if (!href) return;
        const std::string_view ref = trimmed(*href);
        if (!ref.starts_with('#')) return;  // only references inside this file
        const auto found = ids_.find(std::string(ref.substr(1)));
        if (found == ids_.end()) return;
        // The depth guard also ends a use that refers to its own ancestor.
        if (++state.use_depth > MAX_USE_DEPTH) return;
        const Node& target = nodes_[found->second];
        if (target.foreign || hidden(target)) return;
        state.ctm = state.ctm * Matrix::translate(len_of(use, "x", state, LengthAxis::X),
                                                  len_of(use, "y", state, LengthAxis::Y));
        if (target.tag != "symbol" && target.tag != "svg") {
            walk(target, state);
            return;
        }
        if (const auto text = target.attr("transform"))
            if (const auto t = parse_transform(*text)) state.ctm = state.ctm * *t;
        if (target.tag == "svg") record(target, {});
        // The use's width and height, when given, replace those of the target.
        enter_viewport(target, state, len_of(target, "x", state, LengthAxis::X),
                       len_of(target, "y", state, LengthAxis::Y),
                       use.attr("width") ? use.attr("width") : target.attr("width"),
                       use.attr("height") ? use.attr("height") : target.attr("height"));
    }

    static double len_of(const Node& node, std::string_view name, const WalkState& state, LengthAxis axis)
    {
        const auto text = node.attr(name);
        return text ? parse_length(*text, state.lengths, axis).value_or(0.0) : 0.0;
    }

    const std::vector<Node>& nodes_;
    double ppi_;
    std::unordered_map<std::string, std::size_t> ids_;
    Document doc_;
    std::size_t emitted_ = 0;
    std::size_t segments_ = 0;
};

}  // namespace

bool Element::is_shape() const { return is_shape_tag(tag); }

Document parse_bytes(std::string_view bytes, double ppi)
{
    if (!(ppi > 0.0)) throw SvgError("Pixels per inch must be above 0.");
    const std::vector<Node> nodes = read_tree(bytes);
    return Walker(nodes, ppi).run();
}

Document parse_file(const QString& path, double ppi)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SvgError("Cannot open SVG file " + path.toStdString() + ": " + file.errorString().toStdString());
    if (file.size() > MAX_FILE_BYTES)
        throw SvgError("SVG file " + path.toStdString() + " is larger than " + std::to_string(MAX_FILE_BYTES >> 20) +
                       " MB.");
    const QByteArray bytes = file.read(MAX_FILE_BYTES + 1);
    if (bytes.size() > MAX_FILE_BYTES)
        throw SvgError("SVG file " + path.toStdString() + " is larger than " + std::to_string(MAX_FILE_BYTES >> 20) +
                       " MB.");
    return parse_bytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), ppi);
}

}  // namespace svg

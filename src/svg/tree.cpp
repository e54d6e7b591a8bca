/*
 * Turns an SVG stream into a flat vector of nodes in document order and answers questions about
 * it. While reading, a stack of open element indices links children to parents and sets where a
 * subtree ends, and limits on token size, file size, element count, nesting and memory stop
 * oversized input. Style sheet text is gathered on the way and applied once the tree is complete.
 * The id index and the reference marks are then built from the finished vector; they deal in
 * indices, so they fit only that vector in that order. The predicates at the end look at a node
 * alone, not at its ancestors.
 */
#include "svg/tree.h"

#include <algorithm>

#include <QXmlStreamReader>

#include "svg/document.h"
#include "svg/number_scan.h"
#include "svg/style_sheet.h"

namespace svg {

namespace {

// Elements whose contents are drawn only when referenced, or not at all.
bool skipped_tag(std::string_view tag) {
    // Compared with exact case, as XML names are: "clipPath" matches, "clippath" does not.
    static constexpr std::string_view SKIPPED[] = {"defs",    "symbol",         "clipPath",       "mask",    "marker",
                                                   "pattern", "linearGradient", "radialGradient", "filter",  "style",
                                                   "script",  "title",          "desc",           "metadata"};
    for (std::string_view s : SKIPPED)
        if (tag == s) return true;
    return false;
}

const QString SVG_NS = QStringLiteral("http://www.w3.org/2000/svg");
const QString XLINK_NS = QStringLiteral("http://www.w3.org/1999/xlink");

// Elements read between two progress reports.
constexpr std::size_t REPORT_EVERY = 1024;

// Hands the file to the XML reader in the pieces it asks for, and ends the file
// early once one token (a start tag with its attributes, a text, a comment) runs past
// MAX_TOKEN_BYTES: the reader holds a token whole, in UTF-16, before handing it on.
class TokenLimitedSource : public QIODevice {
public:
    // Keeps a reference, so the file must outlive this object. Unbuffered, so QIODevice adds no
    // read-ahead of its own to what is counted here.
    explicit TokenLimitedSource(QIODevice& file) : file_(file) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    void token_read() { since_token_ = 0; }
    bool overran() const { return overran_; }
    bool past_file_limit() const { return past_file_limit_; }
    qint64 bytes_read() const { return bytes_read_; }
    // Random access would make Qt rely on size() and positions, which this class does not provide.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max) override {
        if (since_token_ >= MAX_TOKEN_BYTES) {
            overran_ = true;
            return -1;
        }
        // A file that grows while it is read ends at the limit.
        if (bytes_read_ > MAX_FILE_BYTES) {
            past_file_limit_ = true;
            return -1;
        }
        // The cap keeps since_token_ from passing MAX_TOKEN_BYTES, and the check above has ruled
        // out a cap of zero, which would look like a read with no data.
        const qint64 got = file_.read(data, std::min(max, MAX_TOKEN_BYTES - since_token_));
        if (got > 0) {
            since_token_ += got;
            bytes_read_ += got;
        }
        return got;
    }
    // QIODevice declares this pure virtual, so it has to exist; writing is refused.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& file_;
    qint64 since_token_ = 0;
    qint64 bytes_read_ = 0;
    bool overran_ = false;
    bool past_file_limit_ = false;
};

// What a node keeps, for the memory budget.
std::uint64_t node_bytes(const Node& node) {
    // The extra std::size_t pays for the node's index in its parent's list of children.
    std::uint64_t bytes = sizeof(Node) + sizeof(std::size_t) + node.tag.size();
    for (const auto& [key, value] : node.attributes)
        bytes += sizeof(std::pair<std::string, std::string>) + key.size() + value.size();
    return bytes;
}

std::string utf8(QStringView text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

Node read_node(const QXmlStreamReader& xml) {
    Node node;
    const QStringView ns = xml.namespaceUri();
    // Files that declare no namespace are read as SVG too.
    node.foreign = !(ns.isEmpty() || ns == SVG_NS);
    node.tag = utf8(xml.name());
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        const QStringView ans = a.namespaceUri();
        // Plain and xlink attributes are both stored by local name, so "xlink:href" is found as
        // "href"; attributes of other namespaces are dropped.
        if (!ans.isEmpty() && ans != XLINK_NS) continue;
        node.attributes.emplace_back(utf8(a.name()), utf8(a.value()));
    }
    return node;
}

// Marks the elements that a rule of the file's style sheets hides or clips.
void apply_style_sheets(std::vector<Node>& nodes, const std::vector<std::pair<std::size_t, std::string>>& sheets) {
    StyleRules rules;
    // Sheets go in by document order, which decides between rules of equal specificity.
    for (const auto& [element, text] : sheets) rules.add_sheet(text);
    if (rules.empty()) return;
    for (Node& node : nodes) {
        if (node.foreign) continue;
        const std::string_view id = node.attr("id").value_or("");
        const std::string_view classes = node.attr("class").value_or("");
        node.hidden_by_sheet = rules.hides(node.tag, id, classes);
        node.sheet_clip_path = rules.clip_path(node.tag, id, classes);
    }
}

}  // namespace

std::vector<Node> read_tree(QIODevice& file, MemoryBudget& budget, const ProgressShare& progress) {
    TokenLimitedSource source(file);
    const qint64 size = file.size();
    QXmlStreamReader xml(&source);
    // Only entities declared inside the file exist here (nothing external is fetched);
    // their expansion is capped so a small file cannot grow into a huge one.
    xml.setEntityExpansionLimit(65536);
    std::vector<Node> nodes;
    // The path from the root to the current element, as indices because growing `nodes` moves the
    // nodes in memory.
    std::vector<std::size_t> open;
    std::vector<std::pair<std::size_t, std::string>> sheets;  // each <style> element's text
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // Invalid is no finished token, so it must not restart the count for the one still being
        // read.
        if (token != QXmlStreamReader::Invalid) source.token_read();
        if (token == QXmlStreamReader::StartElement) {
            // Checked before the node is added, so a file with exactly MAX_ELEMENTS elements still
            // passes.
            if (nodes.size() >= MAX_ELEMENTS)
                throw SvgError("SVG file has more than " + std::to_string(MAX_ELEMENTS) + " elements.");
            if (open.size() >= static_cast<std::size_t>(MAX_NESTING)) throw_nested_too_deep();
            if (nodes.size() % REPORT_EVERY == 0)
                progress.step(static_cast<std::uint64_t>(source.bytes_read()), static_cast<std::uint64_t>(size));
            const std::size_t index = nodes.size();
            if (!open.empty()) nodes[open.back()].children.push_back(index);
            nodes.push_back(read_node(xml));
            budget.charge(node_bytes(nodes.back()));
            open.push_back(index);
        } else if (token == QXmlStreamReader::EndElement) {
            // The nodes added since this element opened are its descendants. In
            // <svg><g><path/></g><path/></svg> the g has index 1 and closes when two more are not
            // yet there: nodes.size() is 3, so its range is 1 to 2.
            nodes[open.back()].end = nodes.size();
            open.pop_back();
        } else if (token == QXmlStreamReader::Characters && !open.empty() && nodes[open.back()].tag == "style" &&
                   !nodes[open.back()].foreign) {
            // The reader may deliver one element's text in several pieces, for instance around a
            // CDATA section; they are joined under the same entry.
            if (sheets.empty() || sheets.back().first != open.back()) sheets.emplace_back(open.back(), std::string());
            const std::string text = utf8(xml.text());
            budget.charge(text.size());
            sheets.back().second += text;
        }
    }
    // The limits come before the XML error: a source cut short also leaves the reader with an
    // unfinished document, and that message would hide the real reason.
    if (source.past_file_limit()) throw_file_too_large();
    if (source.overran())
        throw SvgError("SVG file is too large to read: one element or text in it is longer than " +
                       std::to_string(MAX_TOKEN_BYTES >> 20) + " MiB.");
    if (xml.hasError())
        throw SvgError("Bad SVG file: " + xml.errorString().toStdString() + " (line " +
                       std::to_string(xml.lineNumber()) + ").");
    // Has to precede the root check, which calls front().
    if (nodes.empty()) throw SvgError("Bad SVG file: it holds no elements.");
    if (nodes.front().tag != "svg" || nodes.front().foreign)
        throw SvgError("Not an SVG file: the root element is <" + nodes.front().tag + ">.");
    // Waits for the whole tree, since a <style> element also governs elements that stand before
    // it.
    apply_style_sheets(nodes, sheets);
    progress.step(1, 1);
    return nodes;
}

// try_emplace leaves an existing entry alone, so the first element with a repeated id wins. The
// ids are copied and do not depend on the nodes staying alive.
IdIndex::IdIndex(const std::vector<Node>& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (const auto id = nodes[i].attr("id")) ids_.try_emplace(std::string(*id), i);
}

// A blank href counts as none. "#a" is looked up as "a", while "other.svg#a" does not start with
// "#" and is External.
UseRef IdIndex::follow(const Node& use) const {
    const auto href = use.attr("href");
    if (!href) return {};
    const std::string_view ref = trimmed(*href);
    if (ref.empty()) return {};
    if (!ref.starts_with('#')) return {UseRef::Kind::External};
    const auto found = find(ref.substr(1));
    if (!found) return {UseRef::Kind::Missing};
    return {UseRef::Kind::Found, *found};
}

std::optional<std::size_t> IdIndex::find(std::string_view id) const {
    const auto found = ids_.find(std::string(id));
    if (found == ids_.end()) return std::nullopt;
    return found->second;
}

// Works by differences and a running sum, so its cost does not grow with the size of the targets.
// A target at 2 with end 5 adds 1 at 2 and takes 1 off at 5, leaving 2, 3 and 4 marked. The extra
// slot is for an end equal to nodes.size().
std::vector<bool> referenced_elements(const std::vector<Node>& nodes, const IdIndex& ids) {
    // Each target opens a range of the document order that its end closes.
    std::vector<int> opened(nodes.size() + 1, 0);
    for (const Node& node : nodes) {
        if (node.tag != "use") continue;
        const UseRef ref = ids.follow(node);
        if (ref.kind != UseRef::Kind::Found) continue;
        ++opened[ref.target];
        --opened[nodes[ref.target].end];
    }
    std::vector<bool> out(nodes.size());
    int open = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        open += opened[i];
        // Overlapping targets, or two uses of one target, push the sum above 1, so the test is for
        // more than zero.
        out[i] = open > 0;
    }
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_svg_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_svg_space(s.back())) s.remove_suffix(1);
    return s;
}

void throw_nested_too_deep() {
    throw SvgError("SVG elements are nested more than " + std::to_string(MAX_NESTING) + " levels deep.");
}

bool hidden(const Node& node) {
    // An element's own style outranks the style sheets, which outrank its display attribute.
    if (const auto style = node.attr("style"))
        if (const auto display = style_property(*style, "display")) return *display == "none";
    // A style that sets display has already answered: "display:inline" there shows an element that
    // a sheet hides.
    if (node.hidden_by_sheet) return true;
    const auto display = node.attr("display");
    return display && trimmed(*display) == "none";
}

// The view points into the node's own strings, so it is good only while the node stays unchanged.
// A style of "clip-path:none" returns "none" rather than nothing, which keeps a sheet's value from
// taking over.
std::optional<std::string_view> clip_path_of(const Node& node) {
    if (const auto style = node.attr("style"))
        if (const auto clip = style_property(*style, "clip-path")) return clip;
    if (node.sheet_clip_path) return std::string_view(*node.sheet_clip_path);
    if (const auto clip = node.attr("clip-path")) return trimmed(*clip);
    return std::nullopt;
}

bool drawn_here(const Node& node) { return !node.foreign && !skipped_tag(node.tag) && !hidden(node); }

// Unlike drawn_here it lets skipped tags through, so a <use> can draw a <symbol>.
bool drawable_target(const Node& node) { return !node.foreign && !hidden(node); }

bool viewport_target(const Node& node) { return node.tag == "symbol" || node.tag == "svg"; }

std::optional<std::size_t> switch_choice(const std::vector<Node>& nodes, const Node& node) {
    // Alternatives that need extensions this reading lacks are passed over.
    for (std::size_t child : node.children) {
        const Node& alt = nodes[child];
        // The mere presence of requiredExtensions rules a child out, whatever its value.
        if (alt.foreign || alt.tag == "foreignObject" || alt.attr("requiredExtensions")) continue;
        // Hiding is not looked at, so a hidden first match is still the choice and no later child
        // replaces it.
        return child;
    }
    return std::nullopt;
}

bool undrawable_tag(std::string_view tag) { return tag == "text" || tag == "image" || tag == "foreignObject"; }

bool container_tag(std::string_view tag) { return tag == "g" || tag == "a"; }

}  // namespace svg

#include "svg/style_sheet.h"

#include "svg/number_scan.h"
#include "svg/tree.h"

namespace svg {

namespace {

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool is_name(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!is_name_char(c)) return false;
    return true;
}

// The text with its comments blanked out; the markup comment marks some files
// wrap their style sheets in count as blanks too.
std::string without_comments(std::string_view css) {
    std::string out;
    out.reserve(css.size());
    for (std::size_t i = 0; i < css.size();) {
        if (css.substr(i, 2) == "/*") {
            const std::size_t end = css.find("*/", i + 2);
            i = end == std::string_view::npos ? css.size() : end + 2;
            out += ' ';
        } else if (css.substr(i, 4) == "<!--" || css.substr(i, 3) == "-->") {
            i += css[i] == '<' ? 4 : 3;
            out += ' ';
        } else {
            out += css[i++];
        }
    }
    return out;
}

}  // namespace

std::optional<std::string_view> style_property(std::string_view declarations, std::string_view name) {
    std::optional<std::string_view> found;
    while (!declarations.empty()) {
        const std::size_t semi = declarations.find(';');
        const std::string_view decl = declarations.substr(0, semi);
        declarations = semi == std::string_view::npos ? std::string_view{} : declarations.substr(semi + 1);
        const std::size_t colon = decl.find(':');
        if (colon == std::string_view::npos) continue;
        if (trimmed(decl.substr(0, colon)) != name) continue;
        std::string_view value = trimmed(decl.substr(colon + 1));
        if (const std::size_t bang = value.find('!'); bang != std::string_view::npos)
            value = trimmed(value.substr(0, bang));
        found = value;
    }
    return found;
}

void HidingRules::add_sheet(std::string_view css) {
    const std::string text = without_comments(css);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t open = rest.find('{');
        if (open == std::string_view::npos) return;
        const std::size_t close = rest.find('}', open);
        std::string_view selectors = rest.substr(0, open);
        // A statement such as @import or @charset ends at its semicolon.
        if (const std::size_t semi = selectors.rfind(';'); semi != std::string_view::npos)
            selectors.remove_prefix(semi + 1);
        const std::string_view body =
            rest.substr(open + 1, (close == std::string_view::npos ? rest.size() : close) - open - 1);
        rest = close == std::string_view::npos ? std::string_view{} : rest.substr(close + 1);
        // An at-rule (@media, @font-face) opens a block of its own: its rules are passed over.
        if (trimmed(selectors).starts_with('@') || body.find('{') != std::string_view::npos) continue;
        if (style_property(body, "display") != "none") continue;
        std::string_view list = selectors;
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            add_selector(trimmed(list.substr(0, comma)));
            list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        }
    }
}

void HidingRules::add_selector(std::string_view selector) {
    if (selector.size() > 1 && (selector.front() == '.' || selector.front() == '#')) {
        const std::string_view name = selector.substr(1);
        if (is_name(name)) (selector.front() == '.' ? classes_ : ids_).emplace(name);
        return;
    }
    const std::size_t dot = selector.find('.');
    const std::string_view tag = selector.substr(0, dot);
    if (!is_name(tag)) return;
    if (dot == std::string_view::npos) tags_.emplace(tag);
    else if (is_name(selector.substr(dot + 1))) tag_classes_.emplace(selector);
}

bool HidingRules::hides(std::string_view tag, std::string_view id, std::string_view classes) const {
    if (empty()) return false;
    if (tags_.count(std::string(tag)) || (!id.empty() && ids_.count(std::string(id)))) return true;
    while (!classes.empty()) {
        while (!classes.empty() && is_svg_space(classes.front())) classes.remove_prefix(1);
        std::size_t end = 0;
        while (end < classes.size() && !is_svg_space(classes[end])) ++end;
        const std::string name(classes.substr(0, end));
        classes.remove_prefix(end);
        if (name.empty()) continue;
        if (classes_.count(name) || tag_classes_.count(std::string(tag) + "." + name)) return true;
    }
    return false;
}

}  // namespace svg

/*
 * Picks two facts out of CSS text, which selectors set display to none and which set a clip-path,
 * and matches them to elements by hash lookup instead of by running selectors. Adding a sheet
 * blanks its comments, cuts the text into rules and files their selectors as string keys. A query
 * spells the keys an element could match from its tag, id and classes, so both sides must keep the
 * same spelling. The rule counter runs on from sheet to sheet, so sheets have to be added in
 * document order for later rules to win ties.
 */
#include "svg/style_sheet.h"

#include "svg/number_scan.h"
#include "svg/tree.h"

namespace svg {

namespace {

// Bytes from 0x80 up count, so names in UTF-8 pass whole; the cast is needed because plain char
// may be signed.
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

// The result is a view into `declarations` and lives no longer than that text.
std::optional<std::string_view> style_property(std::string_view declarations, std::string_view name) {
    std::optional<std::string_view> found;
    while (!declarations.empty()) {
        const std::size_t semi = declarations.find(';');
        const std::string_view decl = declarations.substr(0, semi);
        declarations = semi == std::string_view::npos ? std::string_view{} : declarations.substr(semi + 1);
        // Only the first colon divides, so "clip-path:url(a:b)" keeps "url(a:b)" as its value.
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

void StyleRules::add_sheet(std::string_view css) {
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
        // A block that is not closed runs to the end of the sheet.
        const std::string_view body =
            rest.substr(open + 1, (close == std::string_view::npos ? rest.size() : close) - open - 1);
        rest = close == std::string_view::npos ? std::string_view{} : rest.substr(close + 1);
        // An at-rule (@media, @font-face) opens a block of its own: its rules are passed over.
        if (trimmed(selectors).starts_with('@') || body.find('{') != std::string_view::npos) continue;
        const bool hiding = style_property(body, "display") == "none";
        const auto clip = style_property(body, "clip-path");
        if (!hiding && !clip) continue;
        // Counted once per rule, so the selectors of one list share their place in the order.
        ++rules_;
        std::string_view list = selectors;
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            if (const auto key = selector_key(trimmed(list.substr(0, comma)))) {
                if (hiding) hiding_.insert(*key);
                if (clip) {
                    // A tag name cannot hold a dot, so a dot past the front means a tag with a
                    // class: "g.st1" gives 2, "g" gives 0.
                    const int specificity = key->front() == '#'                   ? 3
                                            : key->front() == '.'                 ? 1
                                            : key->find('.') != std::string::npos ? 2
                                                                                  : 0;
                    // A repeated selector overwrites its earlier entry, which is right because
                    // equal keys have equal specificity and the later rule wins. The value is
                    // copied, as `clip` points into the local text.
                    clips_[*key] = {specificity, rules_, std::string(*clip)};
                }
            }
            list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        }
    }
}

std::optional<std::string> StyleRules::selector_key(std::string_view selector) {
    if (selector.size() > 1 && (selector.front() == '.' || selector.front() == '#')) {
        if (is_name(selector.substr(1))) return std::string(selector);
        return std::nullopt;
    }
    // Without a dot both substr calls see the whole selector as the tag. Blanks, colons and second
    // dots fail is_name, so "g .a" and "a.b.c" yield nothing.
    const std::size_t dot = selector.find('.');
    if (!is_name(selector.substr(0, dot))) return std::nullopt;
    if (dot != std::string_view::npos && !is_name(selector.substr(dot + 1))) return std::nullopt;
    return std::string(selector);
}

template <typename Visit>
void StyleRules::for_each_key(std::string_view tag, std::string_view id, std::string_view classes, Visit visit) {
    visit(std::string(tag));
    if (!id.empty()) visit("#" + std::string(id));
    while (!classes.empty()) {
        while (!classes.empty() && is_svg_space(classes.front())) classes.remove_prefix(1);
        std::size_t end = 0;
        while (end < classes.size() && !is_svg_space(classes[end])) ++end;
        const std::string name(classes.substr(0, end));
        classes.remove_prefix(end);
        // Trailing blanks leave an empty name, which must not become the key ".".
        if (name.empty()) continue;
        visit("." + name);
        visit(std::string(tag) + "." + name);
    }
}

bool StyleRules::hides(std::string_view tag, std::string_view id, std::string_view classes) const {
    if (hiding_.empty()) return false;
    bool hidden = false;
    for_each_key(tag, id, classes, [&](const std::string& key) { hidden = hidden || hiding_.contains(key); });
    return hidden;
}

std::optional<std::string> StyleRules::clip_path(std::string_view tag, std::string_view id,
                                                 std::string_view classes) const {
    if (clips_.empty()) return std::nullopt;
    const ClipRule* best = nullptr;
    for_each_key(tag, id, classes, [&](const std::string& key) {
        const auto it = clips_.find(key);
        if (it == clips_.end()) return;
        const ClipRule& rule = it->second;
        // Pairs compare specificity first: "g.a" from rule 1, (2, 1), beats ".a" from rule 5, (1,
        // 5). A full tie comes from one rule, so both hold the same value.
        if (!best || std::pair(rule.specificity, rule.order) > std::pair(best->specificity, best->order)) best = &rule;
    });
    if (!best) return std::nullopt;
    return best->value;
}

}  // namespace svg

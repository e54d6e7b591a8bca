#pragma once
// What the file's style sheets hide and clip. Editors that write their styles into
// <style> elements hide a layer through a class rule such as ".st1{display:none}"
// and clip through one such as ".st2{clip-path:url(#SVGID_2_)}"; the simple
// selectors they write are read (an element name, a class, an id, an element name
// with a class) and every other selector is passed over.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace svg {

// The value of one property in a list of declarations ("fill:none; display : none"),
// without an "!important"; the last declaration wins.
std::optional<std::string_view> style_property(std::string_view declarations, std::string_view name);

class StyleRules {
public:
    // Takes the rules of one style sheet that set display to none or a clip-path.
    void add_sheet(std::string_view css);
    bool empty() const { return hiding_.empty() && clips_.empty(); }
    // Whether a rule hides an element with this name, id and class attribute.
    bool hides(std::string_view tag, std::string_view id, std::string_view classes) const;
    // The clip-path the rules give such an element: that of the most specific
    // matching selector, the later rule among equals; nothing when none sets one.
    std::optional<std::string> clip_path(std::string_view tag, std::string_view id, std::string_view classes) const;

private:
    // A rule's clip-path value and where it stands: selector specificity (id 3,
    // tag with class 2, class 1, tag 0) first, then the order of the rules.
    struct ClipRule {
        int specificity = 0;
        std::size_t order = 0;
        std::string value;
    };
    // The keys a simple selector is stored under ("#id", ".class", "tag.class",
    // "tag"); nothing for a selector of another form.
    static std::optional<std::string> selector_key(std::string_view selector);
    template <typename Visit>
    static void for_each_key(std::string_view tag, std::string_view id, std::string_view classes, Visit visit);

    std::unordered_set<std::string> hiding_;
    std::unordered_map<std::string, ClipRule> clips_;
    std::size_t rules_ = 0;
};

}  // namespace svg

#pragma once
// What the file's style sheets hide. Editors that write their styles into <style>
// elements hide a layer through a class rule such as ".st1{display:none}"; the
// simple selectors they write are read (an element name, a class, an id, an
// element name with a class) and every other selector is passed over.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace svg {

// The value of one property in a list of declarations ("fill:none; display : none"),
// without an "!important"; the last declaration wins.
std::optional<std::string_view> style_property(std::string_view declarations, std::string_view name);

class HidingRules {
public:
    // Takes the rules of one style sheet that set display to none.
    void add_sheet(std::string_view css);
    bool empty() const { return tags_.empty() && classes_.empty() && ids_.empty() && tag_classes_.empty(); }
    // Whether a rule hides an element with this name, id and class attribute.
    bool hides(std::string_view tag, std::string_view id, std::string_view classes) const;

private:
    void add_selector(std::string_view selector);

    std::unordered_set<std::string> tags_, classes_, ids_;
    std::unordered_set<std::string> tag_classes_;  // "tag.class"
};

}  // namespace svg

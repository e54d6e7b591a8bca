/*
 * Decodes UTF-8 text one code point at a time and sorts each into space or not. The four public
 * functions differ only in the visitor they hand to each_code_point, and they cut the text at the
 * byte offsets it reports, so a multi-byte character is not split.
 */
#include "zorncad/generators/common/white_space.h"

#include "base/utf8.h"
#include "zorncad/text/outline_font.h"

namespace zorncad::generators::common {

namespace {

// Calls visit(start, end, is_space) for every code point of the text.
template <class Visit>
void each_code_point(std::string_view text, Visit visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        // Moves i past the code point it reads, which is what ends the loop.
        const char32_t cp = base::next_code_point(text, i);
        visit(start, i, text::is_white_space(cp));
    }
}

}  // namespace

bool is_blank(std::string_view text) {
    bool blank = true;
    each_code_point(text, [&](std::size_t, std::size_t, bool space) { blank = blank && space; });
    return blank;
}

std::string strip(std::string_view text) {
    // The text's size stands for no visible character found yet. For "  ab c " first becomes 2 and
    // last 6, giving "ab c"; for blank text last stays 0 and the result is empty.
    std::size_t first = text.size(), last = 0;
    each_code_point(text, [&](std::size_t start, std::size_t end, bool space) {
        if (space) return;
        if (first == text.size()) first = start;
        last = end;
    });
    return first < last ? std::string(text.substr(first, last - first)) : std::string();
}

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    bool in_word = false;
    each_code_point(text, [&](std::size_t start, std::size_t end, bool space) {
        if (space) {
            in_word = false;
            return;
        }
        // A word is opened by its first visible character, so repeated or leading spaces produce
        // no empty words.
        if (!in_word) words.emplace_back();
        words.back().append(text.substr(start, end - start));
        in_word = true;
    });
    return words;
}

std::vector<std::string> visible_characters(std::string_view text) {
    std::vector<std::string> chars;
    each_code_point(text, [&](std::size_t start, std::size_t end, bool space) {
        // A combining accent is a code point of its own and so becomes a separate entry.
        if (!space) chars.emplace_back(text.substr(start, end - start));
    });
    return chars;
}

}  // namespace zorncad::generators::common

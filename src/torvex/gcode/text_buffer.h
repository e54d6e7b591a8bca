#pragma once
// The lines of a G-code file, kept in fixed-size blocks so a million-line
// file grows without the copies (and the doubled memory) of one growing
// string; the text is assembled once at the end.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torvex::gcode {

class TextBuffer {
public:
    // Appends `line` and a line end.
    void add_line(std::string_view line);
    bool empty() const { return size_ == 0; }
    // The lines joined by "\n" with one "\n" after the last; "\n" when empty.
    std::string text() const;
    // The same, releasing each block as it is copied.
    std::string take_text();

private:
    static constexpr std::size_t BLOCK = std::size_t{1} << 20;
    std::vector<std::string> blocks_;
    std::size_t size_ = 0;
};

}  // namespace torvex::gcode

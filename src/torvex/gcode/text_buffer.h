#pragma once
// Where the writer's lines go: appended to one string, or only counted. A
// file is made in two passes, the first counting the characters of its lines
// and the second writing them into a string reserved to exactly that size, so
// that a million-line file is held once, never grown, copied or joined.
#include <cstddef>
#include <string>
#include <string_view>

namespace torvex::gcode {

class TextBuffer {
public:
    // A buffer that writes, with room reserved for `size` characters.
    explicit TextBuffer(std::size_t size = 0) { text_.reserve(size); }
    // A buffer that only counts.
    static TextBuffer counting();

    bool counts() const { return counting_; }
    // Appends `line` and a line end.
    void add_line(std::string_view line);
    // Counts a line of `length` characters without its text; only when counting.
    void count_line(std::size_t length) { size_ += length + 1; }
    // The characters added so far, line ends included.
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The lines joined by "\n" with one "\n" after the last; "\n" when empty.
    std::string text() const { return empty() ? "\n" : text_; }
    // The same, handing the buffer's own string over.
    std::string take_text();

private:
    std::string text_;
    std::size_t size_ = 0;
    bool counting_ = false;
};

}  // namespace torvex::gcode

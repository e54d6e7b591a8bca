/*
 * Adds one character per line for its newline, and while counting raises only the size, leaving
 * the text empty.
 */
#include "torvex/gcode/text_buffer.h"

#include <utility>

namespace torvex::gcode {

TextBuffer TextBuffer::counting() {
    TextBuffer buffer;
    buffer.counting_ = true;
    return buffer;
}

void TextBuffer::add_line(std::string_view line) {
    size_ += line.size() + 1;
    if (counting_) return;
    text_.append(line);
    text_.push_back('\n');
}

std::string TextBuffer::take_text() {
    if (empty()) return "\n";
    size_ = 0;
    return std::exchange(text_, {});
}

}  // namespace torvex::gcode

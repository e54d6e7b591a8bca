#include "torvex/gcode/text_buffer.h"

#include <algorithm>

namespace torvex::gcode {

void TextBuffer::add_line(std::string_view line) {
    const std::size_t need = line.size() + 1;
    if (blocks_.empty() || blocks_.back().size() + need > blocks_.back().capacity()) {
        blocks_.emplace_back().reserve(std::max(BLOCK, need));
    }
    std::string& block = blocks_.back();
    block.append(line);
    block.push_back('\n');
    size_ += need;
}

std::string TextBuffer::text() const {
    if (size_ == 0) return "\n";
    std::string out;
    out.reserve(size_);
    for (const std::string& block : blocks_) out += block;
    return out;
}

std::string TextBuffer::take_text() {
    if (size_ == 0) return "\n";
    // Blocks and text live side by side while the text is assembled: the last
    // block gives up its unused room first, so that the peak is the text twice.
    blocks_.back().shrink_to_fit();
    std::string out;
    out.reserve(size_);
    for (std::string& block : blocks_) {
        out += block;
        std::string().swap(block);
    }
    blocks_.clear();
    size_ = 0;
    return out;
}

}  // namespace torvex::gcode

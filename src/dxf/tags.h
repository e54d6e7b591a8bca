#pragma once
// Group-code/value pairs of an ASCII DXF text, read one at a time from a buffer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dxf {

struct Tag {
    int code = 0;
    std::string_view value;  // as in the file, without the line end
    std::size_t line = 0;    // line number of the group code, from 1
};

struct AuditReport {
    std::vector<std::string> fixes;  // one line per repair, in file order
};

// In strict mode a malformed pair throws DxfError; otherwise it is skipped and
// noted in the audit report. The buffer must outlive the reader and its tags.
class TagReader {
public:
    TagReader(std::string_view text, bool strict, AuditReport* audit);

    // The next pair without consuming it; false at the end of the text.
    bool peek(Tag& tag);
    bool next(Tag& tag);
    bool at_end();
    bool strict() const { return strict_; }
    void note(std::string fix);  // records a repair (recovering mode only)

    // Numbers of a tag; a bad value throws in strict mode and gives `fallback` otherwise.
    double to_double(const Tag& tag, double fallback = 0.0);
    std::int64_t to_int(const Tag& tag, std::int64_t fallback = 0);

private:
    bool read_pair(Tag& tag);
    bool read_line(std::string_view& line);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
    bool strict_;
    AuditReport* audit_;
    Tag lookahead_;
    bool has_lookahead_ = false;
};

// A name without the blanks some writers pad it with at the end.
std::string_view trim_trailing_blanks(std::string_view text);

// Parses a DXF number: blanks around it and a leading "+" are allowed.
bool parse_double(std::string_view text, double& out);
bool parse_int(std::string_view text, std::int64_t& out);

}  // namespace dxf

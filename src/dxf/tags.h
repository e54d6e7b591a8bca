#pragma once
// Group-code/value pairs of an ASCII DXF text, read one at a time from a buffer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/progress.h"
#include <utility>

namespace dxf {

struct Tag {
    int code = 0;
    std::string_view value;  // as in the file, without the line end
    std::size_t line = 0;    // line number of the group code, from 1
};

struct AuditReport {
    std::vector<std::string> fixes;  // one line per repair, in file order
    // Entities left out because their data was cut short or unreadable: DXF type
    // and count, in order of first occurrence.
    std::vector<std::pair<std::string, std::size_t>> dropped;
    void count_dropped(const std::string& type);
};

// A text that arrives as it is read, for a TagReader that reads a file as it goes.
class TextSource {
public:
    virtual ~TextSource() = default;
    // The bytes read so far, from the start; the data does not move as it grows.
    virtual std::string_view text() const = 0;
    // Reads on; false at the end of the text.
    virtual bool read_more() = 0;
    // The bytes before `offset` are no longer needed.
    virtual void release_before(std::size_t offset) = 0;
    // The size the whole text is expected to have.
    virtual std::size_t expected_size() const = 0;
};

// In strict mode a malformed pair throws DxfError; otherwise it is skipped and
// noted in the audit report. The buffer must outlive the reader and its tags.
class TagReader {
public:
    // `progress`, when given, is stepped by the bytes passed (and may throw base::Cancelled).
    TagReader(std::string_view text, bool strict, AuditReport* audit, base::Progress* progress = nullptr);
    // Reads `source` as it goes.
    TagReader(TextSource& source, bool strict, AuditReport* audit, base::Progress* progress = nullptr);

    // Tells the source that the text before the next tag is no longer needed: the
    // caller keeps no tag read before it.
    void release_passed();

    // The next pair without consuming it; false at the end of the text.
    bool peek(Tag& tag);
    bool next(Tag& tag);
    bool at_end();
    bool strict() const { return strict_; }
    void note(std::string fix);  // records a repair (recovering mode only)
    // Repairs that lost data (a bad number, an unreadable group code); a reader
    // compares it before and after an entity to know the entity is damaged.
    std::size_t losses() const { return losses_; }
    // Records an entity left out as damaged, with the reason (recovering mode only).
    void drop(const std::string& type, std::size_t line, std::string_view why);

    // Numbers of a tag; a bad value (not a number, not finite, beyond the range of
    // the result) throws in strict mode and otherwise gives `fallback`, counted as a loss.
    double to_double(const Tag& tag, double fallback = 0.0);
    std::int64_t to_int(const Tag& tag, std::int64_t fallback = 0);
    int to_int32(const Tag& tag, int fallback = 0);

    // Bytes of the text passed so far, and the text's size.
    std::size_t position() const { return pos_; }

private:
    bool read_pair(Tag& tag);
    bool read_line(std::string_view& line);
    void lose(std::string fix);
    [[noreturn]] void bad_value(const Tag& tag, const char* what) const;

    std::string_view text_;  // what has been read of the text
    TextSource* source_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t lookahead_at_ = 0;  // where the pair in lookahead_ starts
    std::size_t line_ = 0;
    bool strict_;
    AuditReport* audit_;
    std::size_t losses_ = 0;
    base::Progress* progress_;
    std::size_t next_report_ = 0;
    std::string_view last_value_;  // the value line read last, for resynchronising
    char eol_ = 0;                 // the character that ends a line, once the text's start has shown it
    bool comma_noted_ = false;     // a number with a decimal comma was noted: the first stands for all
    Tag lookahead_;
    bool has_lookahead_ = false;
};

// A name without the blanks some writers pad it with at the end.
std::string_view trim_trailing_blanks(std::string_view text);

// Parses a DXF number: blanks around it and a leading "+" are allowed. Not a
// number: "nan", "inf", and values beyond the double range (a value too small
// for it reads as 0).
bool parse_double(std::string_view text, double& out);
bool parse_int(std::string_view text, std::int64_t& out);

}  // namespace dxf

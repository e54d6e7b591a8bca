#pragma once
// An SVG file read into the elements it draws, in document order, with their
// geometry in user pixels of the root at a chosen number of pixels per inch.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "svg/budget.h"
#include "svg/clip.h"
#include "svg/errors.h"
#include "svg/geometry.h"
#include "svg/progress_share.h"

namespace svg {

// Limits on outside data: a file, one token of it, the elements it holds, and what
// <use> may expand to. The memory a reading keeps is bounded by MEMORY_BUDGET.
inline constexpr qint64 MAX_FILE_BYTES = 256LL * 1024 * 1024;
inline constexpr qint64 MAX_TOKEN_BYTES = 32LL * 1024 * 1024;
inline constexpr std::size_t MAX_ELEMENTS = 2'000'000;
inline constexpr std::size_t MAX_TOTAL_SEGMENTS = 4'000'000;
inline constexpr int MAX_USE_DEPTH = 16;
inline constexpr int MAX_NESTING = 512;

struct Element {
    std::string tag;  // local name, e.g. "path", "g", "circle"
    std::string id;
    // The shape's geometry with every transform applied, in root user pixels
    // (empty for elements that are not shapes).
    Path path;
    // The clip paths of the element and of the groups around it: only what lies
    // within all of them is visible.
    std::vector<ClipPtr> clips;

    bool is_shape() const;
    const Path& to_path() const { return path; }
};

struct Document {
    // The root's size in user pixels at the chosen ppi (0 when the file gives neither
    // width/height nor a viewBox).
    double width = 0.0;
    double height = 0.0;
    // Every drawn element in document order, group contents and <use> expansions included;
    // definitions (defs, symbol, clipPath, mask, marker, pattern) and elements with
    // display none are left out.
    std::vector<Element> elements;
    // What the file draws that this reading gives no geometry for, by tag: text, image
    // and foreignObject elements, and <use> references that are circular, nested
    // deeper than MAX_USE_DEPTH or point into another file.
    std::map<std::string, std::size_t> skipped;
    // clip-path references that could not be applied, each with its reason ("#c9
    // (missing)", "#c2 (holds text)"), with the number of elements that named them;
    // those elements are drawn unclipped, as renderers draw them.
    std::map<std::string, std::size_t> unclipped;
};

// Parses SVG text at `ppi` pixels per inch; throws SvgError on malformed XML, a root
// that is not <svg>, or input beyond the limits above, which are checked before the
// drawing is made, and once what the reading keeps would pass `memory_budget` bytes.
// Reports to `progress` and stops with base::Cancelled when cancelled.
Document parse_bytes(std::string_view bytes, double ppi = 96.0, const ProgressShare& progress = ProgressShare(),
                     std::uint64_t memory_budget = MEMORY_BUDGET);

// Reads and parses a file, in pieces; throws SvgError when it cannot be read or parsed.
Document parse_file(const QString& path, double ppi = 96.0, const ProgressShare& progress = ProgressShare(),
                    std::uint64_t memory_budget = MEMORY_BUDGET);

[[noreturn]] void throw_file_too_large();

}  // namespace svg

#pragma once
// Reading DXF files (ASCII DXF of any version) into a Document.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/progress.h"
#include "dxf/document.h"
#include "dxf/tags.h"

namespace dxf {

// Files are read in chunks as the reader goes, never held whole; larger ones are
// refused with DxfFileError.
inline constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t{1} << 31;

// Most memory one read may take for the entities it keeps (blocks, and the
// model space unless `model_space` takes it) and the one it is reading, with that
// entity's tags and text. Real drawings need a small part of it (a 52 MB file of
// 209,000 entities peaks near 94 MB); past it the read throws LimitError.
inline constexpr std::size_t MEMORY_BUDGET = std::size_t{256} << 20;

struct ReadOptions {
    // Stepped by the bytes read of the text; its Cancel stops the read with base::Cancelled.
    base::Progress* progress = nullptr;
    // When set, each model-space entity goes here, in file order, instead of into
    // the document's model space, with the document as far as it has been read.
    // Files define their header and blocks first; one that does not is marked
    // `defined_after_entities`.
    std::function<void(const Document&, const Entity&)> model_space;
    std::size_t memory_budget = MEMORY_BUDGET;
};

// The ordinary read: any damage (a bad group code or number, a truncated file or
// entity, an unclosed section, a missing EOF) throws DxfError, a file past the
// memory budget LimitError. A file that cannot
// be opened (missing, a folder, too large) throws DxfFileError.
Document read_file(const std::string& path, const ReadOptions& options = {});
Document read_text(std::string_view text, const ReadOptions& options = {});

struct Recovered {
    Document document;
    AuditReport audit;
};

// The recovering read: skips what it cannot read, leaves out entities whose data
// was cut short or is unreadable (never completing them with made-up numbers),
// accepts missing sections, and notes each repair. Throws DxfFileError when the
// file cannot be opened, DxfError when nothing in it is DXF and LimitError past
// the memory budget.
Recovered recover_file(const std::string& path, const ReadOptions& options = {});
Recovered recover_text(std::string_view text, const ReadOptions& options = {});

}  // namespace dxf

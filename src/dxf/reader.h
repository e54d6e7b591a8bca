#pragma once
// Reading DXF files (ASCII DXF of any version) into a Document.
#include <cstdint>
#include <string>
#include <string_view>

#include "dxf/document.h"
#include "dxf/tags.h"

namespace dxf {

// Files are read whole into memory; larger ones are refused with DxfFileError.
inline constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t{1} << 31;

// The ordinary read: any damage (a bad group code or number, a truncated file,
// an unclosed section, a missing EOF) throws DxfError. A file that cannot be
// opened (missing, a folder, too large) throws DxfFileError.
Document read_file(const std::string& path);
Document read_text(std::string_view text);

struct Recovered {
    Document document;
    AuditReport audit;
};

// The recovering read: skips what it cannot read, keeps what came before a
// truncation, accepts missing sections, and notes each repair. Throws
// DxfFileError when the file cannot be opened and DxfError when nothing in it is DXF.
Recovered recover_file(const std::string& path);
Recovered recover_text(std::string_view text);

}  // namespace dxf

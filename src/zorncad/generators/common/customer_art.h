#pragma once
// A customer's drawing file (DXF, SVG or native) as art: its entities in
// inches, and its closed shapes as one region prepared the way every piece of
// art is (clean, mirrored on request, scaled to a height, lower-left corner
// of its box at the origin), so that customer art stands wherever a built-in
// motif can.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geos/geometry.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::common {

// The prefix of an art value that names a customer file; the path follows it.
inline constexpr std::string_view FILE_ART_PREFIX = "file:";
// Files read at most this many bytes; larger ones are refused before reading.
inline constexpr std::uintmax_t MAX_ART_FILE_BYTES = 256ULL * 1024 * 1024;
// Loaded files kept for the previews that ask again, least recently used dropped.
inline constexpr std::size_t ART_CACHE_FILES = 8;

using ArtEntities = std::shared_ptr<const std::vector<geom::EntityPtr>>;

// True when the art value begins with "file:" (exactly, case-sensitive).
bool is_file_art(std::string_view art);

// The entities of the customer file at `path` (UTF-8), in inches: read by the
// program's own readers with their limits (".dxf" as inches when the file
// names no unit, ".svg" at 96 units to the inch, ".zorncad"), without the
// entities on layers whose upper-cased name begins with "DIM" or "REFERENCE",
// open pieces whose ends lie within 0.005 inch chained into polylines. The
// list is shared with a cache keyed by the file's canonical path, modification
// time (nanoseconds) and size; callers copy entities they want to keep.
// std::runtime_error for a missing file or one that is not a regular file,
// ValueError for an extension other than .dxf, .svg or .zorncad (any case) or
// a file over MAX_ART_FILE_BYTES; the readers' errors pass through.
ArtEntities load_customer_entities(const std::string& path);

// The closed shapes of the customer file as one even-odd region placed by
// place_art. ValueError "The customer file has no closed shapes (check it in
// Cut Check)." when they enclose no area; else as load_customer_entities.
geos::Geometry file_art_region(const std::string& path, double height = 4.0, bool mirror = false);

// The art region cleaned by a zero buffer, mirrored left to right about x = 0
// when asked, scaled uniformly about the origin to `height` (its own height
// taken as at least 1e-9) and moved so its box starts at (0, 0). An empty
// region comes back empty.
geos::Geometry place_art(const geos::GeomRef& region, double height, bool mirror);

}  // namespace zorncad::generators::common

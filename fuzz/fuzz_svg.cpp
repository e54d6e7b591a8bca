// Any bytes through the SVG import: XML, styles, transforms, <use>, path data and
// the conversion to polylines. Refusals come as SvgError; anything else escaping,
// a crash or a run past the limits is a fault.
#include <cstddef>
#include <cstdint>

#include "fuzz/scratch_file.h"
#include "geom/entities/entity_poly.h"
#include "svg/errors.h"
#include "zorncad/files/svg_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::scratch_file(data, size, ".svg");
    try {
        for (const auto& poly : zorncad::files::import_svg(path)) (void)poly->bbox();
    } catch (const svg::SvgError&) {
    }
    return 0;
}

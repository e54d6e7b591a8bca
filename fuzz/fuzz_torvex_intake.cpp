// Any bytes through the cutting engine's intake as a check runs it: the DXF
// read with its fallback to recovery, the layer rules and flattening, drill
// marks, contours and the containment tree. A file may be refused with the
// reader's error (or a geometry error); anything else escaping, a crash, a
// leak or a run past the time and memory limits is a fault.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "dxf/error.h"
#include "fuzz/scratch_file.h"
#include "geos/error.h"
#include "torvex/intake/contours.h"
#include "torvex/intake/drill_marks.h"
#include "torvex/intake/dxf_intake.h"
#include "torvex/intake/hierarchy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvex::intake;
    const QString path = fuzz::scratch_file(data, size, ".dxf");
    try {
        const torvex::rules::CutRules rules;
        LoadResult load = load_dxf(path.toStdString(), rules, torvex::rules::DEFAULT_IGNORE_LAYERS,
                                   {.points = 2'000'000, .expanded_entities = 200'000});
        (void)extract_drill_marks(load);
        BuiltContours built = build_contours(load, rules);
        (void)hierarchy_rows(build_hierarchy(built.contours));
    } catch (const dxf::DxfError&) {
    } catch (const dxf::DxfFileError&) {
    } catch (const geos::GeosError&) {
    }
    return 0;
}

// Any bytes through the DXF import as the program runs it: the recovering read,
// block expansion, curve flattening and the conversion to entities. A file may be
// refused with the reader's error; anything else escaping, a crash, a leak or a
// run past the time and memory limits is a fault. The import's own limits are
// a tenth of the program's, as for the engine's intake: a file at the program's
// limits takes seconds, and many times that under the sanitizers.
#include <cstddef>
#include <cstdint>

#include "base/errors.h"
#include "dxf/error.h"
#include "fuzz/scratch_file.h"
#include "geom/entities/entity.h"
#include "zorncad/files/dxf_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::scratch_file(data, size, ".dxf");
    try {
        const zorncad::files::DxfImport result =
            zorncad::files::import_dxf(path, "in", nullptr,
                                       {.points = 2'000'000,
                                        .expanded_entities = 200'000,
                                        .read_bytes = dxf::MEMORY_BUDGET / 8});
        for (const auto& e : result.entities) (void)e->bbox();
    } catch (const dxf::DxfError&) {
    } catch (const dxf::DxfFileError&) {
    }
    return 0;
}

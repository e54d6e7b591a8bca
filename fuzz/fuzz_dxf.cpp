// Any bytes through the DXF import as the program runs it: the recovering read,
// block expansion, curve flattening and the conversion to entities. A file may be
// refused with the reader's error; anything else escaping, a crash, a leak or a
// run past the time and memory limits is a fault.
#include <cstddef>
#include <cstdint>

#include "base/errors.h"
#include "dxf/error.h"
#include "fuzz/scratch_file.h"
#include "zorncad/files/dxf_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::scratch_file(data, size, ".dxf");
    try {
        const zorncad::files::DxfImport result = zorncad::files::import_dxf(path);
        for (const auto& e : result.entities) (void)e->bbox();
    } catch (const dxf::DxfError&) {
    } catch (const dxf::DxfFileError&) {
    }
    return 0;
}

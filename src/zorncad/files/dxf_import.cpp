#include "zorncad/files/dxf_import.h"

#include <climits>

#include "dxf/blocks.h"
#include "dxf/reader.h"
#include "zorncad/files/dxf_entity_conversion.h"
#include "zorncad/files/units.h"

namespace zorncad::files {
namespace {

// Layer names, compared in upper case, that carry a cut side.
const std::pair<std::string_view, std::string_view> SIDE_OF[] = {
    {"INSIDE", "inside"}, {"OUTSIDE", "outside"}, {"ONLINE", "online"}, {"ON_LINE", "online"}, {"ON-LINE", "online"},
};

dxf::Document read_any(const std::string& path) {
    try {
        return dxf::read_file(path);
    } catch (const dxf::DxfFileError&) {
        throw;  // recovery cannot open it either
    } catch (const std::exception&) {
        return dxf::recover_file(path).document;
    }
}

}  // namespace

DxfImport import_dxf(const QString& path, const std::string& assume_units, base::Progress* progress) {
    const dxf::Document doc = read_any(path.toStdString());
    if (progress) progress->check();
    const std::int64_t code = doc.header_int("$INSUNITS", 0);

    double k = 1.0;
    if (const double* factor = (code >= INT32_MIN && code <= INT32_MAX) ? INSUNITS_TO_IN.find(static_cast<int>(code)) : nullptr)
        k = *factor;
    else if (const double* assumed = UNIT_TO_IN.find(assume_units))
        k = *assumed;

    DxfConversion conversion(doc, k);
    const auto& modelspace = doc.modelspace();
    std::uint64_t done = 0;
    for (const dxf::Entity& e : modelspace) {
        if (progress) progress->step(done++, modelspace.size());
        conversion.handle(e);
    }

    DxfImport result;
    for (geom::MutableEntityPtr& made : conversion.entities) {
        const std::string upper = dxf::ascii_upper(made->layer);
        for (const auto& [layer, side] : SIDE_OF) {
            if (upper == layer) {
                made->cut = std::string(side);
                made->layer = "CUT";
                break;
            }
        }
        result.entities.push_back(std::move(made));
    }
    result.report = nlohmann::ordered_json::object();
    result.report["units"] = code;
    result.report["skipped"] = conversion.skipped;
    result.report["count"] = result.entities.size();
    return result;
}

}  // namespace zorncad::files

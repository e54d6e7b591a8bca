#include "zorncad/files/dxf_layer_names.h"

#include <set>

#include "dxf/encoding.h"

namespace zorncad::files {

DxfLayerNames::DxfLayerNames(const std::vector<std::string>& names, dxf::Version version) {
    // Names meet in the file when their encoded forms agree in any letter case.
    const auto key = [version](const std::string& name) {
        return dxf::ascii_upper(dxf::encode_for_version(name, version));
    };
    std::set<std::string> taken;
    for (const std::string& name : names) {
        if (written_.count(name)) continue;
        if (name.empty() || (dxf::name_for_version(name, version) == name && taken.insert(key(name)).second))
            written_.emplace(name, name);
    }
    for (const std::string& name : names) {
        if (written_.count(name)) continue;
        std::string candidate = dxf::name_for_version(name, version);
        for (int n = 2; !taken.insert(key(candidate)).second; ++n) {
            // The suffix stays whole: the name gives way to it.
            const std::string suffix = " (" + std::to_string(n) + ")";
            candidate = dxf::name_for_version(name, version, dxf::MAX_NAME_CHARS - suffix.size()) + suffix;
        }
        written_.emplace(name, candidate);
        renamed_.push_back({name, candidate});
    }
}

const std::string& DxfLayerNames::operator()(const std::string& name) const { return written_.at(name); }

}  // namespace zorncad::files

#pragma once
// Layer names of a DXF export as the file holds them. DXF compares names without
// regard to letter case, forbids some characters in them, and before R2007 escapes
// what its code page lacks but nothing beyond U+FFFF. A drawing layer whose name the
// file cannot hold as it is, or which would meet another layer's name there, is
// written under the file's form of its name with a suffix " (2)", " (3)", ... so
// that distinct layers stay distinct.
#include <map>
#include <string>
#include <vector>

#include "dxf/document.h"

namespace zorncad::files {

// A layer written under another name: the drawing's name and the file's, in UTF-8.
struct LayerRename {
    std::string from, to;
    friend bool operator==(const LayerRename&, const LayerRename&) = default;
};

class DxfLayerNames {
public:
    // `names` in order of precedence: a name the file can hold as it is keeps it
    // unless one before it took it; the rest are renamed in this order. The empty
    // name (layer "0" in the file) is never renamed.
    DxfLayerNames(const std::vector<std::string>& names, dxf::Version version);

    // The file's name for a drawing layer given to the constructor.
    const std::string& operator()(const std::string& name) const;
    const std::vector<LayerRename>& renamed() const { return renamed_; }

private:
    std::map<std::string, std::string> written_;
    std::vector<LayerRename> renamed_;
};

}  // namespace zorncad::files

#pragma once
// Writes one contour (chained path segments) of a DXF export into the document the
// export is building, in one of three modes:
//   chord mode (flatten above 0): one LWPOLYLINE of chords within `flatten` inches;
//   exploded mode: one LINE or ARC per segment;
//   bulge mode (otherwise): one LWPOLYLINE with a bulge per vertex.
#include <optional>
#include <string>
#include <vector>

#include "dxf/document.h"
#include "geom/core/segments.h"

namespace zorncad::files {

class DxfContourWriter {
public:
    // `k` converts inches to the output unit; the segments come already scaled.
    DxfContourWriter(dxf::Document& doc, double k, bool explode, double flatten)
        : doc_(doc), k_(k), explode_(explode), flatten_(flatten) {}

    // `segs` must not be empty. Entities go on `att` when it is given, else on
    // `layer` coloured by layer.
    void write_segs(const std::vector<geom::Seg>& segs, bool closed, const std::string& layer,
                    const std::optional<dxf::Attribs>& att = std::nullopt);

    // DXF entities written so far; the export adds its own to it.
    int count = 0;

private:
    dxf::Document& doc_;
    double k_;
    bool explode_;
    double flatten_;  // inches; above 0 selects chord mode
};

}  // namespace zorncad::files

#pragma once
// Polygon: a regular polygon from its centre and a vertex, or the midpoint of
// a side ("Flat (inscribed)"); a typed number is the radius straight up.
#include "zorncad/tools/two_click_tool.h"

namespace zorncad::tools {

class PolygonTool : public TwoClickTool {
public:
    explicit PolygonTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // Null when the radius is not above 1e-9.
    geom::EntityPtr make(Pt p) override;
    bool on_text(const std::string& s) override;
};

}  // namespace zorncad::tools

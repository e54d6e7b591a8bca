#pragma once
// Star: from its centre and the tip of one outer point; a typed number is the
// outer radius with the first tip straight up.
#include "zorncad/tools/two_click_tool.h"

namespace zorncad::tools {

class StarTool : public TwoClickTool {
public:
    explicit StarTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // Null when the outer radius is not above 1e-9.
    geom::EntityPtr make(Pt p) override;
    bool on_text(const std::string& s) override;
};

}  // namespace zorncad::tools

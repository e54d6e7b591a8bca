#pragma once
// Text: one click gives the insertion point; the tool ends and the main
// window asks for the text and adds it there.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class TextTool : public Tool {
public:
    explicit TextTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // Ends the tool first, so no tool runs while the text dialog is open.
    void on_point(Pt p) override;
};

}  // namespace zorncad::tools

#pragma once
// Copy: a base point, then any number of destinations, each adding one copy
// of the same selected objects measured from the same base point (one undo
// step each), until Enter.
#include "zorncad/tools/modify/move_tool.h"

namespace zorncad::tools {

class CopyTool : public MoveTool {
public:
    explicit CopyTool(canvas::Canvas& cv);

    std::string prompt() const override;
    void on_point(Pt p) override;
};

}  // namespace zorncad::tools

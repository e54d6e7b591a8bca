#pragma once
// Subtract: select the shapes to keep and press Enter, then the shapes to cut
// away and press Enter; the welded area of the first minus that of the second
// replaces both as one undo step and is selected. Shapes without area (open
// lines, drill marks) cut nothing and stay where they are.
#include <optional>
#include <string>
#include <vector>

#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class SubtractTool : public Tool {
public:
    explicit SubtractTool(canvas::Canvas& cv);

    // Ids of the shapes to keep, once chosen.
    std::optional<std::vector<std::string>> base;

    // Objects selected before the start are the shapes to keep.
    void start() override;
    std::string full_prompt() const override;
    // The end of either selection phase (Enter with a selection).
    void begin() override;

private:
    void subtract();
};

}  // namespace zorncad::tools

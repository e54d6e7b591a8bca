#include "zorncad/tools/create/text_tool.h"

#include "zorncad/canvas/canvas.h"
#include "zorncad/tools/tool_window.h"

namespace zorncad::tools {

TextTool::TextTool(canvas::Canvas& cv) : Tool(cv, "Text") {}

std::string TextTool::prompt() const { return "Click insertion point (baseline-left / center depending on alignment)"; }

void TextTool::on_point(Pt p) {
    // done() drops this tool from the canvas: keep what we need first.
    canvas::Canvas& canvas = cv;
    done();
    if (ToolWindow* window = tool_window(canvas)) window->new_text_at(p);
}

}  // namespace zorncad::tools

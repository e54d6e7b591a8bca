#include "zorncad/window/tool_factory.h"

#include "zorncad/tools/tool.h"

namespace zorncad::window {

std::shared_ptr<tools::Tool> make_tool(const QString&, canvas::Canvas&) { return nullptr; }

}  // namespace zorncad::window

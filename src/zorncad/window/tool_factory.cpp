/*
 * Converts the window's tool name to UTF-8 and leaves construction to the tool registry.
 */
#include "zorncad/window/tool_factory.h"

#include "zorncad/tools/tool.h"
#include "zorncad/tools/tools_registry.h"

namespace zorncad::window {

std::shared_ptr<tools::Tool> make_tool(const QString& name, canvas::Canvas& cv) {
    return tools::make_tool(name.toStdString(), cv);
}

}  // namespace zorncad::window

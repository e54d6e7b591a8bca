#pragma once
// The one place where the window turns a tool name into a new tool object.
#include <QString>
#include <memory>

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::tools {
class Tool;
}

namespace zorncad::window {

// A new tool of that name for the canvas, from the tool registry; null when no
// tool of that name is registered (yet).
std::shared_ptr<tools::Tool> make_tool(const QString& name, canvas::Canvas& cv);

}  // namespace zorncad::window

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

// A new tool of that name for the canvas; null when no tool of that name is
// registered. The drawing and modify tools join the registry with their own
// part of the program; until then every name answers null.
std::shared_ptr<tools::Tool> make_tool(const QString& name, canvas::Canvas& cv);

}  // namespace zorncad::window

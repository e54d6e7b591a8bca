#pragma once
// The tool registry: every interactive tool the main window can start, by its
// display name (which is also the tool's NAME and the key of its options).
//
// Use: `make_tool("Circle", canvas)` gives a new instance for one use, or null
// when no tool has that name; `TOOLS()` lists the registered tools in menu
// order for building menus and toolbars.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::tools {

class Tool;

// Makes a new tool instance hosted by the canvas (not yet installed: hand it to
// Canvas::set_tool).
using ToolFactory = std::function<std::shared_ptr<Tool>(canvas::Canvas&)>;

struct ToolEntry {
    std::string name;  // display name, equal to the made tool's NAME
    ToolFactory make;
};

// The registered tools in menu order: the drawing and annotation tools and,
// at their menu places among them, the modify tools.
const std::vector<ToolEntry>& TOOLS();

// The entry registered under `name` (exact display name), or null.
const ToolEntry* find_tool(std::string_view name);

// A new instance of the tool registered under `name`, or null when none is.
std::shared_ptr<Tool> make_tool(std::string_view name, canvas::Canvas& cv);

}  // namespace zorncad::tools

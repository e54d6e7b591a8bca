#include "zorncad/tools/tools_registry.h"

#include "zorncad/tools/create/arc_tool.h"
#include "zorncad/tools/create/circle_tool.h"
#include "zorncad/tools/create/dim_tool.h"
#include "zorncad/tools/create/drill_tool.h"
#include "zorncad/tools/create/ellipse_tool.h"
#include "zorncad/tools/create/hole_tool.h"
#include "zorncad/tools/create/line_tool.h"
#include "zorncad/tools/create/measure_tool.h"
#include "zorncad/tools/create/polygon_tool.h"
#include "zorncad/tools/create/polyline_tool.h"
#include "zorncad/tools/create/rect_tool.h"
#include "zorncad/tools/create/slot_tool.h"
#include "zorncad/tools/create/spline_tool.h"
#include "zorncad/tools/create/star_tool.h"
#include "zorncad/tools/create/text_tool.h"

namespace zorncad::tools {

namespace {

template <class T>
ToolEntry entry(std::string name) {
    return {std::move(name), [](canvas::Canvas& cv) -> std::shared_ptr<Tool> { return std::make_shared<T>(cv); }};
}

// Menu order. The selection-modify tools take their places between these as
// they are built: Move, Copy, Rotate, Scale, Mirror, Offset, Trim, Extend,
// Fillet and Bridge after Text; Subtract and Notch after Measure; Chamfer and
// Break after Dimension; Scale to Size and Align Edge at the end.
std::vector<ToolEntry> build_registry() {
    return {
        entry<LineTool>("Line"),       entry<PolylineTool>("Polyline"),  entry<RectTool>("Rectangle"),
        entry<CircleTool>("Circle"),   entry<ArcTool>("Arc"),            entry<EllipseTool>("Ellipse"),
        entry<PolygonTool>("Polygon"), entry<StarTool>("Star"),          entry<SlotTool>("Slot"),
        entry<TextTool>("Text"),       entry<MeasureTool>("Measure"),    entry<DimTool>("Dimension"),
        entry<HoleTool>("Hole"),       entry<DrillMarkTool>("Drill Mark"), entry<SplineTool>("Spline"),
    };
}

}  // namespace

const std::vector<ToolEntry>& TOOLS() {
    static const std::vector<ToolEntry> registry = build_registry();
    return registry;
}

const ToolEntry* find_tool(std::string_view name) {
    for (const ToolEntry& e : TOOLS())
        if (e.name == name) return &e;
    return nullptr;
}

std::shared_ptr<Tool> make_tool(std::string_view name, canvas::Canvas& cv) {
    const ToolEntry* e = find_tool(name);
    return e ? e->make(cv) : nullptr;
}

}  // namespace zorncad::tools

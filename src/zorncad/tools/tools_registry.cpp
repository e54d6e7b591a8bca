/*
 * Ties each display name to a factory, and serves both menu building and lookup by name from one
 * list. build_registry runs once, on the first TOOLS call; find_tool scans that list and make_tool
 * calls the factory it finds. No tool is built until a factory runs, so listing the tools needs no
 * canvas. Adding a tool takes its header and a row in the list.
 */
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
#include "zorncad/tools/modify/align_edge_tool.h"
#include "zorncad/tools/modify/break_tool.h"
#include "zorncad/tools/modify/bridge_tool.h"
#include "zorncad/tools/modify/chamfer_tool.h"
#include "zorncad/tools/modify/copy_tool.h"
#include "zorncad/tools/modify/extend_tool.h"
#include "zorncad/tools/modify/fillet_tool.h"
#include "zorncad/tools/modify/mirror_tool.h"
#include "zorncad/tools/modify/move_tool.h"
#include "zorncad/tools/modify/notch_tool.h"
#include "zorncad/tools/modify/offset_tool.h"
#include "zorncad/tools/modify/ref_scale_tool.h"
#include "zorncad/tools/modify/rotate_tool.h"
#include "zorncad/tools/modify/scale_tool.h"
#include "zorncad/tools/modify/subtract_tool.h"
#include "zorncad/tools/modify/trim_tool.h"

namespace zorncad::tools {

namespace {

// T must derive from Tool and be constructible from a canvas alone. The lambda captures nothing;
// the canvas arrives with the call, so one entry serves several canvases.
template <class T>
ToolEntry entry(std::string name) {
    return {std::move(name), [](canvas::Canvas& cv) -> std::shared_ptr<Tool> { return std::make_shared<T>(cv); }};
}

// Menu order.
std::vector<ToolEntry> build_registry() {
    // A row's place here is its menu place, and its text must equal the NAME the tool gives
    // itself, as "Trim" does for TrimTool; the compiler checks neither.
    return {
        entry<LineTool>("Line"),
        entry<PolylineTool>("Polyline"),
        entry<RectTool>("Rectangle"),
        entry<CircleTool>("Circle"),
        entry<ArcTool>("Arc"),
        entry<EllipseTool>("Ellipse"),
        entry<PolygonTool>("Polygon"),
        entry<StarTool>("Star"),
        entry<SlotTool>("Slot"),
        entry<TextTool>("Text"),
        entry<MoveTool>("Move"),
        entry<CopyTool>("Copy"),
        entry<RotateTool>("Rotate"),
        entry<ScaleTool>("Scale"),
        entry<MirrorTool>("Mirror"),
        entry<OffsetTool>("Offset"),
        entry<TrimTool>("Trim"),
        entry<ExtendTool>("Extend"),
        entry<FilletTool>("Fillet"),
        entry<BridgeTool>("Bridge"),
        entry<MeasureTool>("Measure"),
        entry<SubtractTool>("Subtract"),
        entry<NotchTool>("Notch"),
        entry<DimTool>("Dimension"),
        entry<ChamferTool>("Chamfer"),
        entry<BreakTool>("Break"),
        entry<HoleTool>("Hole"),
        entry<DrillMarkTool>("Drill Mark"),
        entry<SplineTool>("Spline"),
        entry<RefScaleTool>("Scale to Size"),
        entry<AlignEdgeTool>("Align Edge"),
    };
}

}  // namespace

const std::vector<ToolEntry>& TOOLS() {
    // Built on first use and not changed afterwards, so pointers from find_tool stay valid until
    // the program's statics are destroyed.
    static const std::vector<ToolEntry> registry = build_registry();
    return registry;
}

const ToolEntry* find_tool(std::string_view name) {
    // Exact comparison: "Trim" matches, "trim" does not. With duplicate names the first row would
    // win.
    for (const ToolEntry& e : TOOLS())
        if (e.name == name) return &e;
    return nullptr;
}

std::shared_ptr<Tool> make_tool(std::string_view name, canvas::Canvas& cv) {
    const ToolEntry* e = find_tool(name);
    // Each call builds a fresh tool, so picks from an earlier use do not carry over.
    return e ? e->make(cv) : nullptr;
}

}  // namespace zorncad::tools

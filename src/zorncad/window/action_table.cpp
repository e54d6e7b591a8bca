#include "zorncad/window/action_table.h"

#include "zorncad/window/aliases.h"

namespace zorncad::window {

namespace {

const QString ELLIPSIS = QStringLiteral("\u2026");

// One row as written in the table: the tooltip is built from the plain tip.
struct Row {
    QString label;
    QString command;
    QString arg;
    QString icon;
    QString shortcut;
    QString tip;
    bool checkable = false;
    bool checked = false;
};

ActionSpec make(const Row& r) {
    return ActionSpec{r.label,    r.command,   r.arg,     r.icon,
                      r.shortcut, r.checkable, r.checked, action_tooltip(r.label, r.shortcut, r.tip)};
}

QString dots(const char* label) { return QString::fromUtf8(label) + ELLIPSIS; }

std::vector<Row> file_and_edit_rows() {
    return {
        {"New", "file_new", {}, "new", "Ctrl+N", {}},
        {dots("Open"), "file_open", {}, "open", "Ctrl+O", {}},
        {"Save", "file_save", {}, "save", "Ctrl+S", {}},
        {dots("Save As"), "file_save_as", {}, {}, "Ctrl+Shift+S", {}},
        {dots("Import DXF / SVG"), "file_import", {}, "import", "Ctrl+I", {}},
        {dots("Export DXF"), "file_export_dxf", {}, "export", "Ctrl+E", {}},
        {dots("Export SVG"), "file_export_svg", {}, {}, {}, {}},
        {dots("Export G-code (Acorn / CNC)"),
         "export_gcode",
         {},
         "export",
         "Ctrl+G",
         "Cut file for Centroid Acorn (CNC12) or another controller, made with Torvane's engine"},
        {dots("Set Lead for Selected"),
         "set_lead_selected",
         {},
         {},
         "Ctrl+Alt+L",
         "Override the AI lead-in / lead-out on the selected part or hole (used by Export G-code)"},
        {dots("Trace Perimeter (no torch)"),
         "export_trace",
         {},
         {},
         "Ctrl+Shift+G",
         "Torch-OFF dry run that moves around the job so you can check it fits on the plate"},
        {"Send to Torvane",
         "send_to_torvane",
         {},
         "send",
         "Ctrl+Return",
         "Exports the cut layers to DXF and opens it in Halvane Torvane"},
        {dots("Settings"), "open_settings", {}, {}, "Ctrl+,", {}},
        {"Exit", "close", {}, {}, "Alt+F4", {}},
        {"Undo", "undo", {}, "undo", "Ctrl+Z", {}},
        {"Redo", "redo", {}, "redo", "Ctrl+Y", {}},
        {"Cut", "edit_cut", {}, {}, "Ctrl+X", {}},
        {"Copy to Clipboard", "edit_copy", {}, {}, "Ctrl+C", {}},
        {"Paste", "edit_paste", {}, {}, "Ctrl+V", {}},
        {"Delete", "delete_selection", {}, "delete", {}, {}},
        {"Select All", "select_all", {}, {}, "Ctrl+A", {}},
        {"Repeat Last", "repeat_last", {}, {}, {}, {}},
    };
}

std::vector<Row> view_rows() {
    return {
        {"Cut Inside", "set_cut", "inside", "cut_inside", "Ctrl+1", "Red - kerf goes inside the line (holes)"},
        {"Cut Outside", "set_cut", "outside", "cut_outside", "Ctrl+2", "Blue - kerf goes outside the line (parts)"},
        {"Cut On Line", "set_cut", "online", "cut_online", "Ctrl+3",
         "Green - torch centered on the line (no kerf comp)"},
        {"Cut Auto", "set_cut", "auto", "cut_auto", "Ctrl+4", "Outer shapes outside, holes inside, open lines on-line"},
        {"Show Dimensions", "toggle_dims", {}, "dims", "F4", "W x H on selected shapes", true, true},
        {"Cut-Side Colors", "toggle_cut_colors", {}, {}, {}, {}, true, true},
        {"Kerf Preview", "toggle_kerf", {}, "kerf", "F11", "Show the metal the torch will remove", true, false},
        {dots("Kerf Width"), "set_kerf", {}, {}, {}, {}},
        {"Zoom Extents", "zoom_extents", {}, "zoomext", "Ctrl+0", {}},
        {"Zoom Sheet", "zoom_sheet", {}, {}, "Ctrl+9", {}},
        {"Zoom Selection", "zoom_selection", {}, {}, {}, {}},
        {"Object Snap", "toggle_osnap", {}, {}, "F3", {}, true, true},
        {"Grid", "toggle_grid", {}, {}, "F7", {}, true, true},
        {"Ortho", "toggle_ortho", {}, {}, "F8", {}, true, false},
        {"Polar Tracking", "toggle_polar", {}, {}, "F10", {}, true, false},
        {"Grid Snap", "toggle_gridsnap", {}, {}, "F9", {}, true, false},
        {"Fill Preview", "toggle_fill", {}, {}, "F6", {}, true, false},
        {"Show Sheet", "toggle_sheet", {}, {}, {}, {}, true, true},
        {"Keyboard Commands", "show_help", {}, {}, "F1", {}},
        {"About", "show_about", {}, {}, {}, {}},
        {dots("Check for Updates"), "check_for_updates", {}, {}, {}, {}},
    };
}

std::vector<Row> generator_rows() {
    return {
        {dots("Shape Wizard"), "do_shape_wizard", {}, "wizard", "Ctrl+Shift+N", "Pick a shape and type exact W x H"},
        {dots("Part Generators"), "do_generators", "0", "gear", {}, "Gear, sprocket, flange, finger-joint box"},
        {dots("Gear"), "do_generators", "0", "gear", {}, {}},
        {dots("Sprocket"), "do_generators", "1", "sprocket", {}, {}},
        {dots("Flange / Bolt Circle"), "do_generators", "2", "flange", {}, {}},
        {dots("Finger-Joint Box"), "do_generators", "3", "box", {}, {}},
        {dots("Washers"), "do_generators", "4", "washer", {}, "Round / square plate washers, exact hole size"},
        {dots("Pattern Fill / Perforate"),
         "do_pattern_fill",
         {},
         "perforate",
         {},
         "Fill the selected shape with holes"},
        {dots("Part Info / Estimate"),
         "do_part_info",
         {},
         "info",
         "Ctrl+Shift+I",
         "Area, weight, cut length, pierces, cut time"},
        {dots("Insert Image Underlay"), "do_underlay", {}, "underlay", {}, "Picture to trace over by hand (never cut)"},
        {dots("Save Selection to Library"), "do_lib_save", {}, "libsave", {}, {}},
        {dots("Part Library"), "do_lib_insert", {}, "library", "Ctrl+L", {}},
        {dots("Clipart"),
         "do_clipart",
         {},
         "clipart",
         "Ctrl+Shift+K",
         QStringLiteral("Smoker, pig, cow, flame, train, deer, star\u2026 free to cut and sell")},
        {dots("Trophy & Award Maker"),
         "do_trophy",
         {},
         "trophy",
         "Ctrl+Shift+T",
         "1st / 2nd / 3rd / Grand Champion plates with slotted bases"},
        {dots("Quote"), "do_quote", {}, "quote", "Ctrl+Shift+Q", "Price the drawing and save a customer quote PDF"},
        {dots("Monogram Maker"),
         "do_monogram",
         {},
         "monogram",
         {},
         "Family initial + name + Est. year, framed or split letter"},
        {dots("Photo Dot Portrait"),
         "do_dots",
         {},
         "dots",
         {},
         "Turn a photo into a plate of holes (big holes = dark)"},
        {dots("3D Layered Sign"),
         "do_layered",
         {},
         "layered",
         {},
         "Select art: raised front pieces + backer with standoff holes"},
        {dots("Wall Clock"),
         "do_clock",
         {},
         "clock",
         {},
         "Clock face or open ring, numbers / roman, exact movement hole"},
        {dots("Fire Pit Ring"),
         "do_fire_ring",
         {},
         "firering",
         {},
         "Scene strip that rolls into a fire ring, length worked out"},
        {dots("Brackets & Base Plates"),
         "do_brackets",
         {},
         "bracket",
         {},
         "Base plates, gussets, straps, tabs - right hole & edge distance"},
        {dots("Flat Patterns"),
         "do_flat",
         {},
         "flatpattern",
         {},
         "Cones, cylinders, pipe miter / saddle templates, square-to-round"},
        {dots("Customer Job Sheet"),
         "do_job_sheet",
         {},
         "jobsheet",
         "Ctrl+J",
         "Customer, due date, notes saved with the drawing + work order PDF"},
        {dots("Design Catalog"),
         "do_catalog",
         {},
         "catalog",
         "Ctrl+Shift+L",
         "Your finished designs with pictures and prices"},
        {dots("Save Selection to Catalog"),
         "do_catalog_save",
         {},
         "catalog",
         {},
         "Save the selected design to the catalog with a price"},
        {dots("Split for the Table (Tiling)"),
         "do_tile",
         {},
         "tile",
         {},
         "Cut a design bigger than the table into pieces + splice plates"},
        {dots("Set Hole Sizes"), "do_hole_sizes", {}, "hole", {}, "Make selected holes an exact finished size"},
        {dots("Convert to Drill Marks"),
         "do_convert_drill",
         {},
         "drillconvert",
         {},
         "Turn selected circles (or all small holes) into drill marks at their exact centres"},
        {dots("Drill List"),
         "do_drill_list",
         {},
         "drilllist",
         {},
         "Every drill size and how many - for the drill press"},
        {dots("Address & Mailbox Signs"),
         "do_address",
         {},
         "mailbox",
         "Ctrl+Shift+M",
         "House numbers, address plaques, mailbox toppers & side plates, yard stakes"},
        {dots("Sign Wizard"),
         "do_sign_wizard",
         {},
         "sign",
         "Ctrl+Shift+W",
         "Shape + text + border + holes + bridges in one go"},
        {dots("Numbered Copies"),
         "do_sequence",
         {},
         "sequence",
         {},
         QStringLiteral("Tags / serial plates: TAG ### \u2192 TAG 001, 002\u2026")},
        {dots("Punch Marks"),
         "do_punch",
         {},
         "punch",
         {},
         "Center marks on the MARK layer for drilling / tapping holes"},
        {dots("Print / PDF / Image"),
         "do_print",
         {},
         "print",
         "Ctrl+P",
         "Shop drawing, full-size paper template, or PNG"},
        {dots("Two-Layer Sign Backer"),
         "do_backer",
         {},
         "backer",
         {},
         "Backer plate + rivet holes through both layers"},
        {dots("Holes Along Edge"), "do_holes_along", {}, "rivets", {}, "Rivet / mounting holes evenly around a shape"},
        {dots("Text on Path"), "do_text_on_path", {}, "textpath", {}, "Select a line, arc, circle or curve first"},
        {dots("Online Design Library"),
         "do_online_library",
         {},
         "catalog",
         "Ctrl+Shift+D",
         "Your designs on the Halvane server, by category, plus the shared Halvane library"},
        {dots("Upload to Online Library"),
         "do_online_upload",
         {},
         "libsave",
         {},
         "Save the selection (or the whole drawing) to your online Design Library"},
    };
}

std::vector<Row> modify_rows() {
    std::vector<Row> rows = {
        {dots("Smooth / Simplify"),
         "do_smooth",
         {},
         "smooth",
         {},
         "Fewer nodes, smoother cuts on traced or imported art"},
        {"Explode", "do_explode", {}, "explode", {}, {}},
        {"Join", "do_join", {}, "join", {}, {}},
        {"Array", "do_array", {}, "array", "Ctrl+Shift+A", {}},
        {dots("Offset Selection"), "do_offset_selection", {}, "offset", {}, {}},
        {dots("Round Corners"), "do_round_corners", {}, "fillet", {}, {}},
        {"Weld (Union)", "do_union", {}, "union", "Ctrl+W", {}},
        {"Intersect", "do_intersect", {}, "intersect", {}, {}},
        {"Auto Bridge", "do_auto_bridge", {}, "autobridge", "Ctrl+B", "Bridge every true island in the selection"},
        {"Image Trace", "do_trace", {}, "trace", "Ctrl+T", {}},
        {"Cut Check", "do_cut_check", {}, "check", "F5", {}},
        {QStringLiteral("Arvix AI \u2014 Fix and Bridge\u2026"),
         "do_ai_fix",
         {},
         "autobridge",
         "Ctrl+Shift+F",
         "Find what won't cut clean (specks, double cuts, open ends, tiny holes, islands) and fix it - "
         "Arvix AI can pick the fixes"},
        {dots("Arvix Chat Server"),
         "do_arvix_server",
         {},
         {},
         {},
         "Arvix Chat server, model and API key (shared with Torvane)"},
        {"Center on Sheet", "do_center_sheet", {}, {}, {}, {}},
        {"Move to Origin", "do_to_origin", {}, {}, {}, {}},
        {"Reverse Direction", "do_reverse", {}, {}, {}, {}},
    };
    const std::vector<std::pair<QString, QString>> arrange = {
        {"Align Left", "left"}, {"Align Center (H)", "hcenter"}, {"Align Right", "right"},
        {"Align Top", "top"},   {"Align Middle (V)", "vcenter"}, {"Align Bottom", "bottom"},
    };
    for (const auto& [label, how] : arrange) rows.push_back({label, "do_align", how, {}, {}, {}});
    rows.push_back({"Distribute Horizontally", "do_distribute", "h", {}, {}, {}});
    rows.push_back({"Distribute Vertically", "do_distribute", "v", {}, {}, {}});
    return rows;
}

std::vector<ActionSpec> build_table() {
    std::vector<ActionSpec> out;
    for (const Row& r : file_and_edit_rows()) out.push_back(make(r));
    for (const ToolRow& t : tool_list())
        out.push_back(ActionSpec{t.name,
                                 "start_tool",
                                 t.name,
                                 t.icon,
                                 {},
                                 false,
                                 false,
                                 action_tooltip(t.name, {}, tool_action_tip(t.name, t.tip))});
    for (const Row& r : view_rows()) out.push_back(make(r));
    for (const Row& r : generator_rows()) out.push_back(make(r));
    for (const Row& r : modify_rows()) out.push_back(make(r));
    return out;
}

}  // namespace

const std::vector<ToolRow>& tool_list() {
    static const std::vector<ToolRow> rows = {
        {"Line", "line", {}},
        {"Polyline", "polyline", "A = arc segments"},
        {"Rectangle", "rect", "Corner radius in Tool Options"},
        {"Circle", "circle", "Type radius, or D for diameter"},
        {"Arc", "arc", {}},
        {"Ellipse", "ellipse", {}},
        {"Polygon", "polygon", {}},
        {"Star", "star", {}},
        {"Slot", "slot", {}},
        {"Text", "text", "Any installed font"},
        {"Move", "move", {}},
        {"Copy", "copy", {}},
        {"Rotate", "rotate", {}},
        {"Scale", "scale", {}},
        {"Mirror", "mirror", {}},
        {"Offset", "offset", {}},
        {"Trim", "trim", {}},
        {"Extend", "extend", {}},
        {"Fillet", "fillet", "Click a polyline to round all corners"},
        {"Bridge", "bridge", "Manual bridge / tab"},
        {"Measure", "measure", {}},
        {"Subtract", "subtract", "Cut one shape out of another"},
        {"Notch", "notch", "Square / V / U notches on any edge"},
        {"Dimension", "dimension", "Linear / aligned / radius / diameter (never cut)"},
        {"Chamfer", "chamfer", "Click a polyline to chamfer all corners"},
        {"Break", "break", "Split a line or shape at a point"},
        {"Spline", "spline", "Smooth curve through the points you click"},
        {"Hole", "hole", "Exact finished hole size: type 1/2 and you get a 1/2\" hole"},
        {"Drill Mark", "drill", "Centred torch spot to start a drill (type the drill size). Never cut"},
        {"Scale to Size", "refscale", "Pick a known distance, type its real length"},
        {"Align Edge", "alignedge", "Rotate the selection so an edge is level / plumb"},
    };
    return rows;
}

const std::vector<ActionSpec>& action_table() {
    static const std::vector<ActionSpec> table = build_table();
    return table;
}

QString action_tooltip(const QString& label, const QString& shortcut, const QString& tip) {
    QString out = label;
    if (!shortcut.isEmpty()) out += QStringLiteral("  (") + shortcut + QStringLiteral(")");
    if (!tip.isEmpty()) out += QStringLiteral("\n") + tip;
    return out;
}

QString tool_action_tip(const QString& tool_name, const QString& tip) {
    const QString word = command_word(tool_name);
    if (word.isEmpty()) return tip;
    return QStringLiteral("Command: ") + word + QStringLiteral("  ") + tip;
}

}  // namespace zorncad::window

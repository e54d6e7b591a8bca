/*
 * Holds the fixed table of the program's actions, one row per ActionId, and the lookups that read
 * it. A row ties an id to a label and to the name and argument of a command, both as text; nothing
 * here runs a command. The lookups use the id's number as the index into the table, so the rows
 * must stand in the order of the enum, and a check at compile time holds them to it. Tool actions
 * share one command and differ in its argument, which is how tool_name() tells them from the rest.
 */
#include "zorncad/actions/action_rows.h"

#include <iterator>

namespace zorncad::actions {

namespace {

// tool() writes this command into its rows and tool_name() compares against it, so both must go on
// using this one constant.
constexpr const char* START_TOOL = "start_tool";

// A tool's action: its label is the tool's name, and it starts that tool.
constexpr ActionRow tool(ActionId id, const char* name, const char* icon, const char* tip = "") {
    // The name goes in twice, as the label and as the command's argument: tool(ActionId::Line,
    // "Line", "line") gives the label "Line", the command "start_tool", the argument "Line" and
    // the icon "line". Rewording a tool's label here therefore also changes the name that
    // tool_name() returns. The empty text before the tip is the shortcut, so a tool that needs one
    // has to be written out as a full row. Fields after the tip keep their defaults. The function
    // is constexpr because the table it fills is a compile-time constant.
    return ActionRow{id, name, START_TOOL, name, icon, "", tip};
}

// Fields go by position: id, label, command, argument, icon, shortcut, tip, then two flags. An
// empty text holds the place of an unused field when a later one is set, and a row may stop early,
// as Explode does after its icon. Only the toggle_ rows give the flags; the first is true in all
// of them, the second is true for Grid and false for Ortho. Rows may share a command and differ in
// the argument, which is text even when it is a digit: Sprocket runs do_generators with "1". No
// shortcut appears twice; Qt treats one shared by two active actions as ambiguous.
constexpr ActionRow ROWS[] = {
    // File and Edit
    {ActionId::New, "New", "file_new", "", "new", "Ctrl+N"},
    {ActionId::Open, "Open\u2026", "file_open", "", "open", "Ctrl+O"},
    {ActionId::Save, "Save", "file_save", "", "save", "Ctrl+S"},
    {ActionId::SaveAs, "Save As\u2026", "file_save_as", "", "", "Ctrl+Shift+S"},
    {ActionId::Import, "Import DXF / SVG\u2026", "file_import", "", "import", "Ctrl+I"},
    {ActionId::ExportDxf, "Export DXF\u2026", "file_export_dxf", "", "export", "Ctrl+E"},
    {ActionId::ExportSvg, "Export SVG\u2026", "file_export_svg"},
    {ActionId::ExportGcode, "Export G-code (Acorn / CNC)\u2026", "export_gcode", "", "export", "Ctrl+G",
     "Cut file for Centroid Acorn (CNC12) or another controller, made with Torvane's engine"},
    {ActionId::SetLead, "Set Lead for Selected\u2026", "set_lead_selected", "", "", "Ctrl+Alt+L",
     "Override the AI lead-in / lead-out on the selected part or hole (used by Export G-code)"},
    {ActionId::TracePerimeter, "Trace Perimeter (no torch)\u2026", "export_trace", "", "", "Ctrl+Shift+G",
     "Torch-OFF dry run that moves around the job so you can check it fits on the plate"},
    {ActionId::SendToTorvane, "Send to Torvane", "send_to_torvane", "", "send", "Ctrl+Return",
     "Exports the cut layers to DXF and opens it in Halvane Torvane"},
    {ActionId::Settings, "Settings\u2026", "open_settings", "", "", "Ctrl+,"},
    {ActionId::Exit, "Exit", "close", "", "", "Alt+F4"},
    {ActionId::Undo, "Undo", "undo", "", "undo", "Ctrl+Z"},
    {ActionId::Redo, "Redo", "redo", "", "redo", "Ctrl+Y"},
    {ActionId::CutToClipboard, "Cut", "edit_cut", "", "", "Ctrl+X"},
    {ActionId::CopyToClipboard, "Copy to Clipboard", "edit_copy", "", "", "Ctrl+C"},
    {ActionId::Paste, "Paste", "edit_paste", "", "", "Ctrl+V"},
    {ActionId::Delete, "Delete", "delete_selection", "", "delete"},
    {ActionId::SelectAll, "Select All", "select_all", "", "", "Ctrl+A"},
    {ActionId::RepeatLast, "Repeat Last", "repeat_last"},
    // Tools: each starts the tool of the same name
    tool(ActionId::Line, "Line", "line"),
    tool(ActionId::Polyline, "Polyline", "polyline", "A = arc segments"),
    tool(ActionId::Rectangle, "Rectangle", "rect", "Corner radius in Tool Options"),
    tool(ActionId::Circle, "Circle", "circle", "Type radius, or D for diameter"),
    tool(ActionId::Arc, "Arc", "arc"),
    tool(ActionId::Ellipse, "Ellipse", "ellipse"),
    tool(ActionId::Polygon, "Polygon", "polygon"),
    tool(ActionId::Star, "Star", "star"),
    tool(ActionId::Slot, "Slot", "slot"),
    tool(ActionId::Text, "Text", "text", "Any installed font"),
    tool(ActionId::Move, "Move", "move"),
    tool(ActionId::Copy, "Copy", "copy"),
    tool(ActionId::Rotate, "Rotate", "rotate"),
    tool(ActionId::Scale, "Scale", "scale"),
    tool(ActionId::Mirror, "Mirror", "mirror"),
    tool(ActionId::Offset, "Offset", "offset"),
    tool(ActionId::Trim, "Trim", "trim"),
    tool(ActionId::Extend, "Extend", "extend"),
    tool(ActionId::Fillet, "Fillet", "fillet", "Click a polyline to round all corners"),
    tool(ActionId::Bridge, "Bridge", "bridge", "Manual bridge / tab"),
    tool(ActionId::Measure, "Measure", "measure"),
    tool(ActionId::Subtract, "Subtract", "subtract", "Cut one shape out of another"),
    tool(ActionId::Notch, "Notch", "notch", "Square / V / U notches on any edge"),
    tool(ActionId::Dimension, "Dimension", "dimension", "Linear / aligned / radius / diameter (never cut)"),
    tool(ActionId::Chamfer, "Chamfer", "chamfer", "Click a polyline to chamfer all corners"),
    tool(ActionId::Break, "Break", "break", "Split a line or shape at a point"),
    tool(ActionId::Spline, "Spline", "spline", "Smooth curve through the points you click"),
    tool(ActionId::Hole, "Hole", "hole", "Exact finished hole size: type 1/2 and you get a 1/2\" hole"),
    tool(ActionId::DrillMark, "Drill Mark", "drill",
         "Centred torch spot to start a drill (type the drill size). Never cut"),
    tool(ActionId::ScaleToSize, "Scale to Size", "refscale", "Pick a known distance, type its real length"),
    tool(ActionId::AlignEdge, "Align Edge", "alignedge", "Rotate the selection so an edge is level / plumb"),
    // View and Help
    {ActionId::CutInside, "Cut Inside", "set_cut", "inside", "cut_inside", "Ctrl+1",
     "Red - kerf goes inside the line (holes)"},
    {ActionId::CutOutside, "Cut Outside", "set_cut", "outside", "cut_outside", "Ctrl+2",
     "Blue - kerf goes outside the line (parts)"},
    {ActionId::CutOnLine, "Cut On Line", "set_cut", "online", "cut_online", "Ctrl+3",
     "Green - torch centered on the line (no kerf comp)"},
    {ActionId::CutAuto, "Cut Auto", "set_cut", "auto", "cut_auto", "Ctrl+4",
     "Outer shapes outside, holes inside, open lines on-line"},
    {ActionId::ShowDimensions, "Show Dimensions", "toggle_dims", "", "dims", "F4", "W x H on selected shapes", true,
     true},
    {ActionId::CutSideColors, "Cut-Side Colors", "toggle_cut_colors", "", "", "", "", true, true},
    {ActionId::KerfPreview, "Kerf Preview", "toggle_kerf", "", "kerf", "F11", "Show the metal the torch will remove",
     true, false},
    {ActionId::KerfWidth, "Kerf Width\u2026", "set_kerf"},
    {ActionId::ZoomExtents, "Zoom Extents", "zoom_extents", "", "zoomext", "Ctrl+0"},
    {ActionId::ZoomSheet, "Zoom Sheet", "zoom_sheet", "", "", "Ctrl+9"},
    {ActionId::ZoomSelection, "Zoom Selection", "zoom_selection"},
    {ActionId::ObjectSnap, "Object Snap", "toggle_osnap", "", "", "F3", "", true, true},
    {ActionId::Grid, "Grid", "toggle_grid", "", "", "F7", "", true, true},
    {ActionId::Ortho, "Ortho", "toggle_ortho", "", "", "F8", "", true, false},
    {ActionId::PolarTracking, "Polar Tracking", "toggle_polar", "", "", "F10", "", true, false},
    {ActionId::GridSnap, "Grid Snap", "toggle_gridsnap", "", "", "F9", "", true, false},
    {ActionId::FillPreview, "Fill Preview", "toggle_fill", "", "", "F6", "", true, false},
    {ActionId::ShowSheet, "Show Sheet", "toggle_sheet", "", "", "", "", true, true},
    {ActionId::KeyboardCommands, "Keyboard Commands", "show_help", "", "", "F1"},
    {ActionId::About, "About", "show_about"},
    {ActionId::CheckForUpdates, "Check for Updates\u2026", "check_for_updates"},
    // Generators, shop and library
    {ActionId::ShapeWizard, "Shape Wizard\u2026", "do_shape_wizard", "", "wizard", "Ctrl+Shift+N",
     "Pick a shape and type exact W x H"},
    {ActionId::PartGenerators, "Part Generators\u2026", "do_generators", "0", "gear", "",
     "Gear, sprocket, flange, finger-joint box"},
    {ActionId::Gear, "Gear\u2026", "do_generators", "0", "gear"},
    {ActionId::Sprocket, "Sprocket\u2026", "do_generators", "1", "sprocket"},
    {ActionId::Flange, "Flange / Bolt Circle\u2026", "do_generators", "2", "flange"},
    {ActionId::FingerJointBox, "Finger-Joint Box\u2026", "do_generators", "3", "box"},
    {ActionId::Washers, "Washers\u2026", "do_generators", "4", "washer", "",
     "Round / square plate washers, exact hole size"},
    {ActionId::PatternFill, "Pattern Fill / Perforate\u2026", "do_pattern_fill", "", "perforate", "",
     "Fill the selected shape with holes"},
    {ActionId::PartInfo, "Part Info / Estimate\u2026", "do_part_info", "", "info", "Ctrl+Shift+I",
     "Area, weight, cut length, pierces, cut time"},
    {ActionId::ImageUnderlay, "Insert Image Underlay\u2026", "do_underlay", "", "underlay", "",
     "Picture to trace over by hand (never cut)"},
    {ActionId::LibrarySave, "Save Selection to Library\u2026", "do_lib_save", "", "libsave"},
    {ActionId::PartLibrary, "Part Library\u2026", "do_lib_insert", "", "library", "Ctrl+L"},
    {ActionId::Clipart, "Clipart\u2026", "do_clipart", "", "clipart", "Ctrl+Shift+K",
     "Smoker, pig, cow, flame, train, deer, star\u2026 free to cut and sell"},
    {ActionId::TrophyMaker, "Trophy & Award Maker\u2026", "do_trophy", "", "trophy", "Ctrl+Shift+T",
     "1st / 2nd / 3rd / Grand Champion plates with slotted bases"},
    {ActionId::Quote, "Quote\u2026", "do_quote", "", "quote", "Ctrl+Shift+Q",
     "Price the drawing and save a customer quote PDF"},
    {ActionId::Monogram, "Monogram Maker\u2026", "do_monogram", "", "monogram", "",
     "Family initial + name + Est. year, framed or split letter"},
    {ActionId::DotPortrait, "Photo Dot Portrait\u2026", "do_dots", "", "dots", "",
     "Turn a photo into a plate of holes (big holes = dark)"},
    {ActionId::LayeredSign, "3D Layered Sign\u2026", "do_layered", "", "layered", "",
     "Select art: raised front pieces + backer with standoff holes"},
    {ActionId::WallClock, "Wall Clock\u2026", "do_clock", "", "clock", "",
     "Clock face or open ring, numbers / roman, exact movement hole"},
    {ActionId::FireRing, "Fire Pit Ring\u2026", "do_fire_ring", "", "firering", "",
     "Scene strip that rolls into a fire ring, length worked out"},
    {ActionId::Brackets, "Brackets & Base Plates\u2026", "do_brackets", "", "bracket", "",
     "Base plates, gussets, straps, tabs - right hole & edge distance"},
    {ActionId::FlatPatterns, "Flat Patterns\u2026", "do_flat", "", "flatpattern", "",
     "Cones, cylinders, pipe miter / saddle templates, square-to-round"},
    {ActionId::JobSheet, "Customer Job Sheet\u2026", "do_job_sheet", "", "jobsheet", "Ctrl+J",
     "Customer, due date, notes saved with the drawing + work order PDF"},
    {ActionId::Catalog, "Design Catalog\u2026", "do_catalog", "", "catalog", "Ctrl+Shift+L",
     "Your finished designs with pictures and prices"},
    {ActionId::CatalogSave, "Save Selection to Catalog\u2026", "do_catalog_save", "", "catalog", "",
     "Save the selected design to the catalog with a price"},
    {ActionId::Tile, "Split for the Table (Tiling)\u2026", "do_tile", "", "tile", "",
     "Cut a design bigger than the table into pieces + splice plates"},
    {ActionId::SetHoleSizes, "Set Hole Sizes\u2026", "do_hole_sizes", "", "hole", "",
     "Make selected holes an exact finished size"},
    {ActionId::ConvertToDrillMarks, "Convert to Drill Marks\u2026", "do_convert_drill", "", "drillconvert", "",
     "Turn selected circles (or all small holes) into drill marks at their exact centres"},
    {ActionId::DrillList, "Drill List\u2026", "do_drill_list", "", "drilllist", "",
     "Every drill size and how many - for the drill press"},
    {ActionId::AddressSigns, "Address & Mailbox Signs\u2026", "do_address", "", "mailbox", "Ctrl+Shift+M",
     "House numbers, address plaques, mailbox toppers & side plates, yard stakes"},
    {ActionId::SignWizard, "Sign Wizard\u2026", "do_sign_wizard", "", "sign", "Ctrl+Shift+W",
     "Shape + text + border + holes + bridges in one go"},
    {ActionId::NumberedCopies, "Numbered Copies\u2026", "do_sequence", "", "sequence", "",
     "Tags / serial plates: TAG ### \u2192 TAG 001, 002\u2026"},
    {ActionId::PunchMarks, "Punch Marks\u2026", "do_punch", "", "punch", "",
     "Center marks on the MARK layer for drilling / tapping holes"},
    {ActionId::Print, "Print / PDF / Image\u2026", "do_print", "", "print", "Ctrl+P",
     "Shop drawing, full-size paper template, or PNG"},
    {ActionId::SignBacker, "Two-Layer Sign Backer\u2026", "do_backer", "", "backer", "",
     "Backer plate + rivet holes through both layers"},
    {ActionId::HolesAlongEdge, "Holes Along Edge\u2026", "do_holes_along", "", "rivets", "",
     "Rivet / mounting holes evenly around a shape"},
    {ActionId::TextOnPath, "Text on Path\u2026", "do_text_on_path", "", "textpath", "",
     "Select a line, arc, circle or curve first"},
    {ActionId::OnlineLibrary, "Online Design Library\u2026", "do_online_library", "", "catalog", "Ctrl+Shift+D",
     "Your designs on the Halvane server, by category, plus the shared Halvane library"},
    {ActionId::OnlineUpload, "Upload to Online Library\u2026", "do_online_upload", "", "libsave", "",
     "Save the selection (or the whole drawing) to your online Design Library"},
    // Modify and arrange
    {ActionId::Smooth, "Smooth / Simplify\u2026", "do_smooth", "", "smooth", "",
     "Fewer nodes, smoother cuts on traced or imported art"},
    {ActionId::Explode, "Explode", "do_explode", "", "explode"},
    {ActionId::Join, "Join", "do_join", "", "join"},
    {ActionId::Array, "Array", "do_array", "", "array", "Ctrl+Shift+A"},
    {ActionId::OffsetSelection, "Offset Selection\u2026", "do_offset_selection", "", "offset"},
    {ActionId::RoundCorners, "Round Corners\u2026", "do_round_corners", "", "fillet"},
    {ActionId::Weld, "Weld (Union)", "do_union", "", "union", "Ctrl+W"},
    {ActionId::Intersect, "Intersect", "do_intersect", "", "intersect"},
    {ActionId::AutoBridge, "Auto Bridge", "do_auto_bridge", "", "autobridge", "Ctrl+B",
     "Bridge every true island in the selection"},
    {ActionId::ImageTrace, "Image Trace", "do_trace", "", "trace", "Ctrl+T"},
    {ActionId::CutCheck, "Cut Check", "do_cut_check", "", "check", "F5"},
    {ActionId::AiFix, "Arvix AI \u2014 Fix and Bridge\u2026", "do_ai_fix", "", "autobridge", "Ctrl+Shift+F",
     "Find what won't cut clean (specks, double cuts, open ends, tiny holes, islands) and fix it - Arvix AI can pick the fixes"},
    {ActionId::ArvixServer, "Arvix Chat Server\u2026", "do_arvix_server", "", "", "",
     "Arvix Chat server, model and API key (shared with Torvane)"},
    {ActionId::CenterOnSheet, "Center on Sheet", "do_center_sheet"},
    {ActionId::MoveToOrigin, "Move to Origin", "do_to_origin"},
    {ActionId::ReverseDirection, "Reverse Direction", "do_reverse"},
    {ActionId::AlignLeft, "Align Left", "do_align", "left"},
    {ActionId::AlignCenter, "Align Center (H)", "do_align", "hcenter"},
    {ActionId::AlignRight, "Align Right", "do_align", "right"},
    {ActionId::AlignTop, "Align Top", "do_align", "top"},
    {ActionId::AlignMiddle, "Align Middle (V)", "do_align", "vcenter"},
    {ActionId::AlignBottom, "Align Bottom", "do_align", "bottom"},
    {ActionId::DistributeHorizontally, "Distribute Horizontally", "do_distribute", "h"},
    {ActionId::DistributeVertically, "Distribute Vertically", "do_distribute", "v"},
};

// Compares each row's id with its own place in the table, then the number of rows with
// ACTION_COUNT. Both tests are needed: the loop alone would pass a table that lacks its last rows,
// and the count alone would pass one with two rows swapped. If the rows of New and Open changed
// places, row 0 would hold Open, whose number is 1, and the loop would return false at i = 0.
constexpr bool rows_follow_ids() {
    // The bound is the table's own size, not ACTION_COUNT, so a table shorter than the enum is not
    // read past its end and still gets to the count test.
    for (std::size_t i = 0; i < std::size(ROWS); ++i)
        if (ROWS[i].id != static_cast<ActionId>(i)) return false;
    // Once the loop has passed, an equal count means that the numbers 0 to ACTION_COUNT - 1 have
    // exactly one row each. A repeated or left-out id has already failed in the loop, at the first
    // place where id and index differ; only rows missing or left over at the end get this far.
    return std::size(ROWS) == ACTION_COUNT;
}
// Stops the build when the table and the enum disagree, so the lookups need no such check at run
// time. A new action needs its row at the same place among the rows as its id has in the enum: an
// id added in the middle with its row put at the end fails here. The group headings in the table
// play no part in this; only the order counts.
static_assert(rows_follow_ids(), "one row per ActionId, in the order of the enum");

}  // namespace

// The whole table in the order of the enum, for callers that go through every action: element i is
// the row whose id has the number i. Use action_row() to get at a single one, which needs no
// vector.
const std::vector<ActionRow>& action_rows() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid while the program runs. The language makes sure that threads calling at the same time
    // build it only once. The vector holds copies of the rows, so a row from here and the same row
    // from action_row() have different addresses: compare ids, not pointers. The copies still
    // point at the same string literals, so no text is duplicated.
    static const std::vector<ActionRow> rows(std::begin(ROWS), std::end(ROWS));
    return rows;
}

// The id's number is the index, so there is no search: ActionId::Open is 1 and gives ROWS[1]. This
// is right only while the rows follow the enum, which the static_assert above enforces. The id
// must be one of the enum's actions. A number from elsewhere, such as a stored one, has to be
// compared with ACTION_COUNT before it is cast to ActionId, because an index of ACTION_COUNT or
// more lies past the end of the table. The reference is to constant data and stays valid for the
// whole run.
const ActionRow& action_row(ActionId id) { return ROWS[static_cast<std::size_t>(id)]; }

QString action_label(ActionId id) { return QString::fromUtf8(action_row(id).label); }

// Gives the argument of a row whose command is START_TOOL, which is the tool's name, and a null
// QString for the rest, so isEmpty() on the result tells whether an action starts a tool.
// ActionId::Line gives "Line", while ActionId::Weld, whose command is do_union, gives the null
// string. The test is on the command and not on the argument, because other rows have arguments
// too: CutInside has "inside" and must not pass for a tool.
QString tool_name(ActionId id) {
    const ActionRow& row = action_row(id);
    // Compares the text, not the pointers, since equal string literals need not share an address;
    // a row that spells out "start_tool" itself would match as well. QLatin1String is enough for
    // START_TOOL, which is plain ASCII, and saves building a second QString. The name is decoded
    // as UTF-8, as in action_label(), so for a row made by tool() both functions return the same
    // text.
    return QString::fromUtf8(row.command) == QLatin1String(START_TOOL) ? QString::fromUtf8(row.arg) : QString();
}

}  // namespace zorncad::actions

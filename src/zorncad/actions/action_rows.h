#pragma once
// Every command of the main window by name. Menus, toolbars, typed command
// words, the canvas menu, Repeat Last and the self-test name an action by its
// ActionId; its label, icon, shortcut and command stand once in its row
// (action_rows.cpp), so a misspelt action does not compile and a renamed
// label is one edit.
#include <QString>
#include <cstddef>
#include <vector>

namespace zorncad::actions {

// In the order the window makes its actions.
enum class ActionId {
    // File and Edit
    New,
    Open,
    Save,
    SaveAs,
    Import,
    ExportDxf,
    ExportSvg,
    ExportGcode,
    SetLead,
    TracePerimeter,
    SendToTorvane,
    Settings,
    Exit,
    Undo,
    Redo,
    CutToClipboard,
    CopyToClipboard,
    Paste,
    Delete,
    SelectAll,
    RepeatLast,
    // Tools: each starts the tool of the same name
    Line,
    Polyline,
    Rectangle,
    Circle,
    Arc,
    Ellipse,
    Polygon,
    Star,
    Slot,
    Text,
    Move,
    Copy,
    Rotate,
    Scale,
    Mirror,
    Offset,
    Trim,
    Extend,
    Fillet,
    Bridge,
    Measure,
    Subtract,
    Notch,
    Dimension,
    Chamfer,
    Break,
    Spline,
    Hole,
    DrillMark,
    ScaleToSize,
    AlignEdge,
    // View and Help
    CutInside,
    CutOutside,
    CutOnLine,
    CutAuto,
    ShowDimensions,
    CutSideColors,
    KerfPreview,
    KerfWidth,
    ZoomExtents,
    ZoomSheet,
    ZoomSelection,
    ObjectSnap,
    Grid,
    Ortho,
    PolarTracking,
    GridSnap,
    FillPreview,
    ShowSheet,
    KeyboardCommands,
    About,
    CheckForUpdates,
    // Generators, shop and library
    ShapeWizard,
    PartGenerators,
    Gear,
    Sprocket,
    Flange,
    FingerJointBox,
    Washers,
    PatternFill,
    PartInfo,
    ImageUnderlay,
    LibrarySave,
    PartLibrary,
    Clipart,
    TrophyMaker,
    Quote,
    Monogram,
    DotPortrait,
    LayeredSign,
    WallClock,
    FireRing,
    Brackets,
    FlatPatterns,
    JobSheet,
    Catalog,
    CatalogSave,
    Tile,
    SetHoleSizes,
    ConvertToDrillMarks,
    DrillList,
    AddressSigns,
    SignWizard,
    NumberedCopies,
    PunchMarks,
    Print,
    SignBacker,
    HolesAlongEdge,
    TextOnPath,
    OnlineLibrary,
    OnlineUpload,
    // Modify and arrange
    Smooth,
    Explode,
    Join,
    Array,
    OffsetSelection,
    RoundCorners,
    Weld,
    Intersect,
    AutoBridge,
    ImageTrace,
    CutCheck,
    AiFix,
    ArvixServer,
    CenterOnSheet,
    MoveToOrigin,
    ReverseDirection,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignTop,
    AlignMiddle,
    AlignBottom,
    DistributeHorizontally,
    DistributeVertically,
    End  // not an action: the number of actions
};

inline constexpr std::size_t ACTION_COUNT = static_cast<std::size_t>(ActionId::End);

struct ActionRow {
    ActionId id;
    const char* label;          // UTF-8, shown in menus and the self-test; also a tool's registry name
    const char* command;        // the window command it runs ("file_new", "set_cut", "start_tool", ...)
    const char* arg = "";       // the fixed argument of the command ("inside", "4", a tool name), or empty
    const char* icon = "";      // icon key, or empty
    const char* shortcut = "";  // key sequence text, or empty
    const char* tip = "";       // the plain tip under the label, or empty
    bool checkable = false;
    bool checked = false;
};

// Every row, in ActionId order.
const std::vector<ActionRow>& action_rows();
const ActionRow& action_row(ActionId id);
QString action_label(ActionId id);

// The tool an action starts, or empty for an action that starts none.
QString tool_name(ActionId id);

}  // namespace zorncad::actions

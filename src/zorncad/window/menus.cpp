// The menu bar: eight menus of the window's actions.
#include <QMenu>
#include <QMenuBar>
#include <variant>

#include "zorncad/window/main_window.h"

namespace zorncad::window {

namespace {

using actions::ActionId;

// One level deep by design of the type: the entries are plain action ids, so a submenu can hold
// neither a separator nor a further submenu.
struct Submenu {
    QString title;
    std::vector<ActionId> entries;
};
// Carries no data; its type alone tells add_entries to draw a dividing line.
struct Separator {};
using Entry = std::variant<ActionId, Submenu, Separator>;

}  // namespace

// Needs build_actions to have run. The lookups use at(), which throws std::out_of_range for an id
// without an action, so an id listed here but absent from the action table stops the window's
// construction instead of leaving a gap in a menu. Menus hold pointers to the window's actions,
// not copies: an action listed in two menus has one enabled state and one tick, and runs the same
// command from either place.
void MainWindow::build_menus() {
    QMenuBar* bar = menuBar();
    const auto add_entries = [this](QMenu* m, const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            if (std::holds_alternative<Separator>(e)) {
                m->addSeparator();
            } else if (const auto* sub = std::get_if<Submenu>(&e)) {
                QMenu* s = m->addMenu(sub->title);
                for (const ActionId id : sub->entries) s->addAction(actions_by_id.at(id));
            } else {
                // What is left after the two checks must be an ActionId. A new kind of entry needs
                // a branch of its own above, or std::get throws here.
                m->addAction(actions_by_id.at(std::get<ActionId>(e)));
            }
        }
    };
    // Returns the new menu so that the caller can go on adding to it, as File does; the other
    // menus are complete after one call and ignore the result. The menu bar owns the menus.
    const auto menu = [&](const QString& title, const std::vector<Entry>& entries) {
        QMenu* m = bar->addMenu(title);
        add_entries(m, entries);
        return m;
    };
    const Separator sep;

    // File is filled in two steps because the recent-files submenu is not an action and has no
    // Entry kind. It is added between them and so lands after Open and before Save.
    QMenu* file = menu("&File", {ActionId::New, ActionId::Open});
    // Kept in a member because the constructor passes it to the file commands as soon as the menus
    // are built.
    recent_menu = file->addMenu(QStringLiteral("Open Recent"));
    // The recent-files list arrives with the file commands; until then it is empty.
    recent_menu->addAction(QStringLiteral("(empty)"))->setEnabled(false);
    // Appends to the existing File menu, so these entries follow the recent-files submenu.
    add_entries(
        file, {ActionId::Save, ActionId::SaveAs, sep, ActionId::Import, ActionId::ImageTrace, sep, ActionId::ExportDxf,
               ActionId::ExportSvg, ActionId::Print, sep, ActionId::ExportGcode, ActionId::TracePerimeter, sep,
               ActionId::SendToTorvane, sep, ActionId::Settings, sep, ActionId::Exit});

    // The clipboard entries have ids of their own: CopyToClipboard here and Copy in the Modify
    // menu are different actions.
    menu("&Edit", {ActionId::Undo, ActionId::Redo, sep, ActionId::CutToClipboard, ActionId::CopyToClipboard,
                   ActionId::Paste, ActionId::Delete, sep, ActionId::SelectAll, ActionId::RepeatLast});

    // Brackets and FlatPatterns are listed under both Shop Parts and Generators, and lead to the
    // same two actions.
    menu("&Draw", {ActionId::ShapeWizard,
                   ActionId::SignWizard,
                   ActionId::AddressSigns,
                   ActionId::TrophyMaker,
                   ActionId::Clipart,
                   Submenu{"Products",
                           {ActionId::Monogram, ActionId::DotPortrait, ActionId::LayeredSign, ActionId::WallClock,
                            ActionId::FireRing}},
                   Submenu{"Shop Parts", {ActionId::Brackets, ActionId::FlatPatterns}},
                   sep,
                   ActionId::Line,
                   ActionId::Polyline,
                   ActionId::Spline,
                   ActionId::Rectangle,
                   ActionId::Circle,
                   ActionId::Arc,
                   ActionId::Ellipse,
                   ActionId::Polygon,
                   ActionId::Star,
                   ActionId::Slot,
                   sep,
                   ActionId::Text,
                   ActionId::TextOnPath,
                   ActionId::Dimension,
                   sep,
                   Submenu{"Generators",
                           {ActionId::Gear, ActionId::Sprocket, ActionId::Flange, ActionId::FingerJointBox,
                            ActionId::Washers, ActionId::Brackets, ActionId::FlatPatterns}},
                   ActionId::Hole,
                   ActionId::SetHoleSizes,
                   Submenu{"Drill Marks", {ActionId::DrillMark, ActionId::ConvertToDrillMarks, ActionId::DrillList}},
                   ActionId::PatternFill,
                   sep,
                   ActionId::PartLibrary,
                   ActionId::LibrarySave,
                   ActionId::Catalog,
                   ActionId::CatalogSave,
                   ActionId::OnlineLibrary,
                   ActionId::OnlineUpload,
                   sep,
                   ActionId::ImageUnderlay});

    // The eight align and distribute actions sit in a submenu, while CenterOnSheet, MoveToOrigin
    // and ReverseDirection follow it directly in the menu.
    menu("&Modify", {ActionId::Move,
                     ActionId::Copy,
                     ActionId::Rotate,
                     ActionId::Scale,
                     ActionId::Mirror,
                     sep,
                     ActionId::Offset,
                     ActionId::OffsetSelection,
                     ActionId::Trim,
                     ActionId::Extend,
                     ActionId::Fillet,
                     ActionId::Chamfer,
                     ActionId::RoundCorners,
                     ActionId::Notch,
                     ActionId::Break,
                     ActionId::Smooth,
                     sep,
                     ActionId::ScaleToSize,
                     ActionId::AlignEdge,
                     sep,
                     ActionId::Explode,
                     ActionId::Join,
                     ActionId::Array,
                     sep,
                     ActionId::Weld,
                     ActionId::Subtract,
                     ActionId::Intersect,
                     sep,
                     Submenu{"Align",
                             {ActionId::AlignLeft, ActionId::AlignCenter, ActionId::AlignRight, ActionId::AlignTop,
                              ActionId::AlignMiddle, ActionId::AlignBottom, ActionId::DistributeHorizontally,
                              ActionId::DistributeVertically}},
                     ActionId::CenterOnSheet,
                     ActionId::MoveToOrigin,
                     ActionId::ReverseDirection});

    // Gathers cutting work in one place, so many entries repeat those of other menus, such as Text
    // and DrillMark from Draw, Notch from Modify and ExportGcode from File. A change to such an
    // action shows in both places; removing it from one list leaves the other as it is.
    menu("&Plasma", {ActionId::CutInside,
                     ActionId::CutOutside,
                     ActionId::CutOnLine,
                     ActionId::CutAuto,
                     sep,
                     ActionId::Text,
                     ActionId::Notch,
                     ActionId::AutoBridge,
                     ActionId::Bridge,
                     ActionId::ImageTrace,
                     ActionId::PatternFill,
                     ActionId::HolesAlongEdge,
                     ActionId::SignBacker,
                     ActionId::NumberedCopies,
                     ActionId::PunchMarks,
                     ActionId::DrillMark,
                     ActionId::ConvertToDrillMarks,
                     ActionId::DrillList,
                     sep,
                     ActionId::Tile,
                     ActionId::Quote,
                     ActionId::JobSheet,
                     sep,
                     ActionId::KerfPreview,
                     ActionId::KerfWidth,
                     sep,
                     ActionId::CutCheck,
                     ActionId::AiFix,
                     ActionId::PartInfo,
                     ActionId::FillPreview,
                     sep,
                     ActionId::SetLead,
                     ActionId::ExportGcode,
                     ActionId::TracePerimeter,
                     ActionId::SendToTorvane});

    // The ampersand stands before the second word, which makes A the menu's letter. The eight
    // titles use F, E, D, M, P, A, V and H, with no letter twice; a new menu should keep to that,
    // since Qt does not open a menu directly on a shared letter.
    menu("Arvix &AI", {ActionId::AiFix, sep, ActionId::ArvixServer});

    // build_docks later looks for this exact title and appends a separator and the three dock
    // switches, so they come after PolarTracking and KerfPreview. FillPreview and KerfPreview are
    // also in the Plasma menu and show the same state there.
    menu("&View",
         {ActionId::ZoomExtents, ActionId::ZoomSheet, ActionId::ZoomSelection, sep, ActionId::Grid, ActionId::GridSnap,
          ActionId::Ortho, ActionId::ObjectSnap, ActionId::FillPreview, ActionId::ShowSheet, ActionId::ShowDimensions,
          ActionId::CutSideColors, ActionId::PolarTracking, ActionId::KerfPreview});

    menu("&Help", {ActionId::KeyboardCommands, ActionId::CheckForUpdates, ActionId::About});
}

}  // namespace zorncad::window

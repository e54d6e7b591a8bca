#pragma once
// The main window's launchers: the commands that open the shape wizard, the
// part generators, the sign makers and the selection dialogs (pattern fill,
// holes along an edge, numbered copies, the two-layer sign backer) and put
// what the dialogs made into the drawing, each as one undo step. Dialogs run
// through the Prompter, so the commands run in tests without modal windows.
// Warnings go to the command history only.
#include <QString>
#include <functional>
#include <vector>

#include "geom/core/points.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/launchers/launcher_rows.h"

class QWidget;

namespace zorncad::launchers {

// Hands the parts just placed and selected to the Move tool, waiting for their
// destination from `base`, so that they follow the mouse until the user clicks.
using MoveStart = std::function<void(geom::Pt base)>;

// Copies of ents moved by (dx, dy), in order, each with a fresh id and its
// source's layer, cut side and lead; the sources are not changed.
std::vector<geom::EntityPtr> moved_copies(const std::vector<geom::EntityPtr>& ents, double dx, double dy);

class Launchers {
public:
    // `parent` owns the dialogs while they run; `start_move` may be null (the
    // parts then stay where they were placed).
    Launchers(commands::Context context, dialogs::Prompter& prompter, QWidget* parent, MoveStart start_move);

    // Adds do_shape_wizard, the commands of launcher_rows(), do_pattern_fill,
    // do_holes_along, do_sequence and do_backer.
    void bind(commands::CommandTable& table);

    // --- placing new parts (placement.cpp) ---
    // Adds copies of ents (at least one) centred on the view as one undo step,
    // selects them, hands them to the Move tool and logs `what` followed by
    // ": click to place (Esc leaves it where it is).".
    void place_new(const std::vector<geom::EntityPtr>& ents, const QString& what);
    // place_new without its history line; gives the entities added.
    std::vector<geom::EntityPtr> hang_on_cursor(const std::vector<geom::EntityPtr>& ents);

    // --- generator dialogs (launcher_rows.h) ---
    // Records the row's action, runs its dialog with the action's argument and
    // places what it made.
    void gen(const LauncherRow& row, const QString& arg);

    // --- the shape wizard (shape_wizard_launcher.cpp) ---
    void do_shape_wizard();

    // --- the two-layer sign backer (backer_launcher.cpp) ---
    void do_backer();

    // --- the layered sign (layered_sign_launcher.cpp) ---
    // The closed shapes of the selection (or, with none, a customer file the
    // dialog asks for) become a 3D layered sign: art from the drawing is
    // replaced by the sign, or kept with the sign 3 inches below it; art from
    // a file is placed at the view centre. The layer BACKER is made when missing.
    void do_layered();

    // --- selection launchers (selection_launchers.cpp) ---
    void do_pattern_fill();
    void do_holes_along();
    void do_sequence();

private:
    // Makes this action the one Repeat Last runs again.
    void record(actions::ActionId id);
    // The selected entities on visible, unlocked layers, in drawing order;
    // with none, logs "Select an object first." and gives nothing.
    std::vector<geom::EntityPtr> editable_selection();
    // The closed ones of editable_selection(); with none, logs `warning`.
    std::vector<geom::EntityPtr> closed_selection(const QString& warning);
    // Makes these entities the canvas's selection.
    void select(const std::vector<geom::EntityPtr>& ents);
    // Records `id`, runs a hole dialog (with `holes` and save()) on the
    // closed shapes of the selection and adds its holes as one undo step; the
    // history line is `done` with %1 the number of holes.
    template <class Dialog>
    void add_holes(actions::ActionId id, const QString& warning, const QString& done);

    commands::Context context_;
    canvas::Canvas& canvas_;
    document::Document& doc_;
    dialogs::Prompter& prompter_;
    QWidget* parent_;
    MoveStart start_move_;
};

}  // namespace zorncad::launchers

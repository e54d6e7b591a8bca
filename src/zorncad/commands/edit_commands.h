#pragma once
// The Edit and Modify commands that rework the selection: the internal
// clipboard, the curve commands (join, explode, reverse, round corners), the
// region commands (weld, intersect, offset, auto bridge), array, smooth, image
// trace and the placement commands (centre, origin, align, distribute). Each
// change of the drawing is one document operation, hence one undo step; the
// dialogs run through the Prompter. The region commands work out their
// outlines on a worker (see `reworking`) from the shapes as they were when the
// command started, and put them in only if the drawing did not change meanwhile.
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "geom/core/points.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"
#include "base/progress.h"
#include "zorncad/commands/selection_commands.h"
#include "zorncad/dialogs/background_job.h"
#include "zorncad/dialogs/prompter.h"

class QWidget;

namespace zorncad::commands {

// Starts the Move tool on the selection with its base point already picked.
using MoveStart = std::function<void(geom::Pt base)>;

class EditCommands {
public:
    // `parent` owns the dialogs while they run; `start_move` may be null (a
    // paste then stays where it landed).
    EditCommands(Context context, dialogs::Prompter& prompter, SelectionCommands& frame, QWidget* parent,
                 MoveStart start_move);

    // Adds edit_copy, edit_cut, edit_paste and every do_ command below.
    void bind(CommandTable& table);

    // --- clipboard (clipboard_commands.cpp) ---
    // The records of the selected entities, in drawing order, replace the clipboard.
    void edit_copy();
    void edit_cut();
    // New entities from the clipboard, selected and handed to the Move tool
    // from their box's lower-left corner; without a box they stay in place.
    void edit_paste();

    // --- curves (curve_commands.cpp) ---
    void do_join();
    void do_explode();
    void do_reverse();
    void do_round_corners();

    // --- regions (region_commands.cpp) ---
    void do_union();
    void do_intersect();
    // op "union" or "intersect": replaces the closed, non-drill entities of the
    // selection by the outlines of the result.
    void bool_op(const std::string& op);
    void do_offset_selection();
    void do_auto_bridge();
    // The running region command; its finished() follows each end.
    dialogs::BackgroundJob reworking;

    // --- array, smooth and trace (pattern_commands.cpp) ---
    void do_array();
    void do_smooth();
    void do_trace();

    // --- placement (placement_commands.cpp) ---
    void do_center_sheet();
    void do_to_origin();
    // how: "left", "hcenter", "right", "top", "vcenter" or "bottom".
    void do_align(const QString& how);
    // axis "h" along X, anything else along Y.
    void do_distribute(const QString& axis);

private:
    // What a region command made: the new outlines (none when it made
    // nothing) and the history line that tells of it.
    struct Rework {
        std::vector<geom::EntityPtr> fresh;
        QString line;
    };
    // Works on copies of the shapes, on the worker.
    using Make = std::function<Rework(const std::vector<geom::EntityPtr>& shapes, base::Progress& progress)>;
    // Runs `make` on the worker; then its outlines take the place of `old`
    // (join them when `keep`) as one undo step and are selected. A cancel or
    // a drawing changed meanwhile leaves the drawing as it is.
    void start_rework(const QString& what, const std::vector<geom::EntityPtr>& old, bool keep, Make make);
    void record(actions::ActionId id) const;
    void select(const std::vector<geom::EntityPtr>& ents) const;

    Context context_;
    dialogs::Prompter& prompter_;
    SelectionCommands& frame_;
    QWidget* parent_;
    MoveStart start_move_;
};

}  // namespace zorncad::commands

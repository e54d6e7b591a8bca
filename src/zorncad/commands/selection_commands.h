#pragma once
// The frame under the Edit and Modify commands: the selection guard, the
// transform of the selection that every mover (tools, nudge, drag, panels)
// goes through, delete, undo and redo. Each change is one document operation,
// hence one undo step; nothing here asks the user anything.
#include <QString>
#include <optional>
#include <vector>

#include "geom/core/affine.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"

namespace zorncad::commands {

class SelectionCommands {
public:
    explicit SelectionCommands(Context context);

    // Adds undo, redo and delete_selection.
    void bind(CommandTable& table);

    // The selected entities on visible, unlocked layers, in drawing order.
    // Nothing when fewer than n are: the history then says "Select an object
    // first." (n of 1) or "Select at least <n> objects first.".
    std::optional<std::vector<geom::EntityPtr>> sel_or_warn(int n = 1) const;

    // Maps the editable selection through M as one undo step, silently doing
    // nothing when none is editable (or when M moves it by nothing). In
    // place, each image keeps its entity's id, cut side and lead override
    // (the selection follows it); with copy, the images are added with fresh
    // ids, their sources' cut sides and leads, and the selection stays on the
    // sources. `label` names the caller's operation.
    void transform_selection(const geom::Affine& M, const QString& label = QStringLiteral("Transform"),
                             bool copy = false);
    // Removes every selected entity, locked or hidden ones too: "Deleted <n> object(s).".
    void delete_selection();
    // Drops the running tool unfinished, then steps back once ("Undo").
    void undo();
    // Steps forward once ("Redo"); a running tool stays.
    void redo();

private:
    // transform_selection for a plain move by d.
    void move_selection(geom::Pt d);
    std::vector<geom::EntityPtr> editable_selection() const;

    Context context_;
};

}  // namespace zorncad::commands

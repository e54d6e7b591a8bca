#pragma once
// The commands on round holes and drill marks: convert holes to drill marks,
// the drill list, exact hole sizes and punch marks. Every question goes
// through the Prompter; each change to the drawing is one undo step.
#include <QString>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"
#include "zorncad/dialogs/prompter.h"

class QWidget;

namespace zorncad::commands {

class HoleCommands {
public:
    // The dialogs open over `parent`.
    HoleCommands(Context context, dialogs::Prompter& prompter, QWidget* parent);

    // Adds do_convert_drill, do_drill_list, do_hole_sizes and do_punch.
    void bind(CommandTable& table);

    // The selected round shapes (editable, not drill marks yet), or when there
    // are none every exported round hole up to an asked diameter, become drill
    // marks of their exact size on the DRILL layer.
    void do_convert_drill();
    // Every drill size of the drawing and how many marks use it.
    void do_drill_list();
    // The selected circles become exact holes of one finished size, keeping
    // their centres, layers and ids.
    void do_hole_sizes();
    // Crosses at the centres of the selected round holes (or of the exported
    // drawing's) on the MARK layer.
    void do_punch();

private:
    // The unit name of the drawing, for labels.
    QString units() const;

    Context context_;
    dialogs::Prompter& prompter_;
    QWidget* parent_;
};

}  // namespace zorncad::commands

#pragma once
// The shop business launchers: Part Info / Estimate and Quote open their
// dialogs on the selection, or on the exported, visible drawing when nothing
// is selected, once a worker has measured it (see `measuring`) with the
// kerf the canvas shows the cut with (Canvas::cut_kerf), and change nothing;
// Part Library places a saved part.
#include <QString>
#include <functional>

#include "geom/entities/entity_fwd.h"
#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"
#include "zorncad/dialogs/background_job.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/generators/parts/part_info.h"

class QWidget;

namespace zorncad::launchers {

class ShopLaunchers {
public:
    // Puts copies of parts in the drawing and hands them to the mouse, the
    // history naming them `what`.
    using PlaceNew = std::function<void(const std::vector<geom::EntityPtr>& ents, const QString& what)>;

    // `library` names the part library folder.
    ShopLaunchers(commands::Context context, dialogs::Prompter& prompter, std::function<QString()> library,
                  PlaceNew place_new, QWidget* parent = nullptr);

    // Adds do_part_info, do_quote, do_lib_insert and do_job_sheet.
    void bind(commands::CommandTable& table);

    // "Nothing to measure." when there is nothing to measure.
    void do_part_info();
    // "Nothing to quote." when nothing but annotations (or nothing) is there
    // to price. The job name is the drawing file's base name.
    void do_quote();
    // Opens the part library; an accepted choice of a readable part is placed
    // under its name.
    void do_lib_insert();
    // Opens the job sheet; when it is saved, stores the record in the drawing
    // (after placing a customer file it imported) and reports the job.
    void do_job_sheet();
    // The running measurement; its finished() follows each end.
    dialogs::BackgroundJob measuring;

private:
    std::vector<geom::EntityPtr> picked() const;
    // Measures copies of `ents` on the worker, then shows the result.
    void measure(const std::vector<geom::EntityPtr>& ents, std::function<void(const generators::parts::PartInfo&)> show);

    commands::Context context_;
    dialogs::Prompter& prompter_;
    std::function<QString()> library_;
    PlaceNew place_new_;
    QWidget* parent_;
};

}  // namespace zorncad::launchers

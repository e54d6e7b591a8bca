#pragma once
// The main window's catalog commands: browse the design catalog and place the
// chosen design, and save the selection into the catalog.
#include <QString>
#include <functional>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"
#include "zorncad/dialogs/prompter.h"

class QWidget;

namespace zorncad::launchers {

class CatalogLaunchers {
public:
    // Places entities at the view centre for the user to drop, naming them `what`.
    using Place = std::function<void(const std::vector<geom::EntityPtr>& ents, const QString& what)>;

    // `folder` empty: the catalog folder.
    CatalogLaunchers(commands::Context context, dialogs::Prompter& prompter, QWidget* parent, Place place,
                     QString folder = {});

    // Adds do_catalog and do_catalog_save.
    void bind(commands::CommandTable& table);

    void do_catalog();
    void do_catalog_save();

private:
    commands::Context context_;
    dialogs::Prompter& prompter_;
    QWidget* parent_;
    Place place_;
    QString folder_;
};

}  // namespace zorncad::launchers

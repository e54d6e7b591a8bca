#include "zorncad/commands/library_commands.h"

#include <QFileInfo>

#include "zorncad/commands/selection_commands.h"
#include "zorncad/platform/folders.h"
#include "zorncad/shop/part_library.h"

namespace zorncad::commands {

QString library_dir() { return platform::writable_dir(QStringLiteral("Mendrel Library")); }

LibraryCommands::LibraryCommands(Context context, dialogs::Prompter& prompter, std::function<QString()> folder)
    : context_(std::move(context)), prompter_(prompter), folder_(folder ? std::move(folder) : library_dir) {}

void LibraryCommands::bind(CommandTable& table) {
    table["do_lib_save"] = plain([this] { do_lib_save(); });
}

void LibraryCommands::do_lib_save() {
    const std::optional<std::vector<geom::EntityPtr>> ents = SelectionCommands(context_).sel_or_warn();
    if (!ents) return;
    const std::optional<QString> typed =
        prompter_.get_text(QStringLiteral("Save to library"), QStringLiteral("Part name:"), QString());
    const QString name = typed ? shop::clean_part_name(*typed) : QString();
    if (name.isEmpty()) return;
    const QString path = shop::part_file_path(folder_(), name);
    if (QFileInfo::exists(path) &&
        !prompter_.confirm(QStringLiteral("Library"), QStringLiteral("'%1' exists. Replace it?").arg(name)))
        return;
    shop::save_part(path, context_.doc, *ents);
    context_.log_line(QStringLiteral("Saved '%1' to the part library.").arg(name));
}

}  // namespace zorncad::commands

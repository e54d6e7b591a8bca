#pragma once
// Uploading a design to the account's online library: details asked through
// the design form, the design packed and sent, the result logged.
#include <QString>
#include <optional>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/online/ui/library_host.h"

namespace zorncad::online::ui {

// The name a drawing file proposes: its file name without folders (both "/"
// and "\" separate them) and without its last extension.
QString name_from_path(const QString& path);

// Asks for the details (proposing `default_name`, or the drawing file's name),
// packs `ents` and uploads them. The server's record of the new design, or
// nothing when the user cancelled or the upload failed (the failure was
// shown).
std::optional<Json> upload_dialog(const LibraryHost& host, const std::vector<geom::EntityPtr>& ents,
                                  const QString& default_name = {});

// The entities to upload: the selection, else the drawing's exported ones.
std::vector<geom::EntityPtr> upload_entities(const canvas::Canvas& canvas);

}  // namespace zorncad::online::ui

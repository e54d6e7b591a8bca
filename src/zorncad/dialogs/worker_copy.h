#pragma once
// What a job on a worker thread reads of the drawing, taken on the GUI thread
// when the job starts, so that the window goes on with the drawing meanwhile.
// Entities never change once made and are shared, except texts: a text builds
// its outline on first use and the window may paint it at the same time, so
// each text is copied (with its id and whatever outline it has already).
#include <memory>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/document/document.h"

namespace zorncad::dialogs {

std::vector<geom::EntityPtr> worker_copy(const std::vector<geom::EntityPtr>& ents);

// Units, sheet, layers, current layer, path, meta and entities of `doc`; no
// history and no listeners.
std::shared_ptr<const document::Document> worker_copy(const document::Document& doc);

// `made` (entities a worker left, some of them from `copy` = worker_copy(original))
// with each such copy given back as the entity of `original` it was made from.
std::vector<geom::EntityPtr> with_originals(std::vector<geom::EntityPtr> made, const std::vector<geom::EntityPtr>& original,
                                            const std::vector<geom::EntityPtr>& copy);

}  // namespace zorncad::dialogs

#pragma once
// The native drawing file (".zorncad"): one JSON object, written as Python's
// json.dumps writes it, holding the display unit, sheet, layer table, current
// layer, metadata and every entity record.
#include <vector>

#include <QString>
#include <nlohmann/json.hpp>

#include "zorncad/document/document.h"
#include "zorncad/geom/entity.h"

namespace zorncad::files {

// What load_native read: the whole decoded object ("entities" still as records,
// members no caller uses included) and the entities made from the records, in
// file order, without records of kinds the entity model does not know.
struct NativeContent {
    nlohmann::ordered_json data;
    std::vector<geom::EntityPtr> entities;
};

// Writes "app", "version", "units", "sheet", "layers", "current_layer", "meta" and
// "entities", in that order. The file is replaced atomically (a temporary file
// beside it, flushed to the disk, then renamed), so the target holds either its old
// content or the whole new file. Throws std::runtime_error when it cannot be written.
void save_native(const QString& path, const document::Document& doc);

// Reads a drawing file into new structures; nothing of any open drawing is touched.
// All or nothing: any fault throws base::ValueError "Not a valid drawing: <reason>"
// (not UTF-8 JSON, a top-level value that is not an object, a unit other than "in"
// or "mm", a bad sheet, layer table or current layer, "entities" that is not a list
// of records, a cut side that is not a known word, a record the entity reader
// refuses, a number that is not finite). std::runtime_error when it cannot be read.
NativeContent load_native(const QString& path);

}  // namespace zorncad::files

#pragma once
// The native drawing file (".zorncad"): one JSON object, written as Python's
// json.dumps writes it, holding the display unit, sheet, layer table, current
// layer, metadata and every entity record.
#include <cstddef>
#include <string>
#include <vector>

#include <QString>
#include <nlohmann/json.hpp>

#include "base/progress.h"
#include "zorncad/document/document.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::files {

// Larger drawing files are refused before they are read: the decoded text
// takes several times the file's size in memory.
inline constexpr qint64 MAX_NATIVE_BYTES = 256LL * 1024 * 1024;

// What load_native read, checked, with the defaults in place of missing members:
// everything a drawing takes from the file, each value one the program can draw
// and save again.
struct NativeContent {
    // The decoded object without its "entities" and "layers", which are read
    // into `entities` and `layers` (members no caller uses included).
    nlohmann::ordered_json data;
    std::string units = "in";
    document::Sheet sheet;
    // The stored table (the default table without one), then a record
    // (document::new_layer_record) for every layer that the current layer or an
    // entity names and the table lacks, in order of first use.
    document::LayerTable layers = document::default_layer_table();
    std::string current_layer = "CUT";
    nlohmann::ordered_json meta = nlohmann::ordered_json::object();  // {} for a null one
    // Made from the records, in file order, without the records that could not
    // be read: kinds the entity model does not know, and records too large to
    // read (see RECORD_BUDGET). `unread` counts those, for the caller to report.
    std::vector<geom::EntityPtr> entities;
    std::size_t unread = 0;
    // Of `unread`: records whose entity lies beyond the working range.
    std::size_t beyond_range = 0;
};

// What the open tells of the records left out ("" when none was): how many could
// not be read and how many lay beyond the working range.
std::string unread_message(const NativeContent& content);

// Writes "app", "version", "units", "sheet", "layers", "current_layer", "meta" and
// "entities", in that order. The file is replaced atomically (a temporary file
// beside it, flushed to the disk, then renamed), so the target holds either its old
// content or the whole new file. Throws std::runtime_error when it cannot be written.
// `progress`, when given, hears of the records made and stops the save with
// base::Cancelled, the file untouched, until the file is put in place.
void save_native(const QString& path, const document::Document& doc, base::Progress* progress = nullptr);

// Reads a drawing file into new structures; nothing of any open drawing is touched.
// The records become entities while the file is read, so memory holds the
// entities and one record at a time, never the whole file as a tree.
// All or nothing: any fault throws base::ValueError "Not a valid drawing: <reason>"
// (not UTF-8 JSON, a top-level value that is not an object, a unit other than "in"
// or "mm", a bad sheet, layer table or current layer, "entities" that is not a list
// of records, a cut side that is not a known word, a record the entity reader
// refuses (texts that cannot be built among them), a number that is not finite,
// members other than the entities that would take more than MEMBERS_BUDGET, a
// list of records none of which could be read or lies within the working range).
// std::runtime_error when it cannot be read. `progress`, when given, counts the
// bytes read and stops the read with base::Cancelled once cancelled.
NativeContent load_native(const QString& path, base::Progress* progress = nullptr);

}  // namespace zorncad::files

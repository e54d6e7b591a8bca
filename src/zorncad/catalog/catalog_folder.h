#pragma once
// The stock design catalog: a flat folder where each design is a native drawing
// file B.zorncad, with an optional thumbnail B.png and design record B.json
// beside it. There is no index: the folder listing is the catalog.
#include <QString>
#include <vector>

#include <nlohmann/json.hpp>

#include "geom/entities/entity_fwd.h"

namespace zorncad::catalog {

// A catalog item record: "name", "category", "price", "notes", "tags", the design
// record's further members in their stored order, then "file" and "thumb".
using Item = nlohmann::ordered_json;

// File-safe base names are cut to this many characters.
inline constexpr int MAX_BASE_NAME_CHARS = 120;
// Larger design records are read as broken ones (defaults).
inline constexpr qint64 MAX_RECORD_BYTES = 1024 * 1024;
inline const QString UNCATEGORIZED = QStringLiteral("Uncategorized");

// The base name of a design's files: only letters, digits (any script) and
// " -_#.()&", no blanks or full stops at the start, no blanks at the end, at most
// MAX_BASE_NAME_CHARS characters; "design" when nothing is left.
QString safe_name(const QString& name);

// The designs of `folder`, one per entry whose name ends in
// ".zorncad" in any case, ordered by code point over the whole entry name. A
// missing, unreadable, oversized or non-UTF-8 record, or one that is not a JSON
// object, leaves the defaults; a "name" or "category" that is not text is turned
// into text. "file" is the drawing entry itself, "thumb" its base name with
// ".png". A folder that cannot be listed gives no item.
std::vector<Item> catalog_items(const QString& folder);

// A value of an item as text: text as it is, nothing as empty text, any other
// value as JSON writes it.
QString item_text(const Item& item, const char* key);

// What the save dialog collects about a design.
struct DesignInfo {
    QString name;
    QString category = {};  // empty: "Uncategorized"
    QString price = {};
    QString notes = {};
    QString size = {};
};

// The drawing file a design of this name would have in `folder`.
QString design_path(const QString& folder, const QString& name);

// Writes the design: its drawing moved so the box of its entities (those with
// a finite box) starts at the origin, a thumbnail when one can be made, and its
// record; each file is replaced atomically. Returns the drawing file's path.
// `folder` must exist. Unless `replace` is set, a design
// of the same base name is an error, before anything is written; so is a target
// that would lie outside the folder. The entities are not changed.
QString save_to_catalog(const std::vector<geom::EntityPtr>& ents, const DesignInfo& info, const QString& folder,
                        bool replace = false);

// The design record text: JSON indented by one blank, ASCII only.
std::string design_record_text(const Item& record);

// Rewrites the record of `item` with the three edited values (category stripped,
// "Uncategorized" when empty; price stripped; notes as typed), every other
// member kept in place, "file" and "thumb" left out. Atomic; throws when it
// cannot be written.
void write_edited_record(const Item& item, const QString& category, const QString& price, const QString& notes);

// Removes the drawing, thumbnail and record of `item`; files already gone or
// that cannot be removed are passed over. Returns how many were removed.
int delete_design(const Item& item);

}  // namespace zorncad::catalog

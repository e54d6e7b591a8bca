#pragma once
// Reading entity records back into entities. Writing is each kind's to_dict().
//
// Reading goes through a replaceable reader slot: entity_from_dict calls the
// reader installed at the moment of the call. The slot starts with
// read_entity_record (the five kinds of this module); the annotation module
// chains its own reader in front at start-up (annotate::install_annotation_reader).
#include <functional>

#include "geom/entities/entity.h"

namespace zorncad::geom {

// Builds an entity from a record without applying "cut" and "lead", or
// returns null for a kind it does not know.
using EntityReader = std::function<MutableEntityPtr(const Record& d)>;

// The reader of "line", "circle", "arc", "poly" and "text" records; null for
// any other "t" or none. A missing required key is a KeyError, a value of the
// wrong type or a non-finite number a ValueError, each naming the key; so are
// text parameters that the installed text check refuses.
MutableEntityPtr read_entity_record(const Record& d);

// Puts `reader` in the slot and returns the one it replaces.
EntityReader set_entity_reader(EntityReader reader);

// A new entity (fresh id) from a record, through the reader in the slot, with
// the record's "cut" (default "auto") and its "lead" when that is a mapping.
// Null when no installed reader knows the record's kind. ValueError when d is
// not a mapping.
MutableEntityPtr entity_from_dict(const Record& d);

}  // namespace zorncad::geom

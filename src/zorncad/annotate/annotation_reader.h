#pragma once
// Binds the annotation kinds (Dim, Underlay) into the entity model: their
// record reader, chained in front of the reader slot at start-up, and the
// test that tells annotations from all other entities.
#include "geom/entities/entity_record.h"

namespace zorncad::annotate {

// Puts read_annotation_record in the entity reader slot, keeping the reader
// found there for every other record. Called once at start-up, before any
// drawing, clipboard or undo record is read; later calls do nothing.
void install_annotation_reader();

// Reads "dim" and "image" records (without applying "cut" and "lead") and
// hands every other record to the reader that install_annotation_reader found.
// Missing required keys are KeyErrors naming the first one, bad values ValueErrors.
geom::MutableEntityPtr read_annotation_record(const geom::Record& d);

// True for a Dim or an Underlay; false for every other entity and for null.
bool is_annotation(const geom::Entity* e);

}  // namespace zorncad::annotate

#pragma once
// DXF import: the model space of a DXF file as new entities in inches, with a
// report of what was made and what was left out.
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <nlohmann/json.hpp>

#include "base/progress.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/files/dxf_entity_conversion.h"

namespace zorncad::files {

struct DxfImport {
    // Lines, circles, arcs and polylines in model-space order, the content of a
    // block reference at the reference's place. Each carries its DXF layer name, or
    // layer "CUT" with the side as `cut` when its layer names a cut side.
    std::vector<geom::EntityPtr> entities;
    // {"units": the file's "$INSUNITS" code (0 when absent), "skipped": key ->
    // count in order of first occurrence, "count": number of entities}. A key is a
    // DXF type left out (such as "TEXT"), or a type followed by " (error)" when its
    // conversion failed, " (limit)" when a safety limit cut it, " (beyond the working
    // range)" for what lies too far from the origin, " (damaged)" when the
    // file's data for it was cut short or unreadable, " (mesh)" for mesh polylines,
    // " (invisible)" for what the file marks as not drawn.
    nlohmann::ordered_json report;
    // What the recovering read repaired, one line each; empty when the file read cleanly.
    std::vector<std::string> repairs;
    // The unit the coordinates were taken in ("in" or "mm") when the file names no
    // unit, or one without a known length; nothing when the file's own unit was used.
    std::optional<std::string> assumed_units;
    // The file names its unit ("$INSUNITS") with a value that could not be read.
    bool units_unreadable = false;
};

// Reads `path` (a damaged file through the reader's recovery) and converts it. The
// file's unit, when "$INSUNITS" names a length, else `assume_units` ("in" or "mm";
// anything else counts as inches), gives the scale. `progress`, when given, is
// stepped by the bytes read and checked for every entity made, also inside block
// references; its Cancel ends the import with base::Cancelled. Throws the reader's
// error (dxf::DxfError, dxf::DxfFileError) when even the recovering read fails.
// Single entities that fail are counted, not thrown. `limits` bound what the
// import may make (the defaults suit the program; a fuzzer asks for less).
DxfImport import_dxf(const QString& path, const std::string& assume_units = "in", base::Progress* progress = nullptr,
                     const ConversionLimits& limits = {});

// One line for the history: how many objects were imported, what was left out and
// why, whether the file was damaged and what was repaired, and the unit assumed.
QString import_summary(const DxfImport& import);

}  // namespace zorncad::files

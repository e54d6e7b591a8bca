#pragma once
// A design as bytes for the library server: packed for upload (the native
// drawing file, gzip-compressed, with its thumbnail and size) and a stored
// design read back into entities. Neither touches a document or a window.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <vector>

#include "base/progress.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::online {

struct DesignPayload {
    QByteArray gz;   // the native drawing file as one gzip stream
    QByteArray png;  // the thumbnail; empty when none could be drawn
    double w = 0.0;  // width and height of the design, inches
    double h = 0.0;
};

// Packs the entities that have a finite box (others are left out) as the
// design catalog stores them: moved so their box starts at the origin. `name`
// only names the temporary files. Nothing is left in the temporary folder.
DesignPayload pack(const std::vector<geom::EntityPtr>& ents, const QString& name);

// What a stored design gave: its entities, and the count of records that
// could not be read (kinds no reader knows, records too large to read).
struct UnpackedDesign {
    std::vector<geom::EntityPtr> entities;
    std::size_t unread = 0;
};

// The entities of a stored design: "dxf" and "svg" (exactly) are read by the
// importers and moved so their box starts at the origin; any other kind is a
// native drawing file whose "entities" are read unmoved while it is unpacked,
// records that cannot be read counted. base::ValueError (or the importer's
// error) for bytes that do not read, and for records none of which could be
// read; a native design stops unpacking at UNPACK_CAP bytes, a DXF or SVG one
// far sooner (32 MiB), and a DXF design may make a tenth of what opening a
// DXF file may (dxf::LimitError past it). A cancelled `progress` ends the
// reading soon with base::Cancelled.
UnpackedDesign unpack(const QByteArray& gz, const QString& kind, base::Progress* progress = nullptr);

}  // namespace zorncad::online

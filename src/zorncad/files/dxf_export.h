#pragma once
// DXF export of drawing entities, with cut sides carried on layers of their own.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "base/progress.h"
#include "dxf/document.h"

#include "zorncad/document/layers.h"
#include "zorncad/files/dxf_layer_names.h"
#include "geom/regions/cut_sides.h"
#include "geom/regions/path_sides.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::files {

struct DxfExportOptions {
    std::string units = "in";       // output unit: "in" or "mm"
    bool arc_fit = true;            // refit straight polylines (7+ vertices) and text outlines into arcs
    bool explode = false;           // LINE and ARC entities instead of lightweight polylines
    std::string version = "R2000";  // "R12", "R2000", "R2010", "R2018"
    // Cut side of each contour, (entity id, path index) -> "inside", "outside" or
    // "online"; none or empty: no side layers.
    std::optional<geom::SideMap> sides;
    // The same by position in the entities exported (a table of that very
    // list), read instead of `sides` when given: a drawing of hundreds of
    // thousands of paths looks its sides up faster so.
    std::optional<geom::PathSides> path_sides;
    // Side -> "#rrggbb" true colour of its layer; none or empty: red, blue, green.
    std::optional<std::map<std::string, std::string>> side_colors;
    // Inches; above 0: curves (circles and arcs too, drill marks aside) as
    // chords within it, no arc fitting.
    double flatten = 0.0;
};

// Writes `entities` (lines, circles, arcs, polylines, texts and dimensions; other
// kinds are skipped) into a new DXF file at `path`, with a layer entry for every row
// of `layers`. Distinct layers stay distinct in the file: a layer whose name the
// version cannot hold as it is, or which DXF would take for another, is written
// under a new name, listed in `renamed` when given. Returns the number of DXF
// entities written (a dimension counts 1). Throws base::KeyError for an unknown
// unit or side before anything is written, dxf::DxfError for a version the writer
// does not know or a value it cannot write, std::runtime_error when the file cannot
// be saved; a file at `path` is then unchanged. `progress`, when given, counts the
// entities written and stops the export with base::Cancelled, the file untouched,
// until the file is put in place.
int export_dxf(const QString& path, const std::vector<geom::EntityPtr>& entities, const document::LayerTable& layers,
               const DxfExportOptions& options = {}, std::vector<LayerRename>* renamed = nullptr,
               base::Progress* progress = nullptr);

// The document export_dxf writes of the same entities, layers and options,
// kept in memory for a reader in this process (no text is written or read
// back). Throws what export_dxf throws before it saves; `progress`, when
// given, counts the entities converted and stops with base::Cancelled.
dxf::Document dxf_document(const std::vector<geom::EntityPtr>& entities, const document::LayerTable& layers,
                           const DxfExportOptions& options = {}, base::Progress* progress = nullptr);

// dxf_document handed over as it is made, for a reader in this process that
// need not hold the whole document: `start` is given the document once its
// header and layers are set, before any entity, and `take` the DXF entities
// of each drawing entity in turn, which it may move from: the document lets
// them go once taken. The document lives until the call returns. Throws what
// dxf_document throws, and what `start` and `take` throw.
struct DxfDocumentSink {
    std::function<void(const dxf::Document&)> start;
    std::function<void(std::vector<dxf::Entity>&)> take;
};
void stream_dxf_document(const std::vector<geom::EntityPtr>& entities, const document::LayerTable& layers,
                         const DxfDocumentSink& sink, const DxfExportOptions& options = {},
                         base::Progress* progress = nullptr);

// One line for the history naming the layers written under other names; empty when none.
QString renamed_layers_summary(const std::vector<LayerRename>& renamed);

}  // namespace zorncad::files

#pragma once
// The engine's front door for a drawing: a DXF file or document read into a
// LoadResult in inches. Entities on ignored layers are dropped, those on
// annotation layers counted, text and other kinds that are not cut counted
// and reported, points on drill layers kept as drill points, closed shapes on
// bridge layers kept as bridge polygons, and every other curve flattened into
// point lists with its closed flag and layer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/blocks.h"
#include "dxf/document.h"
#include "torvex/intake/records.h"
#include "torvex/rules/cut_rules.h"
#include "torvex/rules/tables.h"

namespace torvex::intake {

// The units a DXF names by its header variable $INSUNITS; any other code is
// read as inches, with a warning.
struct DxfUnit {
    std::int64_t code;
    double inches;  // per drawing unit
    std::string_view name;
};
inline constexpr std::array<DxfUnit, 6> DXF_UNITS{{
    {0, 1.0, "unitless (assumed inches)"},
    {1, 1.0, "inches"},
    {2, 12.0, "feet"},
    {4, 0.03937007874015748, "mm"},
    {5, 0.39370078740157477, "cm"},
    {6, 39.37007874015748, "meters"},
}};

// Entity types flattened into point lists, and text types, which are never cut.
inline constexpr std::array<std::string_view, 7> CURVE_TYPES{"LINE",     "ARC",    "CIRCLE", "LWPOLYLINE",
                                                             "POLYLINE", "SPLINE", "ELLIPSE"};
inline constexpr std::array<std::string_view, 3> TEXT_TYPES{"TEXT", "MTEXT", "ATTRIB"};

// What one drawing may cost, so that a small hostile file cannot take all
// memory: the points of all flattened curves, and the entities that block
// references may expand to (with no more points than `points` among them, even
// when none of them becomes a curve). Block cycles, nesting and the points of a single
// curve are bounded by the DXF layer itself.
struct IntakeLimits {
    std::size_t points = 20'000'000;
    std::size_t expanded_entities = dxf::ExpansionBudget::DEFAULT_MAX_ENTITIES;
};

// Reads an open document. Layer names compare upper-cased: `ignore_layers`
// whole, the layer classes by prefix. A curve the DXF layer cannot flatten
// costs only itself, with a warning "Could not read ..."; a bad $INSUNITS, a
// bad block reference or a limit passed stops the load with the DXF layer's
// error (a $INSUNITS whose value the recovering read could not read among
// them); a flatten_tol that is not above 0 throws base::ValueError.
LoadResult load_doc(const dxf::Document& doc, const rules::CutRules& rules = rules::CutRules(),
                    const std::vector<std::string>& ignore_layers = rules::DEFAULT_IGNORE_LAYERS,
                    const IntakeLimits& limits = {});

namespace detail {
class Intake;
}

// load_doc of a document handed over as it is made, a few model-space
// entities at a time, for a caller that need not hold it whole: `head` gives
// the header and the blocks (its own model space is not read). `head`
// outlives every call to take; finish does not read it. Each error of
// load_doc is thrown where it is met: the header's on construction.
class DocReader {
public:
    explicit DocReader(const dxf::Document& head, const rules::CutRules& rules = rules::CutRules(),
                       const std::vector<std::string>& ignore_layers = rules::DEFAULT_IGNORE_LAYERS,
                       const IntakeLimits& limits = {});
    DocReader(DocReader&&) noexcept;
    DocReader& operator=(DocReader&&) noexcept;
    ~DocReader();

    // The next model-space entities, in file order.
    void take(const std::vector<dxf::Entity>& entities);
    // What the entities taken make; the reader takes no more after.
    LoadResult finish();

private:
    std::unique_ptr<detail::Intake> intake_;
};

// Reads a DXF file. A file whose structure is damaged is read again in the
// reader's recovery mode, and the result's first warning says so and what
// was left out. A file that cannot be opened throws dxf::DxfFileError, one
// that recovery cannot read either dxf::DxfError, one past the reader's
// memory budget dxf::LimitError.
LoadResult load_dxf(const std::string& filename, const rules::CutRules& rules = rules::CutRules(),
                    const std::vector<std::string>& ignore_layers = rules::DEFAULT_IGNORE_LAYERS,
                    const IntakeLimits& limits = {});

}  // namespace torvex::intake

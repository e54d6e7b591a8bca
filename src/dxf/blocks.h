#pragma once
// Block references (INSERT, MINSERT) placed into world coordinates, with limits that
// keep hostile files from running away: a block that refers to itself, and a total
// number of expanded entities.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "dxf/document.h"
#include "dxf/error.h"

namespace dxf {

// The expansion budget is spent; the reference's content was dropped.
class ExpansionLimitError : public DxfError {
public:
    using DxfError::DxfError;
};

// Total entities that expansions may make, shared by every expansion of one walk.
class ExpansionBudget {
public:
    static constexpr std::size_t DEFAULT_MAX_ENTITIES = 2'000'000;
    explicit ExpansionBudget(std::size_t max_entities = DEFAULT_MAX_ENTITIES) : left_(max_entities) {}
    // Takes n; throws ExpansionLimitError when fewer are left.
    void take(std::size_t n);

private:
    std::size_t left_;
};

// The world transform of one cell of a block reference (a plain INSERT has one cell).
Matrix insert_matrix(const Document& doc, const Entity& insert, int column = 0, int row = 0);

// The content of a block reference, one level deep: the block's entities in block
// order for each cell (row by row), placed in world coordinates, then the reference's
// attributes as ATTRIB entities. A reference inside the block comes back as a block
// reference that carries its placement. Throws DxfError for a missing block, a block
// that contains itself or a placement that is not finite; ExpansionLimitError when
// `budget` runs out (without one, a single reference may still make at most
// ExpansionBudget::DEFAULT_MAX_ENTITIES).
std::vector<Entity> virtual_entities(const Document& doc, const Entity& insert, ExpansionBudget* budget = nullptr);

// Every entity of `entities` with block references replaced by their content,
// recursively, in order; `visit` is called for each result. Nesting deeper than
// `max_depth` and cycles throw DxfError, an exhausted budget ExpansionLimitError.
void decompose(const Document& doc, const std::vector<Entity>& entities, const std::function<void(const Entity&)>& visit,
               ExpansionBudget& budget, int max_depth = 64);

// An entity moved by a 3D affine transform into world coordinates. Circles and arcs
// that the transform stretches unevenly become ellipses, and a polyline with arcs
// under such a transform breaks into lines and ellipses; hence the vector.
void transform_entity(const Entity& e, const Matrix& m, std::vector<Entity>& out);

}  // namespace dxf

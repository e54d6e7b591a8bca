#pragma once
// Block references (INSERT, MINSERT) placed into world coordinates, with limits that
// keep hostile files from running away: a block that refers to itself, and a total
// number of expanded entities and of the points they carry.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "dxf/document.h"
#include "dxf/error.h"

namespace dxf {

// The expansion budget is spent; the reference's content was dropped.
class ExpansionLimitError : public LimitError {
public:
    using LimitError::LimitError;
};

// Total entities that expansions may make, and the points (vertices, control and
// fit points) those entities carry, shared by every expansion of one walk. The
// points matter on their own: a grid of a few bytes placing one long polyline or
// spline a million times stays under any sane count of entities.
class ExpansionBudget {
public:
    static constexpr std::size_t DEFAULT_MAX_ENTITIES = 2'000'000;
    static constexpr std::size_t DEFAULT_MAX_POINTS = 20'000'000;
    explicit ExpansionBudget(std::size_t max_entities = DEFAULT_MAX_ENTITIES,
                             std::size_t max_points = DEFAULT_MAX_POINTS)
        : entities_left_(max_entities), points_left_(max_points) {}
    // Takes n entities carrying `points`; throws ExpansionLimitError when fewer are left.
    void take(std::size_t n, std::size_t points = 0);

private:
    std::size_t entities_left_;
    std::size_t points_left_;
};

// The world transform of one cell of a block reference (a plain INSERT has one cell).
Matrix insert_matrix(const Document& doc, const Entity& insert, int column = 0, int row = 0);

// A block reference checked once and then placed cell by cell, so that a large
// grid (MINSERT) never sits in memory whole. Entities the block keeps on layer
// "0" take the layer of the reference, as in every DXF reader. A reference
// inside the block comes back as a block reference that carries its placement.
class BlockReference {
public:
    // Throws DxfError for a missing block or a block that contains itself.
    BlockReference(const Document& doc, const Entity& insert);

    // Columns times rows; 1 for a plain INSERT.
    std::size_t cells() const { return cells_; }
    // Entities the whole reference makes one level deep (cells times the block's
    // entities, plus the attributes); saturates rather than wraps around.
    std::size_t entity_count() const;
    // Points those entities carry (see ExpansionBudget); saturates as well.
    std::size_t point_count() const;
    // Appends the block's entities placed for one cell (cells count row by row).
    // Throws DxfError when the cell's placement is not finite.
    void place_cell(std::size_t cell, std::vector<Entity>& out) const;
    // Appends the reference's attributes as ATTRIB entities.
    void place_attribs(std::vector<Entity>& out) const;

private:
    const Document& doc_;
    const Entity& insert_;
    const InsertData& data_;
    const Block* block_ = nullptr;
    std::vector<std::string> enclosing_;  // blocks around the content, this one last
    std::size_t cells_ = 1;
    std::size_t block_points_ = 0;  // of one cell
};

// The content of a block reference, one level deep: the block's entities in block
// order for each cell (row by row), placed in world coordinates, then the reference's
// attributes as ATTRIB entities. Throws DxfError for a missing block, a block that
// contains itself or a placement that is not finite; ExpansionLimitError when
// `budget` runs out (without one, a single reference may still make at most
// ExpansionBudget::DEFAULT_MAX_ENTITIES).
std::vector<Entity> virtual_entities(const Document& doc, const Entity& insert, ExpansionBudget* budget = nullptr);

// Every entity of `entities` with block references replaced by their content,
// recursively, in order; `visit` is called for each result. What is flagged
// invisible, a reference with all its content, is left out: it is not drawn. Nesting deeper than
// `max_depth` and cycles throw DxfError, an exhausted budget ExpansionLimitError.
void decompose(const Document& doc, const std::vector<Entity>& entities,
               const std::function<void(const Entity&)>& visit, ExpansionBudget& budget, int max_depth = 64);

// An entity moved by a 3D affine transform into world coordinates. Circles and arcs
// that the transform stretches unevenly become ellipses, and a polyline with arcs
// under such a transform breaks into lines and ellipses; hence the vector.
void transform_entity(const Entity& e, const Matrix& m, std::vector<Entity>& out);

}  // namespace dxf

#pragma once
// The entity types by name only, for headers that pass entities around
// without looking inside them: a change to the entity protocol then
// recompiles only the code that uses it. Code that calls into an entity
// includes geom/entities/entity.h or the kind's own header.
#include <memory>

namespace zorncad::geom {

class Entity;
class Line;
class Circle;
class Arc;
class Poly;
class Text;

using EntityPtr = std::shared_ptr<const Entity>;
using MutableEntityPtr = std::shared_ptr<Entity>;

// The kind tag: one per concrete class (Dim and Underlay live in zorncad::annotate).
enum class EntityType { Line, Circle, Arc, Poly, Text, Dim, Underlay };

}  // namespace zorncad::geom

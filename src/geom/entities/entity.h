#pragma once
// The common base of every object in a drawing, and the entity protocol
// through which everything above the entity model works: an entity answers
// its geometry as paths of LineSeg/ArcSeg segments with a closed flag.
//
// Entities are immutable once they are in a document and are shared as
// EntityPtr (shared_ptr<const Entity>). Operations that change geometry
// (transformed, copy, grips, trims) return new entities as MutableEntityPtr,
// so the caller can set `id` and `cut` before handing them on.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/optional_json.h"
#include "geom/core/affine.h"
#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "geom/entities/entity_record_fields.h"

namespace zorncad::geom {

// A point offered to the object snaps, with its kind: "end", "mid", "center",
// "quad" or "insert".
struct SnapPoint {
    Pt pt;
    std::string kind;
    friend bool operator==(const SnapPoint&, const SnapPoint&) = default;
};

// Name of the default drill layer.
inline constexpr std::string_view DRILL_LAYER = "DRILL";

// True for a drill layer: "DRILL" or "DRILLS" as a whole word of the
// upper-cased name ("Drill 2", "DRILL_HOLES"; not " DRILL", "PREDRILL" or
// "DRILLBIT"; see layer_named_by).
bool is_drill_layer(std::string_view layer);

// A new entity id: 12 lower-case hex digits (48 random bits). Not checked
// against the ids in use.
std::string new_id();

class Entity {
public:
    std::string layer;           // layer name, looked up in the document's table
    std::string id;              // 12 hex digits; selection and undo find entities by it
    std::string cut = "auto";    // "auto", "outside", "inside" or "online"
    base::OptionalJson lead;     // per-entity lead override mapping; nothing: automatic

    virtual ~Entity() = default;

    virtual EntityType type() const = 0;
    // Display name of the kind ("Line", "Polyline", ...); not the record tag.
    virtual std::string_view kind() const = 0;

    // The entity's geometry: paths of segments in drawing order.
    virtual std::vector<Path> paths() const = 0;
    // Deep copy with a fresh id; layer, cut, lead and caches are copied.
    MutableEntityPtr copy() const;
    // A new entity: the image under M. Which id it carries differs by kind;
    // callers that keep or renew identity set id (and cut) themselves.
    virtual MutableEntityPtr transformed(const Affine& M) const = 0;
    // Every segment of every path, paths in order.
    std::vector<Seg> all_segs() const;
    // segs_bbox(all_segs()); the empty box when there is no geometry.
    virtual Box bbox() const;
    // True when there is at least one path and every path is closed.
    virtual bool is_closed() const;
    virtual std::vector<SnapPoint> snap_points() const { return {}; }
    // Sum of the path lengths, inches.
    virtual double length() const;
    // The entity record: "lead" (when set and not empty), "cut", "t", "layer",
    // then the kind's own keys. No id.
    virtual Record to_dict() const = 0;
    // One line for the user; the kind name unless a kind says more.
    virtual std::string describe() const { return std::string(kind()); }

    // Typed view of this entity when it is of kind T, else null.
    template <class T>
    const T* as() const {
        return type() == T::TYPE ? static_cast<const T*>(this) : nullptr;
    }
    template <class T>
    T* as() {
        return type() == T::TYPE ? static_cast<T*>(this) : nullptr;
    }
    template <class T>
    bool is() const {
        return type() == T::TYPE;
    }

protected:
    // Sets layer, then a fresh id, cut "auto" and no lead.
    explicit Entity(std::string layer_name);
    Entity(const Entity&) = default;
    Entity& operator=(const Entity&) = default;

    // Deep copy keeping the id (copy() then renews it).
    virtual MutableEntityPtr clone() const = 0;
    // "lead" (when set, not empty and with_lead), "cut", "t", "layer": the head
    // of every record.
    Record record_head(std::string_view tag, bool with_lead = true) const;
};

// The box of all the entities' geometry; the empty box when there is none.
Box entities_bbox(const std::vector<EntityPtr>& ents);

// copy() typed as the entity's own class.
template <class T>
std::shared_ptr<T> copy_of(const T& e) {
    return std::static_pointer_cast<T>(e.copy());
}

}  // namespace zorncad::geom

#include "geom/entities/entity.h"

#include <random>

#include <nlohmann/json.hpp>

#include "geom/core/paths.h"
#include "geom/entities/marking_layers.h"

namespace zorncad::geom {

bool is_drill_layer(std::string_view layer) { return layer_named_by(layer, DRILL_LAYER_WORDS); }

std::string new_id() {
    // One generator per thread, seeded from the operating system's random source.
    thread_local std::mt19937_64 generator = [] {
        std::random_device source;
        std::seed_seq seed{source(), source(), source(), source(), source(), source(), source(), source()};
        return std::mt19937_64(seed);
    }();
    static constexpr char HEX[] = "0123456789abcdef";
    std::uint64_t bits = generator();
    std::string id(12, '0');
    for (int i = 11; i >= 0; --i) {
        id[static_cast<std::size_t>(i)] = HEX[bits & 0xF];
        bits >>= 4;
    }
    return id;
}

Entity::Entity(std::string layer_name) : layer(std::move(layer_name)), id(new_id()) {}

MutableEntityPtr Entity::copy() const {
    MutableEntityPtr twin = clone();
    twin->id = new_id();
    return twin;
}

std::vector<Seg> Entity::all_segs() const {
    std::vector<Seg> segs;
    for (Path& path : paths()) {
        segs.insert(segs.end(), std::make_move_iterator(path.segs.begin()), std::make_move_iterator(path.segs.end()));
    }
    return segs;
}

Box Entity::bbox() const { return segs_bbox(all_segs()); }

Box entities_bbox(const std::vector<EntityPtr>& ents) {
    Box box;
    for (const EntityPtr& e : ents) box = base::merged(box, e->bbox());
    return box;
}

bool Entity::is_closed() const {
    std::vector<Path> all = paths();
    if (all.empty()) return false;
    for (const Path& path : all) {
        if (!path.closed) return false;
    }
    return true;
}

double Entity::length() const {
    double total = 0.0;
    for (const Path& path : paths()) total += segs_len(path.segs);
    return total;
}

Record Entity::record_head(std::string_view tag, bool with_lead) const {
    Record d = Record::object();
    if (with_lead && lead && !lead->empty()) d["lead"] = *lead;
    d["cut"] = cut;
    d["t"] = tag;
    d["layer"] = layer;
    return d;
}

}  // namespace zorncad::geom

#pragma once
// An object of the drawing whose record cannot be written (its outline is
// empty): saves stop at it. It fails with `T`, a std::exception or anything
// else, as a foreign library might.
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "geom/entities/entity.h"

namespace zorncad::test_support {

template <typename Failure = std::runtime_error>
class Unwritable : public geom::Entity {
public:
    Unwritable() : Entity("CUT") {}
    geom::EntityType type() const override { return geom::EntityType::Poly; }
    std::string_view kind() const override { return "Unwritable"; }
    std::vector<geom::Path> paths() const override { return {}; }
    geom::MutableEntityPtr transformed(const geom::Affine&) const override { return clone(); }
    geom::Record to_dict() const override { throw Failure("this object cannot be written"); }

protected:
    geom::MutableEntityPtr clone() const override { return std::make_shared<Unwritable>(*this); }
};

}  // namespace zorncad::test_support

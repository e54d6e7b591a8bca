// Telling a move of entities from any other edit: what the canvas carries
// over after a move (cut sides, index, kept coverage) is right only when
// nothing else changed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <nlohmann/json.hpp>

#include "geom/core/affine.h"
#include "geom/entities/entity_kinds.h"
#include "geom/entities/entity_line.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"
#include "zorncad/canvas/moved_entities.h"

namespace zorncad::canvas::testing {
namespace {

using geom::Affine;
using geom::EntityPtr;
using geom::Pt;

// One of each kind, far from the origin so that moved coordinates round.
std::vector<EntityPtr> one_of_each() {
    geom::Record params = geom::Record::object();
    params["text"] = "Ab";
    return {
        std::make_shared<geom::Line>(Pt{1000.1, 2000.3}, Pt{1003.7, 2001.9}),
        std::make_shared<geom::Circle>(Pt{1010.3, 2003.1}, 0.7),
        std::make_shared<geom::Arc>(Pt{1020.9, 2005.5}, 1.3, 0.4, 2.9),
        std::make_shared<geom::Poly>(std::vector<Pt>{{1030.1, 2000.1}, {1032.3, 2000.2}, {1031.7, 2002.9}},
                                     std::vector<double>{0.3, 0.0, -0.2}, true),
        std::make_shared<geom::Text>(params, Affine::translate(1040.25, 2001.5)),
        std::make_shared<annotate::Dim>("aligned", Pt{1050.1, 2000.7}, Pt{1054.3, 2001.1}, Pt{1052.2, 2003.3}),
        std::make_shared<annotate::Underlay>("picture.png", 1060.3, 2000.9, 4.0, 3.0),
    };
}

// The list with every entity replaced by its image under M, keeping its id
// and cut side as the move commands do.
std::vector<EntityPtr> under(const std::vector<EntityPtr>& ents, const Affine& M) {
    std::vector<EntityPtr> out;
    for (const EntityPtr& e : ents) {
        geom::MutableEntityPtr image = e->transformed(M);
        image->id = e->id;
        image->cut = e->cut;
        out.push_back(std::move(image));
    }
    return out;
}

TEST(MovedEntities, AMoveIsToldFromEveryOtherEdit) {
    const std::vector<EntityPtr> before = one_of_each();
    const Pt d{0.1, -0.3};  // neither is a binary fraction: the moved coordinates round
    const std::vector<EntityPtr> moved = under(before, Affine::translate(d.x, d.y));
    const auto with = [&](std::size_t at, EntityPtr e) {
        std::vector<EntityPtr> out = moved;
        out[at] = std::move(e);
        return out;
    };
    const auto changed = [&](std::size_t at, const std::function<void(geom::Entity&)>& change) {
        geom::MutableEntityPtr e = moved[at]->transformed(Affine{});
        e->id = moved[at]->id;
        change(*e);
        return with(at, std::move(e));
    };
    // A square turned half a turn about its middle keeps its box, but is not the square moved.
    const auto square = std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {2, 0}, {2, 2}, {0, 2}},
                                                     std::vector<double>{0.0, 0.4, 0.0, 0.0}, true);
    const std::vector<EntityPtr> squares{square};
    struct Case {
        const char* name;
        std::vector<EntityPtr> from, to;
        std::set<std::string> ignored;
        std::optional<std::size_t> moved;  // nothing: not a move
        bool kept;
    };
    std::vector<EntityPtr> some_moved = before;
    some_moved[2] = moved[2];
    const std::vector<Case> cases = {
        {"every kind moved", before, moved, {}, 7, false},
        {"moved back", moved, before, {}, 7, false},
        {"nothing changed", before, before, {}, 0, true},
        {"some moved, the rest kept", before, some_moved, {}, 1, true},
        {"some moved, the rest kept, dimensions ignored", before, some_moved, {"DIMS"}, 1, true},
        {"one moved by another vector", before, with(3, under({before[3]}, Affine::translate(0.1, 0.3))[0]), {}, {}, false},
        {"one turned", squares, under(squares, Affine::rotate(std::numbers::pi, {1, 1})), {}, {}, false},
        {"one scaled", before, with(1, under({before[1]}, Affine::scale(1.5, 1.5, {1010.3, 2003.1}))[0]), {}, {}, false},
        {"another layer", before, changed(0, [](geom::Entity& e) { e.layer = "PARTS"; }), {}, {}, false},
        {"another cut side", before, changed(3, [](geom::Entity& e) { e.cut = "inside"; }), {}, {}, false},
        {"another id", before, changed(1, [](geom::Entity& e) { e.id = geom::new_id(); }), {}, {}, false},
        {"another text", before,
         changed(4, [](geom::Entity& e) { (*e.as<geom::Text>()->params)["text"] = "Ac"; }), {}, {}, false},
        {"one fewer", before, {moved.begin(), moved.end() - 1}, {}, {}, false},
        {"changed only on an ignored layer", before, changed(5, [](geom::Entity& e) { e.as<annotate::Dim>()->dkind = "radius"; }),
         {"DIMS"}, 6, false},
        {"kept only on an ignored layer", before, with(5, before[5]), {"DIMS"}, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ListMove> found = list_move(c.from, c.to, c.ignored);
        ASSERT_EQ(found.has_value(), c.moved.has_value());
        if (!found) continue;
        EXPECT_EQ(found->moved, *c.moved);
        EXPECT_EQ(found->kept, c.kept);
        if (found->moved > 0 && c.from == before) {
            EXPECT_NEAR(found->d.x, d.x, 1e-9);
            EXPECT_NEAR(found->d.y, d.y, 1e-9);
        }
    }
}

}  // namespace
}  // namespace zorncad::canvas::testing

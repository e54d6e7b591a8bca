#include "geom/edit/break.h"

#include <gtest/gtest.h>

#include <memory>

#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"

namespace zorncad::annotate {
namespace {

TEST(AnnotationBreak, PicturesAndDimensionsStayWhole) {
    struct Case {
        const char* name;
        geom::EntityPtr ent;
        geom::Pt pick;
    };
    const Case cases[] = {
        // An underlay's frame is one open path, but a picture is never broken.
        {"image underlay", std::make_shared<const Underlay>("pic.png", 0, 0, 4, 2), {2, 0}},
        {"dimension", std::make_shared<const Dim>("aligned", geom::Pt{0, 0}, geom::Pt{4, 0}, geom::Pt{2, 1}), {2, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(geom::break_entity(*c.ent, c.pick)) << c.name;
    }
}

}  // namespace
}  // namespace zorncad::annotate

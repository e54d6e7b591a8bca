// Block references expand into world coordinates the way an independent reader places them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>
#include <variant>

#include "dxf/blocks.h"
#include "dxf/flatten.h"
#include "dxf/reader.h"
#include "python_oracle.h"

namespace {

using namespace dxf;

// One flattened curve cut down to values that can be compared even when two readers split the
// curve into different numbers of points.
struct Placed {
    std::string type;
    double x0, y0, x1, y1;      // first and last flattened point
    double bx0, by0, bx1, by1;  // bounding box of the flattened points
};

// Orders both lists alike so they can be compared by index. Coordinates are rounded to hundredths
// because the readers differ in the last bits, and raw values could then sort in a different
// order. The upper corner of the box separates curves of one type that start at the same point.
bool before(const Placed& a, const Placed& b) {
    const auto key = [](const Placed& p) {
        return std::make_tuple(p.type, std::round(p.x0 * 100), std::round(p.y0 * 100), std::round(p.bx1 * 100),
                               std::round(p.by1 * 100));
    };
    return key(a) < key(b);
}

// Expands the model space with decompose and turns each curve that reaches the callback into a
// Placed. The callback sees entities after their references have been resolved, so the coordinates
// are comparable with those of the Python side.
std::vector<Placed> ours(const std::string& path) {
    const Document doc = read_file(path);
    std::vector<Placed> out;
    ExpansionBudget budget;
    decompose(
        doc, doc.modelspace(),
        [&](const Entity& e) {
            if (!is_curve_type(e)) return;
            const auto paths = flatten_entity(e, 0.0005);
            const auto& pts = paths.front().points;
            // The box starts inside out, with its lower corner at 1e300 and its upper at -1e300,
            // so the first point sets all four sides.
            Placed p{e.type, pts.front().x, pts.front().y, pts.back().x, pts.back().y, 1e300, 1e300, -1e300, -1e300};
            for (const Vec3& q : pts) {
                p.bx0 = std::min(p.bx0, q.x);
                p.by0 = std::min(p.by0, q.y);
                p.bx1 = std::max(p.bx1, q.x);
                p.by1 = std::max(p.by1, q.y);
            }
            out.push_back(p);
        },
        budget);
    std::sort(out.begin(), out.end(), before);
    return out;
}

// Gets the same list from ezdxf in a separate Python process. The script walks into references
// recursively, splitting a grid into its cells first, and prints nine fields per curve in the
// order in which the loop below reads them. Its flattening distance must stay equal to the one in
// ours, since the boxes depend on it.
std::vector<Placed> theirs(const std::string& path) {
    const std::string text = dxf_test::run_python(
        "import ezdxf\nfrom ezdxf import path as P\n"
        "doc = ezdxf.readfile(r'" +
        path +
        "')\n"
        "def walk(es):\n"
        "    for e in es:\n"
        "        if e.dxftype() == 'INSERT':\n"
        "            for cell in (e.multi_insert() if e.mcount > 1 else [e]):\n"
        "                yield from walk(cell.virtual_entities())\n"
        "        else:\n"
        "            yield e\n"
        "for e in walk(doc.modelspace()):\n"
        "    if e.dxftype() not in ('LINE','ARC','CIRCLE','ELLIPSE','SPLINE','LWPOLYLINE','POLYLINE'): continue\n"
        "    pts = list(P.make_path(e).flattening(0.0005))\n"
        "    xs = [p.x for p in pts]; ys = [p.y for p in pts]\n"
        "    print(e.dxftype(), pts[0].x, pts[0].y, pts[-1].x, pts[-1].y, min(xs), min(ys), max(xs), max(ys))\n");
    std::istringstream in(text);
    std::vector<Placed> out;
    Placed p;
    while (in >> p.type >> p.x0 >> p.y0 >> p.x1 >> p.y1 >> p.bx0 >> p.by0 >> p.bx1 >> p.by1) out.push_back(p);
    std::sort(out.begin(), out.end(), before);
    return out;
}

TEST(Blocks, NestedRotatedMirroredAndMultipleReferencesMatchEzdxf) {
    const std::string path = dxf_test::fixture("blocks.dxf");
    const auto mine = ours(path);
    const auto reference = theirs(path);
    ASSERT_EQ(mine.size(), reference.size());
    // Without a lower bound, two empty lists would agree and the test would pass having compared
    // nothing.
    ASSERT_GT(mine.size(), 10u);
    for (std::size_t i = 0; i < mine.size(); ++i) {
        SCOPED_TRACE(i);
        const Placed& a = mine[i];
        const Placed& b = reference[i];
        EXPECT_EQ(a.type, b.type);
        // End points lie on the curve itself, so they must agree almost exactly. The boxes come
        // from flattened points, which the two sides may place differently; each can miss the true
        // extreme by about 0.0005, hence the wider 1e-3 below.
        for (auto [u, v] : {std::pair{a.x0, b.x0}, {a.y0, b.y0}, {a.x1, b.x1}, {a.y1, b.y1}}) EXPECT_NEAR(u, v, 1e-9);
        for (auto [u, v] : {std::pair{a.bx0, b.bx0}, {a.by0, b.by0}, {a.bx1, b.bx1}, {a.by1, b.by1}})
            EXPECT_NEAR(u, v, 1e-3);
    }
}

TEST(Blocks, MirroredReferenceFlipsTheExtrusionOfItsCircle) {
    const Document doc = read_file(dxf_test::fixture("blocks.dxf"));
    // Relies on the order in the fixture: the mirrored reference has to stay the second entity of
    // the model space.
    const Entity& mirrored = doc.modelspace()[1];
    const auto content = virtual_entities(doc, mirrored);
    const auto circle =
        std::find_if(content.begin(), content.end(), [](const Entity& e) { return e.type == "CIRCLE"; });
    ASSERT_NE(circle, content.end());
    EXPECT_EQ(circle->extrusion.z, -1.0);
    EXPECT_EQ(circle->layer, "OUTSIDE");
    // The centre (20, 0) in world is (-20, 0) in the mirrored object coordinates.
    EXPECT_NEAR(circle->get<CircleData>()->center.x, -20.0, 1e-12);
    // The nested reference comes back unexpanded, carrying its placement.
    EXPECT_TRUE(std::any_of(content.begin(), content.end(), [](const Entity& e) { return e.type == "INSERT"; }));
}

// Builds a block that holds one line and the given number of references to itself, with a single
// reference to it in the model space. Any count above zero makes a cycle.
Document self_referencing(int copies) {
    Document doc = Document::new_document();
    Block& block = doc.add_block("LOOP");
    block.entities.push_back(Entity{"LINE", "0", {0, 0, 1}, 256, {}, LineData{{0, 0, 0}, {1, 0, 0}}});
    for (int i = 0; i < copies; ++i) {
        InsertData ref;
        ref.block = "loop";  // names are compared without regard to case
        ref.insert = {static_cast<double>(i), 0, 0};
        block.entities.push_back(Entity{"INSERT", "0", {0, 0, 1}, 256, {}, ref});
    }
    InsertData top;
    top.block = "LOOP";
    doc.modelspace().push_back(Entity{"INSERT", "0", {0, 0, 1}, 256, {}, top});
    return doc;
}

TEST(Blocks, CyclesAndRunawayExpansionStop) {
    const Document doc = self_referencing(1);
    // One level gives the line and the inner reference. The second call is handed just that
    // reference, so the reference itself has to carry the blocks it came through for the cycle to
    // be noticed.
    const auto first = virtual_entities(doc, doc.modelspace()[0]);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_THROW(virtual_entities(doc, first[1]), DxfError);  // LOOP inside LOOP

    ExpansionBudget budget(1000);
    std::size_t seen = 0;
    EXPECT_THROW(decompose(
                     doc, doc.modelspace(), [&](const Entity&) { ++seen; }, budget),
                 DxfError);

    // A wide fan-out without a cycle is stopped by the budget.
    Document fan = Document::new_document();
    // Each block places the next one 20 times and the last holds 20 lines, so the drawing would
    // expand to 20^6 = 64,000,000 lines from little more than a hundred stored entities. No block
    // contains itself, so a cycle check alone would let this run.
    for (int level = 0; level < 6; ++level) {
        Block& b = fan.add_block("L" + std::to_string(level));
        for (int i = 0; i < 20; ++i) {
            if (level == 5) {
                b.entities.push_back(Entity{"LINE", "0", {0, 0, 1}, 256, {}, LineData{{0, 0, 0}, {1, 0, 0}}});
            } else {
                InsertData ref;
                ref.block = "L" + std::to_string(level + 1);
                b.entities.push_back(Entity{"INSERT", "0", {0, 0, 1}, 256, {}, ref});
            }
        }
    }
    InsertData top;
    top.block = "L0";
    fan.modelspace().push_back(Entity{"INSERT", "0", {0, 0, 1}, 256, {}, top});
    ExpansionBudget small(100'000);
    EXPECT_THROW(decompose(
                     fan, fan.modelspace(), [](const Entity&) {}, small),
                 ExpansionLimitError);
}

// Few entities, many points: a grid placing one long polyline is stopped by the
// points it would place, before the first copy; a smaller grid fits.
TEST(Blocks, GridOfALongPolylineIsStoppedByItsPoints) {
    Document doc = Document::new_document();
    LwPolylineData poly;
    poly.vertices.resize(1000);
    doc.add_block("LONG").entities.push_back(Entity{"LWPOLYLINE", "0", {0, 0, 1}, 256, {}, poly});
    // Expands a grid of side by side copies and returns how many entities came out. The budget is
    // passed in by the caller, so the limit in force is visible at each call.
    const auto placed = [&](int side, ExpansionBudget& budget) {
        InsertData grid;
        grid.block = "LONG";
        grid.columns = grid.rows = side;
        std::size_t seen = 0;
        decompose(
            doc, {Entity{"INSERT", "0", {0, 0, 1}, 256, {}, grid}}, [&](const Entity&) { ++seen; }, budget);
        return seen;
    };
    // 10 * 10 copies of 1000 vertices make 100,000 points, within the limit of 200,000.
    ExpansionBudget enough(1'000'000, 200'000);
    EXPECT_EQ(placed(10, enough), 100u);
    // A fresh budget, so nothing spent on the first grid counts here. 100 * 100 copies are just
    // 10,000 entities, far below 1,000,000, but they hold 10,000,000 points, so it has to be the
    // point limit that stops them.
    ExpansionBudget budget(1'000'000, 200'000);
    // Caught by hand because the message has to show which limit was hit, and EXPECT_THROW checks
    // just the type.
    try {
        placed(100, budget);
        ADD_FAILURE() << "no limit";
    } catch (const ExpansionLimitError& e) {
        EXPECT_STREQ(e.what(), "Block expansion stopped: the drawing expands to too many points.");
    }
}

TEST(Blocks, MissingBlockAndNonFinitePlacementAreErrors) {
    Document doc = Document::new_document();
    InsertData ref;
    ref.block = "NOWHERE";
    const Entity missing{"INSERT", "0", {0, 0, 1}, 256, {}, ref};
    EXPECT_THROW(virtual_entities(doc, missing), DxfError);
    doc.add_block("HERE").entities.push_back(Entity{"LINE", "0", {0, 0, 1}, 256, {}, LineData{}});
    ref.block = "HERE";
    // The block exists by now, so the NaN scale is the one thing left that can make the expansion
    // fail.
    ref.scale.x = std::nan("");
    EXPECT_THROW(virtual_entities(doc, Entity{"INSERT", "0", {0, 0, 1}, 256, {}, ref}), DxfError);
}

// The point of each kind that placing it must move, in world coordinates where the
// extrusion is +Z; a kind without a position has none.
struct Anchor {
    // There is no catch-all overload, so a kind added to EntityData has to be given an anchor here
    // before std::visit compiles.
    std::optional<Vec3> operator()(const LineData& d) const { return d.start; }
    std::optional<Vec3> operator()(const CircleData& d) const { return d.center; }
    std::optional<Vec3> operator()(const ArcData& d) const { return d.center; }
    std::optional<Vec3> operator()(const LwPolylineData& d) const {
        // The vertices hold just x and y; the height is stored once for the whole polyline.
        return Vec3{d.vertices.at(0).x, d.vertices.at(0).y, d.elevation};
    }
    std::optional<Vec3> operator()(const PolylineData& d) const { return d.vertices.at(0).location; }
    std::optional<Vec3> operator()(const SplineData& d) const { return d.control_points.at(0); }
    std::optional<Vec3> operator()(const EllipseData& d) const { return d.center; }
    std::optional<Vec3> operator()(const TextData& d) const { return d.insert; }
    std::optional<Vec3> operator()(const InsertData& d) const {
        // A reference that comes out of a block keeps its own insert point and carries the outer
        // placement beside it, so the two are combined here. Before expansion there is no nesting
        // and the insert point stands as it is.
        return d.nesting ? d.nesting->placement.apply(d.insert) : d.insert;
    }
    std::optional<Vec3> operator()(const PointData& d) const { return d.location; }
    std::optional<Vec3> operator()(const OtherData&) const { return std::nullopt; }
};

TEST(Blocks, EveryKindInABlockComesOutPlaced) {
    const auto entity = [](const char* type, EntityData data) {
        return Entity{type, "0", {0, 0, 1}, 256, {}, std::move(data)};
    };
    LwPolylineData lw;
    lw.vertices = {{1, 2, 0, 0, 0.5}, {3, 2, 0, 0, 0}, {3, 4, 0, 0, 0}};
    lw.closed = true;
    PolylineData poly;
    poly.vertices = {{{1, 2, 0}, 0.5}, {{3, 2, 0}}, {{3, 4, 0}}};
    SplineData spline;
    spline.control_points = {{1, 2, 0}, {2, 3, 0}, {3, 3, 0}, {4, 2, 0}};
    // Eight knots for four control points make a cubic, 8 - 4 - 1 = 3. The fourfold knots at both
    // ends make the curve start at the first control point, the one Anchor reads.
    spline.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    TextData text;
    text.insert = {1, 2, 0};
    text.text = "A";
    InsertData nested;
    nested.block = "INNER";
    nested.insert = {1, 2, 0};
    const std::vector<Entity> kinds = {
        entity("LINE", LineData{{1, 2, 0}, {3, 4, 0}}),
        entity("CIRCLE", CircleData{{1, 2, 0}, 0.5}),
        entity("ARC", ArcData{{1, 2, 0}, 0.5, 10, 80}),
        entity("LWPOLYLINE", lw),
        entity("POLYLINE", poly),
        entity("SPLINE", spline),
        entity("ELLIPSE", EllipseData{{1, 2, 0}, {2, 0, 0}, 0.5}),
        entity("TEXT", text),
        entity("INSERT", nested),
        entity("POINT", PointData{{1, 2, 0}}),
        entity("HATCH", OtherData{}),
    };
    std::set<std::size_t> covered;
    // Counts distinct variant alternatives, so two entries of the same kind cannot hide a missing
    // one.
    for (const Entity& e : kinds) covered.insert(e.data.index());
    ASSERT_EQ(covered.size(), std::variant_size_v<EntityData>) << "the block must hold every kind";

    Document doc = Document::new_document();
    doc.add_block("INNER").entities.push_back(entity("POINT", PointData{}));
    doc.add_block("ALL").entities = kinds;
    InsertData ref;
    ref.block = "ALL";
    ref.insert = {100, 200, 0};
    // The turn is about Z and nothing is mirrored, so extrusions stay +Z and the anchors can be
    // read as world coordinates. With the block's base point at the origin, (1, 2) turns to (-2,
    // 1) and moves to (98, 201).
    ref.rotation = 90;
    const Entity insert = entity("INSERT", ref);
    const Matrix m = insert_matrix(doc, insert);
    const std::vector<Entity> placed = virtual_entities(doc, insert);
    // One level of expansion gives one entity per entry: the nested reference stays a reference,
    // and INNER's point does not appear. The loop below also needs the block's order kept, since
    // it pairs by index.
    ASSERT_EQ(placed.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].type);
        EXPECT_EQ(placed[i].type, kinds[i].type);
        ASSERT_EQ(placed[i].data.index(), kinds[i].data.index());
        const std::optional<Vec3> before = std::visit(Anchor{}, kinds[i].data);
        const std::optional<Vec3> after = std::visit(Anchor{}, placed[i].data);
        ASSERT_EQ(after.has_value(), before.has_value());
        // A kind without a position has nothing to measure; the check above has made sure that it
        // did not gain one.
        if (!before) continue;
        const Vec3 want = m.apply(*before);
        EXPECT_NEAR(after->x, want.x, 1e-9);
        EXPECT_NEAR(after->y, want.y, 1e-9);
        EXPECT_NEAR(after->z, want.z, 1e-9);
    }
}

}  // namespace

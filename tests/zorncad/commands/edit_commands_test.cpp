// Clipboard, curve and placement commands.
#include <cmath>
#include <limits>

#include "edit_fixture.h"
#include "geom/entities/entity_record.h"

namespace zorncad::commands {
namespace {

// Runs the clipboard, join, explode, reverse, corner and placement commands on a small drawing and
// checks what they leave behind: entities, selection, undo depth and log text. Most shapes go in
// through add, which empties the undo stack, so later counts hold just the command's own steps.
// The commands find their objects through the ids in the canvas selection and put changed objects
// into doc.entities. A pointer kept from the setup still shows the old state, so current geometry
// has to be read from doc.entities again.
TEST_F(EditCommandsTest, ClipboardRoundTripsEveryKindWithFreshIdsLayersCutsAndLeads) {
    auto l = line({0, 0}, {2, 1}, "WOOD");
    l->cut = "online";
    l->lead = geom::Record{{"type", "arc"}};
    auto c = std::make_shared<geom::Circle>(Pt{5, 5}, 1.0);
    c->cut = "inside";
    auto a = std::make_shared<geom::Arc>(Pt{1, 1}, 2.0, 0.0, 90.0);
    auto p = std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {3, 0}, {3, 3}}, std::vector<double>{0.4, 0, 0}, true,
                                          "HELD");
    p->cut = "outside";
    auto t = std::make_shared<geom::Text>(geom::Record{{"text", "AB"}, {"height", 1.0}}, geom::Affine::translate(8, 1));
    add(l, c, a, p, t);
    // Selected in the reverse of drawing order. The paste is still expected as l, c, a, p, t, so
    // copying follows doc.entities and not the order of selection.
    select({t, p, a, c, l});
    cmds.edit_copy();
    EXPECT_EQ(history.last(), QStringLiteral("Copied 5 object(s)."));

    // Into another drawing that lacks the layers: they are created.
    doc.clear();
    cmds.edit_paste();
    ASSERT_EQ(doc.entities.size(), 5u);
    const std::vector<geom::EntityPtr> sources{l, c, a, p, t};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const geom::EntityPtr& got = doc.entities[i];
        SCOPED_TRACE(std::string(got->kind()));
        EXPECT_NE(got->id, sources[i]->id);
        // The ids differ while the dictionaries match, so to_dict leaves the id out. Equal
        // geometry also shows that paste keeps the original coordinates and leaves any shift to
        // the Move tool.
        EXPECT_EQ(got->to_dict(), sources[i]->to_dict()) << "kind, layer, cut, lead and geometry";
    }
    EXPECT_TRUE(doc.layers.contains("WOOD"));
    EXPECT_EQ(cv.sel.size(), 5u);
    ASSERT_EQ(move_bases.size(), 1u) << "the Move tool waits from the lower-left corner";
    const geom::Box box = *doc.extents(doc.entities);
    EXPECT_EQ(move_bases[0], (Pt{box.x0, box.y0}));
    EXPECT_EQ(doc.undo_stack.size(), 1u);

    // Again: a second independent set.
    cmds.edit_paste();
    ASSERT_EQ(doc.entities.size(), 10u);
    EXPECT_NE(doc.entities[5]->id, doc.entities[0]->id);
    EXPECT_EQ(recorded, QStringList()) << "paste is no command Repeat Last repeats";
}

TEST_F(EditCommandsTest, PasteWithoutAnyBoxAddsAndSelectsButStartsNoMove) {
    // A single-vertex polyline has no segment and so no box; a record that
    // does not read back is dropped.
    cv.clipboard = {std::make_shared<geom::Poly>(std::vector<Pt>{{1, 1}})->to_dict(),
                    nlohmann::ordered_json{{"t", "poly"}, {"layer", "CUT"}}};
    cmds.edit_paste();
    ASSERT_EQ(doc.entities.size(), 1u);
    EXPECT_EQ(cv.sel, std::vector<std::string>{doc.entities[0]->id});
    EXPECT_TRUE(move_bases.empty());
    EXPECT_EQ(history.last(), QStringLiteral("Pasted 1 object(s) in place."));
}

TEST_F(EditCommandsTest, CopyOfNothingEmptiesTheClipboardAndCutIsOneUndoStep) {
    auto a = line({0, 0}, {1, 0}), b = line({0, 1}, {1, 1});
    add(a, b);
    select({a});
    cmds.edit_copy();
    cv.clear_selection();
    // Copying an empty selection still overwrites the clipboard. Otherwise the paste below would
    // bring back line a and give three entities.
    cmds.edit_copy();
    EXPECT_TRUE(cv.clipboard.empty());
    cmds.edit_paste();
    EXPECT_EQ(doc.entities.size(), 2u);

    select({a, b});
    cmds.edit_cut();
    // Cut is a copy followed by a delete, and both parts log. The copy has to come first, while
    // the entities are still in the drawing.
    EXPECT_EQ(history.mid(history.size() - 2),
              (QStringList{QStringLiteral("Copied 2 object(s)."), QStringLiteral("Deleted 2 object(s).")}));
    EXPECT_TRUE(doc.entities.empty());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities.size(), 2u);
    EXPECT_EQ(cv.clipboard.size(), 2u);
}

TEST_F(EditCommandsTest, JoinChainsTouchingEndsAndSelectsOnlyTheResult) {
    settings.setValue(QStringLiteral("gap_tol"), QStringLiteral("not a number"));  // falls back to 0.01
    // Line b starts 0.005 from the end of a, inside the 0.01 tolerance; the other ends meet
    // exactly. The end of d falls on the start of a, which is why the chain counts as closed.
    auto a = line({0, 0}, {1, 0}), b = line({1, 0.005}, {1, 1}), c = line({1, 1}, {0, 1}), d = line({0, 1}, {0, 0});
    auto circle = std::make_shared<geom::Circle>(Pt{5, 5}, 1.0);
    add(a, b, c, d, circle);
    select({a, b, c, d, circle});
    cmds.do_join();
    EXPECT_EQ(history.last(), QStringLiteral("Joined 4 objects into 1 polyline(s) (1 closed)."));
    // Four lines leave and one polyline is appended: 5 - 4 + 1 = 2. The circle has no ends to
    // chain, so it stays, at index 0.
    ASSERT_EQ(doc.entities.size(), 2u);
    EXPECT_EQ(doc.entities[1]->kind(), "Polyline");
    EXPECT_EQ(cv.sel, std::vector<std::string>{doc.entities[1]->id});
    EXPECT_EQ(doc.undo_stack.size(), 1u);

    select({circle});
    cmds.do_join();
    EXPECT_EQ(history.last(), QStringLiteral("Nothing to join (ends must touch within the gap tolerance)."));
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    EXPECT_EQ(recorded, (QStringList{QStringLiteral("Join"), QStringLiteral("Join")}));
}

TEST_F(EditCommandsTest, ExplodeGivesPiecesWithAutoCut) {
    auto square = rect_size(0, 0, 2, 2);
    square->cut = "inside";
    auto circle = std::make_shared<geom::Circle>(Pt{5, 5}, 1.0);
    add(square, circle);
    select({circle});
    cmds.do_explode();
    EXPECT_TRUE(history.isEmpty());
    EXPECT_TRUE(doc.undo_stack.empty());
    select({square, circle});
    cmds.do_explode();
    EXPECT_EQ(history.last(), QStringLiteral("Exploded into 4 objects."));
    // The circle stays at index 0 and the square's four sides follow at 1 to 4. They do not
    // inherit its inside cut.
    ASSERT_EQ(doc.entities.size(), 5u);
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(doc.entities[i]->cut, "auto");
    EXPECT_EQ(cv.sel.size(), 4u);
}

TEST_F(EditCommandsTest, ReverseKeepsIdCutAndLeadAndTwiceGivesTheOriginalBack) {
    auto l = line({0, 0}, {3, 0});
    l->cut = "online";
    l->lead = geom::Record{{"type", "line"}};
    // The bulge 0.5 bends the segment from (4, 0) to (4, 2). Reversed, the vertices read (0, 0),
    // (0, 2), (4, 2), (4, 0), so the bulge has to move from index 1 to index 2 and change its sign
    // to keep the same shape.
    auto p = std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {4, 0}, {4, 2}, {0, 2}},
                                          std::vector<double>{0, 0.5, 0, 0}, true);
    p->cut = "outside";
    auto dot = std::make_shared<geom::Poly>(std::vector<Pt>{{9, 9}});  // no segment: left alone
    auto arc = std::make_shared<geom::Arc>(Pt{1, 1}, 1.0, 0.0, 90.0);
    add(l, p, dot, arc);
    select({l, p, dot, arc});
    cmds.do_reverse();
    EXPECT_EQ(history.last(), QStringLiteral("Reversed 2 object(s)."));
    const auto* rl = doc.entities[0]->as<geom::Line>();
    ASSERT_NE(rl, nullptr);
    EXPECT_EQ(rl->p0, (Pt{3, 0}));
    EXPECT_EQ(rl->id, l->id);
    EXPECT_EQ(rl->cut, "online");
    EXPECT_EQ(rl->lead, l->lead);
    const auto* rp = doc.entities[1]->as<geom::Poly>();
    ASSERT_NE(rp, nullptr);
    EXPECT_EQ(rp->cut, "outside");
    EXPECT_EQ(rp->pts.front(), (Pt{0, 0})) << "a closed polyline keeps its first vertex";
    EXPECT_EQ(rp->pts[1], (Pt{0, 2}));
    EXPECT_EQ(doc.entities[2], dot);
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    EXPECT_TRUE(recorded.isEmpty());

    // No new select is needed, because the selection holds ids and the reversed objects kept
    // theirs.
    cmds.do_reverse();
    const auto* back = doc.entities[1]->as<geom::Poly>();
    ASSERT_EQ(back->pts.size(), p->pts.size());
    for (std::size_t i = 0; i < p->pts.size(); ++i) {
        EXPECT_NEAR(back->pts[i].x, p->pts[i].x, 1e-9);
        EXPECT_NEAR(back->pts[i].y, p->pts[i].y, 1e-9);
        EXPECT_NEAR(back->bulges[i], p->bulges[i], 1e-9);
    }
}

TEST_F(EditCommandsTest, RoundCornersAsksInTheDisplayUnitAndKeepsCutSides) {
    doc.units = "mm";
    auto square = rect_size(0, 0, 2, 2);
    square->cut = "inside";
    auto t = std::make_shared<geom::Text>(geom::Record{{"text", "A"}, {"height", 1.0}}, geom::Affine());
    add(square, t);
    select({t});
    // One question for each of the two do_round_corners calls below. The answer is in millimetres:
    // 6.35 / 25.4 = 0.25 inch, the radius the geometry gets.
    prompter.expect(Ask::Number, 2);
    prompter.double_answer = 6.35;
    cmds.do_round_corners();
    EXPECT_TRUE(history.isEmpty()) << "text only: the dialog is shown, nothing changes";
    EXPECT_NEAR(prompter.double_proposals.at(0), 6.35, 1e-12);

    select({square, t});
    cmds.do_round_corners();
    EXPECT_EQ(history.last(), QStringLiteral("Rounded corners on 1 polyline(s). (Explode text first to round text.)"));
    const auto* rounded = doc.entities[0]->as<geom::Poly>();
    ASSERT_NE(rounded, nullptr);
    EXPECT_EQ(rounded->id, square->id);
    EXPECT_EQ(rounded->cut, "inside");
    EXPECT_EQ(rounded->pts.size(), 8u) << "each corner becomes an arc of 0.25 inch";
    EXPECT_EQ(doc.undo_stack.size(), 1u);
}

TEST_F(EditCommandsTest, CenterAndOriginMoveTheBlockAsOneStep) {
    std::string id;
    {
        // The inner scope drops the test's own shared pointer. Had it lived on, the weak pointer
        // below could not expire, whatever the undo step stored.
        auto a = rect_size(1, 1, 2, 4);
        add(a);
        select({a});
        id = a->id;
    }
    const std::weak_ptr<const geom::Entity> before = doc.entities[0];
    cmds.do_center_sheet();
    // The part moves by (22, 45): its centre goes from (2, 3) to (24, 48), the middle of the
    // sheet.
    EXPECT_EQ(doc.entities[0]->bbox(), (geom::Box{23, 46, 25, 50}));
    EXPECT_EQ(doc.entities[0]->id, id);
    EXPECT_TRUE(before.expired()) << "the step keeps the move's vector, not the object from before";
    EXPECT_EQ(history, QStringList{QStringLiteral("Centered 1 object(s) on the sheet.")});
    cmds.do_to_origin();
    EXPECT_EQ(doc.entities[0]->bbox(), (geom::Box{0, 0, 2, 4}));
    EXPECT_EQ(doc.undo_stack.size(), 2u);
    EXPECT_EQ(history.size(), 1);
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities[0]->bbox(), (geom::Box{1, 1, 3, 5}));
}

TEST_F(EditCommandsTest, CenterOnSheetBringsThePartIntoView) {
    struct Case {
        const char* name;
        double w, h;     // the part, inches, at (200, 300)
        double zoom_w;   // inches across the view before
        bool same_zoom;  // it fits the view as it is
    };
    for (const Case& c :
         {Case{"small part, view far away", 2, 4, 20, true}, Case{"part larger than the view", 30, 60, 20, false}}) {
        SCOPED_TRACE(c.name);
        doc.entities.clear();
        auto part = rect_size(200, 300, c.w, c.h);
        add(part);
        select({part});
        // The view starts on the part at (200, 300), far from the middle of the sheet, so the
        // command has to bring the view along with the part.
        cv.zoom_box(200, 300, 200 + c.zoom_w, 300 + c.zoom_w, 0.0);
        const double scale = cv.scale;
        cmds.do_center_sheet();
        const geom::Box b = doc.entities[0]->bbox();
        const QRectF shown = QRectF(cv.w2s({b.x0, b.y1}), cv.w2s({b.x1, b.y0})).normalized();
        EXPECT_TRUE(QRectF(0, 0, cv.width(), cv.height()).contains(shown)) << "the whole part is in sight";
        // A part 4 inches high fits the 20 inch view and needs only a pan; one 60 inches high does
        // not, so the scale has to change.
        EXPECT_EQ(std::abs(cv.scale / scale - 1) < 1e-9, c.same_zoom);
    }
}

TEST_F(EditCommandsTest, PlacementSkipsObjectsWithoutABox) {
    auto a = rect_size(1, 1, 2, 2), b = rect_size(5, 3, 1, 1);
    auto empty = std::make_shared<geom::Poly>(std::vector<Pt>{{7, 7}});
    add(a, b, empty);
    select({a, b, empty});
    cmds.do_align(QStringLiteral("left"));
    cmds.do_center_sheet();
    // The polyline without a box counts towards the three objects distribute asks for, as the
    // third undo step below shows, though it cannot take part in the spacing itself.
    cmds.do_distribute(QStringLiteral("h"));
    for (const geom::EntityPtr& e : doc.entities)
        for (const geom::Path& path : e->paths())
            for (const geom::Seg& s : path.segs) EXPECT_TRUE(std::isfinite(geom::start(s).x));
    EXPECT_EQ(by_id(empty->id), empty) << "left where it was";
    EXPECT_EQ(doc.undo_stack.size(), 3u);
}

// One run of align or distribute. Both lists hold the same boxes in the same order, so after[i] is
// where before[i] ends up, whatever its place along the axis.
struct PlaceCase {
    const char* name;
    QString how;  // do_align's argument, or "h"/"v" for distribute
    std::vector<geom::Box> before;
    std::vector<geom::Box> after;
};

TEST_F(EditCommandsTest, AlignAndDistributeBoxes) {
    // For hcenter the union spans 0 to 14 with its middle at 7, so the 2 wide box lands on 6 to 8.
    // Distribute sorts by the lower edge, keeps the first and last box and evens out the gaps
    // between. In the plain case (12 - 4) / 2 = 4, so the middle box starts at 1 + 4 = 5. In the
    // negative case the span is 0 to 9 and the sizes add up to 22: the gap is -6.5 and the box
    // starts at 20 - 6.5 = 13.5.
    const std::vector<PlaceCase> cases = {
        {"align left", "left", {{0, 0, 2, 1}, {5, 3, 6, 4}}, {{0, 0, 2, 1}, {0, 3, 1, 4}}},
        {"align centre", "hcenter", {{0, 0, 2, 1}, {10, 3, 14, 4}}, {{6, 0, 8, 1}, {5, 3, 9, 4}}},
        {"align top", "top", {{0, 0, 2, 1}, {5, 3, 6, 4}}, {{0, 3, 2, 4}, {5, 3, 6, 4}}},
        {"distribute", "h", {{0, 0, 1, 1}, {2, 0, 3, 1}, {10, 0, 12, 1}}, {{0, 0, 1, 1}, {5, 0, 6, 1}, {10, 0, 12, 1}}},
        // The sizes exceed the span: a negative gap, neighbours overlap.
        {"negative gap",
         "h",
         {{0, 0, 20, 1}, {5, 0, 6, 1}, {8, 0, 9, 1}},
         {{0, 0, 20, 1}, {13.5, 0, 14.5, 1}, {8, 0, 9, 1}}},
        {"distribute up",
         "v",
         {{0, 0, 1, 1}, {0, 5, 1, 6}, {0, 2, 1, 3}},
         {{0, 0, 1, 1}, {0, 5, 1, 6}, {0, 2.5, 1, 3.5}}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        doc.clear();
        std::vector<geom::EntityPtr> ents;
        for (const geom::Box& b : c.before) ents.push_back(rect_size(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0));
        doc.add(ents);
        // doc.add leaves an undo step of its own, which would spoil the count of 1 below.
        doc.undo_stack.clear();
        select(ents);
        if (c.how.size() == 1) cmds.do_distribute(c.how);
        else cmds.do_align(c.how);
        for (std::size_t i = 0; i < ents.size(); ++i) {
            const geom::Box got = doc.entities[i]->bbox();
            EXPECT_NEAR(got.x0, c.after[i].x0, 1e-9) << i;
            EXPECT_NEAR(got.y0, c.after[i].y0, 1e-9) << i;
            EXPECT_NEAR(got.x1, c.after[i].x1, 1e-9) << i;
            EXPECT_EQ(doc.entities[i]->id, ents[i]->id);
        }
        EXPECT_EQ(doc.undo_stack.size(), 1u);
    }
}

TEST_F(EditCommandsTest, PlacementNeedsEnoughEditableObjects) {
    // The layer HELD is locked, so held is selected but does not count: two editable objects are
    // short of three, then one is short of two.
    auto a = rect_size(0, 0, 1, 1), b = rect_size(3, 0, 1, 1), held = rect_size(6, 0, 1, 1, "HELD");
    add(a, b, held);
    select({a, b, held});
    cmds.do_distribute(QStringLiteral("h"));
    EXPECT_EQ(history.last(), QStringLiteral("Select at least 3 objects first."));
    select({a, held});
    cmds.do_align(QStringLiteral("left"));
    EXPECT_EQ(history.last(), QStringLiteral("Select at least 2 objects first."));
    EXPECT_TRUE(doc.undo_stack.empty());
}

}  // namespace
}  // namespace zorncad::commands

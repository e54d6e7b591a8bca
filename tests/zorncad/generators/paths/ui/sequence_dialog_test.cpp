// The numbered copies dialog: the grid and numbers it previews, its bounded
// preview, a tag without outline, and its gaps in the drawing's unit.
#include "zorncad/generators/paths/ui/sequence_dialog.h"

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <nlohmann/json.hpp>

#include "geom/entities/entity_text.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/generators/dialog_fixture.h"

namespace zorncad::generators::paths::ui {
namespace {

using test_support::rect_size;

// Texts are outlined by a stand-in builder, one 0.4 by 1 box per character
// that is not a space, so the tests need no fonts.
class SequenceDialogTest : public test_support::DialogTest {
protected:
    SequenceDialogTest() {
        geom::set_text_builder([](const geom::Record& params) {
            geom::Rings rings;
            const std::string t = params.value("text", "");
            for (std::size_t i = 0; i < t.size(); ++i) {
                if (t[i] == ' ') continue;
                const double x = 0.5 * static_cast<double>(i);
                rings.push_back({{x, 0}, {x + 0.4, 0}, {x + 0.4, 1}, {x, 1}});
            }
            return rings;
        });
    }
    ~SequenceDialogTest() override { geom::set_text_builder({}); }

    static geom::EntityPtr text(const std::string& t) {
        return std::make_shared<geom::Text>(geom::Record{{"text", t}, {"height", 1.0}},
                                            geom::Affine::translate(0.5, 0.5));
    }
    static std::string text_of(const geom::EntityPtr& e) { return e->as<geom::Text>()->params->at("text"); }
};

TEST_F(SequenceDialogTest, DefaultsNumberTwoRowsOfFive) {
    // The tag has two entities, so result[2i] is the plate of copy i and result[2i + 1] its text.
    // Ten copies make 20 entries.
    const std::vector<geom::EntityPtr> tag = {rect_size(0, 0, 4, 2), text("TAG ###")};
    SequenceDialog d(cv, tag);
    ASSERT_EQ(d.result.size(), 20u);
    EXPECT_EQ(d.prev->info, QStringLiteral("10 copies"));
    for (int i = 0; i < 10; ++i) {
        char want[8];
        std::snprintf(want, sizeof want, "TAG %03d", i + 1);
        EXPECT_EQ(text_of(d.result[2 * i + 1]), want);
    }
    const geom::Box first = box_of({d.result[0]});
    // Index 10 is the plate of copy 5, the first one in the second row. It returns to x = 0 and
    // drops by the plate's height of 2 plus the default gap of 0.25.
    const geom::Box sixth = box_of({d.result[10]});
    EXPECT_DOUBLE_EQ(first.x0, 0.0);  // copy 0 stands on the tag
    EXPECT_DOUBLE_EQ(sixth.x0, 0.0);
    EXPECT_DOUBLE_EQ(sixth.y0, -(2 + 0.25));
    for (const geom::EntityPtr& e : d.result) EXPECT_NE(e->id, tag[0]->id);

    // Copies 0 to 2 now carry -2, -1 and 0, so entry 1 reads "TAG -02", with the sign filling one
    // of the three places, and entry 5 reads "TAG 000".
    d.start->setValue(-2);  // rebuilt at once, no timer
    EXPECT_EQ(text_of(d.result[1]), "TAG -02");
    EXPECT_EQ(text_of(d.result[5]), "TAG 000");
}

TEST_F(SequenceDialogTest, LargeGridPreviewsOnlyItsHead) {
    // 2000 copies of a three-entity tag make 6000 entities. Only the preview is cut at its limit;
    // result stays complete, and the info line counts copies, not entities.
    store(QStringLiteral("sq_count"), 2000);
    SequenceDialog d(cv, {rect_size(0, 0, 4, 2), rect_size(1, 1, 0.5, 0.5), text("#")});
    EXPECT_EQ(d.result.size(), 6000u);
    EXPECT_EQ(d.prev->ents.size(), SEQUENCE_PREVIEW_LIMIT);
    EXPECT_EQ(d.prev->info, QStringLiteral("2000 copies"));
}

TEST_F(SequenceDialogTest, TagWithoutOutlineGivesNothingAndSaysWhy) {
    // The dialog passes on the problem text of sequence_copies and leaves both result and preview
    // empty, so there is nothing to insert.
    SequenceDialog d(cv, {text("   ")});
    EXPECT_TRUE(d.result.empty());
    EXPECT_TRUE(d.prev->ents.empty());
    EXPECT_EQ(d.prev->info, QStringLiteral("The tag has no outline to measure."));
}

TEST_F(SequenceDialogTest, GapsInTheDrawingsUnit) {
    // Stored gaps are inches: the default of 0.25 shows as 6.35 mm, while 5 inches would be 127 mm
    // and is held at the field's top of 100. A column count that is not a number falls back to 5.
    // Saving writes the held value back, 100 / 25.4 or about 3.937 inches.
    use_unit("mm");
    store(QStringLiteral("sq_gy"), 5.0);
    store(QStringLiteral("sq_cols"), QStringLiteral("two"));
    SequenceDialog d(cv, {rect_size(0, 0, 4, 2), text("###")});
    EXPECT_EQ(d.gx->value(), 6.35);
    EXPECT_EQ(d.gx->suffix(), QStringLiteral(" mm"));
    EXPECT_EQ(d.gy->value(), 100.0);
    EXPECT_EQ(d.cols->value(), 5);
    d.save();
    EXPECT_NEAR(stored(QStringLiteral("sq_gy")).toDouble(), 100 / 25.4, 1e-12);
    EXPECT_EQ(stored(QStringLiteral("sq_cols")).toInt(), 5);
}

}  // namespace
}  // namespace zorncad::generators::paths::ui

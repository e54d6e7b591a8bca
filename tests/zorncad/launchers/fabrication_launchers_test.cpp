// The fabrication launchers: fire pit ring, brackets and flat patterns placed
// at the view centre, and nothing placed or remembered for an empty preview.
#include <QDoubleSpinBox>

#include "zorncad/dialogs/gen_dialog.h"
#include "zorncad/launchers/launcher_fixture.h"

namespace zorncad::launchers {
namespace {

TEST_F(LauncherTest, FabricationRowsPlaceWhatTheirDialogMadeAndRememberIt) {
    struct Case {
        const char* command;
        const char* label;
        const char* what;
        const char* key;
        double stored;
    };
    const std::vector<Case> cases = {
        {"do_fire_ring", "Fire Pit Ring\u2026", "Fire ring", "fire_D", 36.0},
        {"do_brackets", "Brackets & Base Plates\u2026", "Bracket", "brk_W", 8.0},
        {"do_flat", "Flat Patterns\u2026", "Flat pattern", "flat_D1", 24.0},
    };
    for (const Case& c : cases) {
        history.clear();
        recorded.clear();
        move_bases.clear();
        const std::vector<geom::EntityPtr> before = doc.entities;
        // Accepted at once: the rebuild still waiting for its timer runs first.
        answer_dialog([](QDialog&) { return true; });
        run(c.command);
        EXPECT_EQ(recorded, QStringList{QString::fromUtf8(c.label)});
        ASSERT_GT(doc.entities.size(), before.size()) << c.command;
        EXPECT_EQ(history, QStringList{QString::fromLatin1(c.what) +
                                       QStringLiteral(": click to place (Esc leaves it where it is).")});
        EXPECT_NEAR(stored(c.key).toDouble(), c.stored, 1e-9) << c.command;
        const std::vector<geom::EntityPtr> placed(doc.entities.begin() + std::ptrdiff_t(before.size()),
                                                  doc.entities.end());
        const geom::Pt middle = centre(*doc.extents(placed));
        EXPECT_NEAR(middle.x, view_centre().x, 1e-6) << c.command;
        EXPECT_NEAR(middle.y, view_centre().y, 1e-6) << c.command;
        EXPECT_EQ(cv.selected().size(), placed.size()) << c.command;
        EXPECT_EQ(move_bases.size(), 1U) << c.command;
    }
}

TEST_F(LauncherTest, FireRingWithAnEmptyPreviewPlacesAndRemembersNothing) {
    answer_dialog([](QDialog& d) {
        // Bands as high as the ring leave nothing to build.
        static_cast<QDoubleSpinBox*>(static_cast<dialogs::GenDialog&>(d).w.at(QStringLiteral("band")))->setValue(6);
        return true;
    });
    run("do_fire_ring");
    EXPECT_EQ(recorded, QStringList{QStringLiteral("Fire Pit Ring\u2026")}) << "recorded before the dialog opened";
    EXPECT_TRUE(doc.entities.empty());
    EXPECT_TRUE(history.isEmpty());
    EXPECT_FALSE(stored("fire_band").isValid());
    EXPECT_FALSE(stored("fire_D").isValid());
}

}  // namespace
}  // namespace zorncad::launchers

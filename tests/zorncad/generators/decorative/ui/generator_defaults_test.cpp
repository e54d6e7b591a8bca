// The decorative generators as a new shop user opens them: every default part
// passes the program's own Cut Check. The portrait is made of a photo with
// dark and light areas, so holes of every size from the smallest to the
// biggest are cut.
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/fake_prompter.h"
#include "zorncad/generators/cut_check_findings.h"
#include "zorncad/generators/decorative/ui/clock_dialog.h"
#include "zorncad/generators/decorative/ui/dot_portrait_dialog.h"
#include "zorncad/generators/decorative/ui/monogram_dialog.h"
#include "zorncad/generators/dialog_fixture.h"
#include "zorncad/text/text_build.h"

namespace zorncad::generators::decorative::ui {
namespace {

class DecorativeDefaults : public test_support::DialogTest {
protected:
    static void SetUpTestSuite() { text::install_text_builder(); }

    // A head and shoulders: a dark oval fading to a light background.
    QString portrait_photo() const {
        QImage picture(160, 200, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const double r = std::hypot((x - 80) / 60.0, (y - 90) / 75.0);
                const int g = r < 1 ? static_cast<int>(20 + 220 * r) : 250;
                picture.setPixel(x, y, qRgb(g, g, g));
            }
        }
        const QString path = dir.filePath(QStringLiteral("face.png"));
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    template <class Dialog>
    std::vector<geom::EntityPtr> made(const std::function<void(Dialog&)>& prepare = {}) {
        Dialog d(cv, nullptr, &asks);
        if (prepare) prepare(d);
        d.refresh();
        d.settle();
        return d.result;
    }

    QTemporaryDir dir;
    test_support::FakePrompter asks;
};

TEST_F(DecorativeDefaults, EveryDefaultPartPassesTheCutCheck) {
    const QString photo = portrait_photo();
    const std::vector<std::pair<std::string, std::vector<geom::EntityPtr>>> parts{
        {"Monogram Maker", made<MonogramDialog>()},
        {"Wall Clock Maker", made<ClockDialog>()},
        {"Photo Dot Portrait", made<DotPortraitDialog>([&](DotPortraitDialog& d) {
             d.path_edit(QStringLiteral("image"))->setText(photo);
         })},
    };
    // The engine's check for the export's first plate (10 GA) passes them too.
    for (const auto& [name, part] : parts) {
        ASSERT_GT(part.size(), 1u) << name;
        const std::vector<std::string> scanned = test_support::cut_check_findings(part);
        EXPECT_TRUE(scanned.empty()) << test_support::findings_text(name, scanned);
        const std::vector<std::string> found = test_support::engine_findings(part);
        EXPECT_TRUE(found.empty()) << test_support::findings_text(name, found);
    }
}

}  // namespace
}  // namespace zorncad::generators::decorative::ui

// The decorative generators' dialogs: what each hands its generator, the rows
// it hides, and the lines it writes under the preview.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QFormLayout>
#include <cmath>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "geom/entities/entity_circle.h"
#include "support/fake_prompter.h"
#include "zorncad/dialogs/art_combo.h"
#include "zorncad/generators/decorative/ui/clock_dialog.h"
#include "zorncad/generators/decorative/ui/dot_portrait_dialog.h"
#include "zorncad/generators/decorative/ui/layered_sign_dialog.h"
#include "zorncad/generators/decorative/ui/monogram_dialog.h"
#include "zorncad/generators/dialog_fixture.h"
#include "zorncad/text/text_build.h"

namespace zorncad::generators::decorative::ui {
namespace {

using test_support::Ask;
using test_support::rect_size;

// Shared ground for the dialog tests. GoogleTest builds a new fixture object for each test, so the
// folder and the prompter start fresh every time, and the dialogs, being locals of a test, are
// destroyed before the members they point to. The helpers reach a dialog's widgets by key, and the
// tests read its result and text directly.
class DecorativeDialogTest : public test_support::DialogTest {
protected:
    // Runs once, before the first test of the suite, so the text builder is installed before any
    // dialog here is made.
    static void SetUpTestSuite() { text::install_text_builder(); }

    template <class W>
    static W* field(const dialogs::GenDialog& d, const char* key) {
        // The cast is not checked at run time: W must be the widget's real class or a base of it,
        // or the pointer is unusable.
        return static_cast<W*>(d.w.at(QString::fromLatin1(key)));
    }
    static bool shown(const dialogs::GenDialog& d, const char* key) {
        // Asks the form layout for the state of the row. QWidget::isVisible() would be false for
        // each widget, as no test here shows its dialog.
        return d.form->isRowVisible(d.w.at(QString::fromLatin1(key)));
    }
    // Keeps the order of the entities, on which the hole-by-hole comparison of front and backer
    // depends. The test of the type makes the static cast valid.
    static std::vector<std::shared_ptr<const geom::Circle>> circles(const std::vector<geom::EntityPtr>& ents) {
        std::vector<std::shared_ptr<const geom::Circle>> out;
        for (const geom::EntityPtr& e : ents)
            if (e->type() == geom::EntityType::Circle) out.push_back(std::static_pointer_cast<const geom::Circle>(e));
        return out;
    }
    QString file_in_dir(const QString& name) const { return dir.filePath(name); }
    // A closed square and an open line, written as a drawing program writes an SVG.
    QString svg_art(const QString& name, bool with_closed = true) const {
        const QString path = file_in_dir(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The viewBox gives 576 units to 6 inches, 96 to the inch, so the rectangle of 288 by 192
        // units is 3 by 2 inches.
        out.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6in\" height=\"4in\" viewBox=\"0 0 576 384\">\n"
            "  <g id=\"layer1\">\n");
        if (with_closed)
            out.write("    <rect x=\"48\" y=\"48\" width=\"288\" height=\"192\" style=\"fill:none;stroke:#000\"/>\n");
        out.write("    <path d=\"M 400,50 L 500,300\" style=\"fill:none;stroke:#000\"/>\n  </g>\n</svg>\n");
        // The file is closed, and its buffer written out, when the QFile is destroyed on return,
        // so the caller can read it at once.
        return path;
    }

    QTemporaryDir dir;
    test_support::FakePrompter asks;
};

TEST_F(DecorativeDialogTest, MonogramHidesTheFrameWidthOfTheSplitLetterAndNamesItsArt) {
    // The fonts are stored before the dialog is built, so that it starts with these and not with
    // whatever default it would pick.
    store(QStringLiteral("mono_lfont"), QStringLiteral("Liberation Serif"));
    store(QStringLiteral("mono_nfont"), QStringLiteral("Liberation Sans"));
    doc.current_layer = "ART";
    MonogramDialog d(cv, nullptr, &asks);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Monogram Maker"));
    EXPECT_EQ(d.form->rowCount(), 11);
    auto* frame = field<QComboBox>(d, "frame");
    EXPECT_EQ(frame->count(), 4);
    frame->setCurrentText(QStringLiteral("Split letter (no frame)"));
    // The split letter has no frame, so the width of the ring means nothing to it; going back to
    // the circle must bring the row back.
    EXPECT_FALSE(shown(d, "ring"));
    frame->setCurrentText(QStringLiteral("Circle"));
    EXPECT_TRUE(shown(d, "ring"));

    d.refresh();
    ASSERT_FALSE(d.result.empty()) << d.info->text().toStdString();
    const geom::Box box = box_of(d.result);
    EXPECT_NEAR(box.x1 - box.x0, 18.0, 0.01) << "the circle frame is the size across";
    EXPECT_NEAR(box.y1 - box.y0, 18.0, 0.01);
    EXPECT_GT(d.result.size(), 3U) << "the frame, the letter and the cut-out name";
    for (const geom::EntityPtr& e : d.result) EXPECT_EQ(e->layer, "ART");
    EXPECT_EQ(d.info_text, QStringLiteral("One piece of metal \u2014 loose middles are bridged automatically."));

    // Choosing art leaves the sentence on bridging as it is and adds the one on the customer's art
    // after two spaces.
    field<dialogs::ArtCombo>(d, "center_art")->setCurrentText(QStringLiteral("Star"));
    d.refresh();
    EXPECT_EQ(d.info_text, QStringLiteral("One piece of metal \u2014 loose middles are bridged automatically.  Using "
                                          "the customer's art in place of the initial."));
}

TEST_F(DecorativeDialogTest, ClockCutsTheShaftHoleOfTheChosenMovement) {
    store(QStringLiteral("clk_font"), QStringLiteral("Liberation Sans"));
    ClockDialog d(cv, nullptr, &asks);
    EXPECT_EQ(d.form->rowCount(), 12);
    auto* shaft = field<QComboBox>(d, "shaft");
    // Pairs of combo index and hole diameter: 5/16, 3/8 and 1/4 of an inch.
    const std::vector<std::pair<int, double>> cases = {{0, 0.3125}, {1, 0.375}, {3, 0.25}};
    for (const auto& [choice, diameter] : cases) {
        shaft->setCurrentIndex(choice);
        d.refresh();
        ASSERT_FALSE(d.result.empty()) << d.info->text().toStdString();
        const geom::Box box = box_of(d.result);
        EXPECT_NEAR(box.x1 - box.x0, 18.0, 1e-6);
        // The centre is taken from the outer box, so the test does not depend on where the dialog
        // places the clock.
        const geom::Pt centre{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
        int shaft_holes = 0;
        // Both place and diameter must match, so a rim circle about the same centre is not
        // counted. Exactly one is wanted: none means the wrong size or place, two a doubled cut.
        for (const auto& c : circles(d.result))
            if (std::hypot(c->c.x - centre.x, c->c.y - centre.y) < 1e-6 && std::abs(2 * c->r - diameter) < 1e-9)
                ++shaft_holes;
        EXPECT_EQ(shaft_holes, 1) << shaft->currentText().toStdString();
        EXPECT_TRUE(d.info_text.startsWith(QStringLiteral("Center hole is cut to exact size")));
    }
    field<QComboBox>(d, "style")->setCurrentIndex(1);
    EXPECT_TRUE(shown(d, "ticks")) << "every row stays";
}

TEST_F(DecorativeDialogTest, SettingsThatLeaveNoRoomAreRefusedUnderThePreview) {
    const QString photo = file_in_dir(QStringLiteral("grey.png"));
    QImage grey(40, 30, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    ASSERT_TRUE(grey.save(photo));
    auto set = [](dialogs::GenDialog& d, const char* key, double display) {
        field<QDoubleSpinBox>(d, key)->setValue(display);
    };
    struct Case {
        const char* what;
        // The dialogs are of different classes and each is built only when its turn comes, hence a
        // factory instead of an object. The lambdas capture this to reach the fixture's cv and
        // asks.
        std::function<std::unique_ptr<dialogs::GenDialog>()> make;
        std::function<void(dialogs::GenDialog&)> settings;
        const char* message;
    };
    // Each case sits on its limit or past it: a ring of 1.5 is half of 3, a rim of 3 is the radius
    // of 6, and two borders of 6 take 12 from a plate 4 wide.
    const std::vector<Case> cases = {
        {"frame wider than half the monogram", [this] { return std::make_unique<MonogramDialog>(cv, nullptr, &asks); },
         [&](dialogs::GenDialog& d) {
             set(d, "size", 3);
             set(d, "ring", 1.5);
         },
         "The frame is too wide: it leaves no room inside it."},
        {"rim past the clock's radius", [this] { return std::make_unique<ClockDialog>(cv, nullptr, &asks); },
         [&](dialogs::GenDialog& d) {
             set(d, "D", 6);
             set(d, "rim", 3);
         },
         "The rim must be narrower than the radius of the clock."},
        {"border wider than the plate", [this] { return std::make_unique<DotPortraitDialog>(cv, nullptr, &asks); },
         [&](dialogs::GenDialog& d) {
             // Without a picture the dialog would ask for a photo instead, and the message about
             // the border would not appear.
             d.path_edit(QStringLiteral("image"))->setText(photo);
             set(d, "W", 4);
             set(d, "margin", 6);
         },
         "The border leaves no room for the picture."},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<dialogs::GenDialog> d = c.make();
        c.settings(*d);
        // accept() is called with no refresh() or settle() before it, so the verdict has to be in
        // place when it returns: no result, and the generator's message after the dialog's own
        // prefix.
        d->accept();
        EXPECT_TRUE(d->result.empty()) << c.what;
        EXPECT_EQ(d->info->text(), QStringLiteral("Check the settings: ") + QString::fromUtf8(c.message)) << c.what;
    }
}

TEST_F(DecorativeDialogTest, PortraitSummaryCountsHolesAndMinutes) {
    struct Case {
        int holes;
        const char* starts;
        const char* minutes;
        bool warned;
    };
    // The minutes fit 2.5 seconds a hole, rounded to a whole number: 999 holes take 41.6 minutes
    // and read 42. Halves go to the even side, so 12 holes (0.5) read 0 and 36 holes (1.5) read 2.
    // The warning starts above 6,000, not at it.
    const std::vector<Case> cases = {
        {999, "999 holes", "roughly 42+ min", false},     {1000, "1,000 holes", "roughly 42+ min", false},
        {12, "12 holes", "roughly 0+ min", false},        {36, "36 holes", "roughly 2+ min", false},
        {6000, "6,000 holes", "roughly 250+ min", false}, {6001, "6,001 holes", "roughly 250+ min", true},
    };
    for (const Case& c : cases) {
        const QString text = portrait_summary(c.holes, QStringLiteral("0.2400 in"));
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.starts) + QStringLiteral(" (pierces).")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.minutes))) << text.toStdString();
        EXPECT_EQ(text.endsWith(QStringLiteral("  That's a LOT of pierces: try bigger spacing.")), c.warned) << c.holes;
    }
    // The whole line at once, thousands comma included: 1,234 holes at 2.5 seconds are 51.4
    // minutes, shown as 51.
    EXPECT_EQ(portrait_summary(1234, QStringLiteral("0.2400 in")),
              QStringLiteral("1,234 holes (pierces). Biggest hole 0.2400 in. Plan on roughly 51+ min of cutting \u2014 "
                             "use fine-cut consumables and let the plate cool."));
}

TEST_F(DecorativeDialogTest, PortraitOfAGradientPhotoKeepsTheWebAndReadsThePhotoOnce) {
    const QString photo = file_in_dir(QStringLiteral("gradient.png"));
    QImage picture(240, 160, QImage::Format_RGB32);
    // Brightness grows by one step a column, from 0 to 239, so the picture calls for many hole
    // sizes.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x, x, x));
    ASSERT_TRUE(picture.save(photo));

    DotPortraitDialog d(cv, nullptr, &asks);
    // The portrait needs settle() after refresh() before anything is read, unlike the monogram and
    // clock tests, which read right after refresh().
    d.refresh();
    d.settle();
    EXPECT_TRUE(d.result.empty());
    EXPECT_EQ(d.info->text(),
              QStringLiteral("Pick a photo (a close, well-lit face or truck on a plain background works best)."));
    EXPECT_FALSE(shown(d, "outline"));
    field<QComboBox>(d, "shape")->setCurrentText(CUSTOMER_OUTLINE);
    EXPECT_TRUE(shown(d, "outline"));
    field<QComboBox>(d, "shape")->setCurrentText(QStringLiteral("Rectangle"));

    d.path_edit(QStringLiteral("image"))->setText(dir.path());  // a folder is no picture
    d.refresh();
    d.settle();
    EXPECT_EQ(d.info->text(), QStringLiteral("Check the settings: Can't open that picture."));
    // A read that fails on the first try leaves no path behind, so the bad path does not pass for
    // a loaded picture.
    EXPECT_FALSE(d.gray_path);

    d.path_edit(QStringLiteral("image"))->setText(photo);
    // Hanging holes are off, so that the circles in the result are picture holes only and the gaps
    // measured below lie between those.
    field<QCheckBox>(d, "hang")->setChecked(false);
    d.refresh();
    d.settle();
    ASSERT_FALSE(d.result.empty()) << d.info->text().toStdString();
    EXPECT_EQ(d.gray->width, 240) << "under the 500 pixel limit the picture keeps its size";
    // The spacing less the metal kept between holes: 0.375 - 0.17.
    EXPECT_TRUE(d.info_text.contains(QStringLiteral("Biggest hole 0.2050 in."))) << d.info_text.toStdString();
    // The least web is read from the dialog's own values, so the check follows the setting and not
    // a copied number.
    const double web = d.values().number(QStringLiteral("web"));
    const auto holes = circles(d.result);
    ASSERT_GT(holes.size(), 100U);
    double least = 1e9;
    for (std::size_t i = 0; i < holes.size(); ++i)
        for (std::size_t j = i + 1; j < holes.size(); ++j)
            least = std::min(least, std::hypot(holes[i]->c.x - holes[j]->c.x, holes[i]->c.y - holes[j]->c.y) -
                                        holes[i]->r - holes[j]->r);
    EXPECT_GE(least, web - 1e-9);

    // Read once per path: a picture changed on disk under the same path is not read again.
    {
        // The block ends the life of the QFile, which closes it and writes the text out before the
        // dialog builds again.
        QFile spoiled(photo);
        ASSERT_TRUE(spoiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
        spoiled.write("no picture any more");
    }
    // A new spacing calls for a rebuild with the path unchanged. The file no longer holds a
    // picture, so a result can come only from the brightness kept in memory.
    field<QDoubleSpinBox>(d, "pitch")->setValue(0.35);
    d.refresh();
    d.settle();
    EXPECT_FALSE(d.result.empty()) << d.info->text().toStdString();

    d.path_edit(QStringLiteral("image"))->setText(dir.path());
    d.refresh();
    d.settle();
    EXPECT_EQ(d.info->text(), QStringLiteral("Check the settings: Can't open that picture."));
    EXPECT_EQ(d.gray_path, photo) << "a failed read leaves the cache as it was";
}

TEST_F(DecorativeDialogTest, PortraitUsesTheOutlineFileOnlyForACustomerOutline) {
    const QString photo = file_in_dir(QStringLiteral("grey.png"));
    QImage grey(40, 30, QImage::Format_RGB32);
    grey.fill(Qt::darkGray);
    ASSERT_TRUE(grey.save(photo));
    const QString notes = file_in_dir(QStringLiteral("outline.txt"));
    // Opening for writing creates an empty file, so the path exists and it is the kind of file
    // that gets refused.
    ASSERT_TRUE(QFile(notes).open(QIODevice::WriteOnly));
    DotPortraitDialog d(cv, nullptr, &asks);
    d.path_edit(QStringLiteral("image"))->setText(photo);
    d.path_edit(QStringLiteral("outline"))->setText(notes);
    // For the oval the outline path stays filled in but unused; switching to the customer outline
    // below makes the same path count and fail.
    field<QComboBox>(d, "shape")->setCurrentText(QStringLiteral("Oval"));
    d.refresh();
    d.settle();
    EXPECT_FALSE(d.result.empty()) << "the outline file is left out: " << d.info->text().toStdString();
    field<QComboBox>(d, "shape")->setCurrentText(CUSTOMER_OUTLINE);
    d.refresh();
    d.settle();
    EXPECT_EQ(d.info->text(), QStringLiteral("Check the settings: Customer art must be a DXF, SVG or Mendrel file."));
}

TEST_F(DecorativeDialogTest, LayeredSignRowsAndSummary) {
    LayeredSignDialog d(cv, {}, nullptr, &asks);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("3D Layered Sign"));
    struct Case {
        const char* backer;
        bool radius;
    };
    for (const Case& c : std::vector<Case>{
             {"Outline (follows the art)", false}, {"Rectangle", false}, {"Rounded rectangle", true}, {"Oval", true}}) {
        field<QComboBox>(d, "backer")->setCurrentText(QString::fromLatin1(c.backer));
        EXPECT_EQ(shown(d, "radius"), c.radius) << c.backer;
    }
    field<QCheckBox>(d, "spacers")->setChecked(false);
    field<QCheckBox>(d, "mount")->setChecked(false);
    EXPECT_FALSE(shown(d, "spacer_od"));
    EXPECT_FALSE(shown(d, "mount_d"));

    // With no art passed in, the dialog makes nothing and asks for some, which is not reported as
    // a settings error.
    d.settle();
    EXPECT_TRUE(d.result.empty());
    EXPECT_EQ(d.info_text, QStringLiteral("Select the art (closed shapes / text) for the front layer, or press Use "
                                          "customer DXF / SVG\u2026"));

    // The last two numbers are the mount holes and the pieces too thin for a standoff; a 0 leaves
    // its phrase out altogether.
    EXPECT_EQ(layered_summary(1, 2, QStringLiteral("12.0000 in"), QStringLiteral("5.0000 in"), 0, 0),
              QStringLiteral("Front: 1 piece(s), 2 standoff holes.  Backer 12.0000 in x 5.0000 in on layer BACKER "
                             "with matching holes."));
    EXPECT_EQ(layered_summary(3, 4, QStringLiteral("20.0000 in"), QStringLiteral("10.0000 in"), 2, 1),
              QStringLiteral("Front: 3 piece(s), 4 standoff holes.  Backer 20.0000 in x 10.0000 in on layer BACKER "
                             "with matching holes, 2 mount holes.  1 piece(s) too thin for a standoff \u2014 weld or "
                             "glue those."));
}

TEST_F(DecorativeDialogTest, LayeredSignFrontAndBackerHoldTheSameStandoffHoles) {
    doc.current_layer = "FRONT";
    // The first piece ends at x = 8 and the second starts at 10, so the art counts as two pieces.
    LayeredSignDialog d(cv, {rect_size(0, 0, 8, 4), rect_size(10, 0, 3, 3)}, nullptr, &asks);
    field<QComboBox>(d, "standoff")->setCurrentIndex(3);
    d.settle();
    ASSERT_FALSE(d.result.empty()) << d.info->text().toStdString();
    EXPECT_EQ(d.result.size(), d.front.size() + d.back.size() + d.spacers.size());
    for (const geom::EntityPtr& e : d.front) EXPECT_EQ(e->layer, "FRONT");
    for (const geom::EntityPtr& e : d.back) EXPECT_EQ(e->layer, "BACKER");
    // Counted by the 0.397 diameter of the chosen hardware, so that mount holes of another size in
    // the backer stay out.
    auto standoffs = [](const std::vector<std::shared_ptr<const geom::Circle>>& holes) {
        int n = 0;
        for (const auto& c : holes) n += std::abs(2 * c->r - 0.397) < 1e-9;
        return n;
    };
    const int in_front = standoffs(circles(d.front));
    EXPECT_GE(in_front, 2) << "one piece, one hole at least";
    EXPECT_EQ(standoffs(circles(d.back)), in_front);
    EXPECT_TRUE(d.info_text.startsWith(QStringLiteral("Front: 2 piece(s), %1 standoff holes.").arg(in_front)))
        << d.info_text.toStdString();
    // The backer's holes match the front's: the same pattern, shifted as a whole.
    const auto front_holes = circles(d.front);
    // Holes are compared by index, so the backer must list its standoff holes first and in the
    // order of the front; mount holes may follow. The first pair sets the shift that the others
    // must share.
    const auto back_holes = circles(d.back);
    const double dx = back_holes[0]->c.x - front_holes[0]->c.x;
    const double dy = back_holes[0]->c.y - front_holes[0]->c.y;
    for (std::size_t i = 0; i < front_holes.size(); ++i) {
        EXPECT_NEAR(back_holes[i]->c.x - front_holes[i]->c.x, dx, 1e-9);
        EXPECT_NEAR(back_holes[i]->c.y - front_holes[i]->c.y, dy, 1e-9);
    }
}

TEST_F(DecorativeDialogTest, LayeredSignTakesTheClosedShapesOfACustomerFile) {
    LayeredSignDialog d(cv, {}, nullptr, &asks);
    // Three choosers and two warnings are expected: the cancelled one brings no warning, the open
    // drawing and the text file one each.
    asks.expect(Ask::OpenFile, 3).expect(Ask::Warning, 2);
    d.load_customer();  // cancelled
    EXPECT_FALSE(d.from_file);
    EXPECT_FALSE(stored(dialogs::CUSTOMER_DIR_KEY).isValid());

    asks.open_answer = svg_art(QStringLiteral("open_only.svg"), false);
    d.load_customer();
    ASSERT_EQ(asks.warnings.size(), 1U);
    EXPECT_EQ(asks.warnings[0],
              std::make_pair(QStringLiteral("Customer art"), QStringLiteral("That file has no closed shapes to use.")));
    EXPECT_FALSE(d.from_file);
    // The folder is remembered although the file was of no use, while the cancelled chooser before
    // it stored nothing.
    EXPECT_EQ(stored(dialogs::CUSTOMER_DIR_KEY).toString(), dir.path());

    const QString notes = file_in_dir(QStringLiteral("notes.txt"));
    ASSERT_TRUE(QFile(notes).open(QIODevice::WriteOnly));
    asks.open_answer = notes;
    d.load_customer();
    ASSERT_EQ(asks.warnings.size(), 2U);
    EXPECT_EQ(asks.warnings[1].second, QStringLiteral("Customer art must be a DXF, SVG or Mendrel file."));
    EXPECT_TRUE(d.src.empty());

    const QString art = svg_art(QStringLiteral("square.svg"));
    // use_file() takes the path directly, so no fourth chooser is opened.
    d.use_file(art);
    d.settle();
    EXPECT_EQ(d.from_file, art);
    ASSERT_EQ(d.src.size(), 1U) << "the open line stays out";
    EXPECT_FALSE(d.result.empty()) << "rebuilt for the file";
    EXPECT_TRUE(d.info_text.startsWith(QStringLiteral("Front: 1 piece(s)"))) << d.info_text.toStdString();
    EXPECT_TRUE(d.buttons->button(QDialogButtonBox::Ok)->isDefault()) << "Enter makes the layers, not a new chooser";
}

}  // namespace
}  // namespace zorncad::generators::decorative::ui

// PDF output, checked from outside with poppler's pdfinfo, pdftotext and pdftoppm.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "zorncad/files/print_pdf.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "scratch_path.h"
#include "support/shapes.h"

namespace zorncad::files {
namespace {

using geom::EntityPtr;
using geom::Pt;

using test_support::rect_size;

// Runs a poppler tool; fails the test when it does not exit with 0.
QString run(const QString& program, const QStringList& args) {
    // A tool that is missing, hangs past 60000 ms or fails is recorded as a test failure, but
    // these expectations do not stop the caller: it goes on with whatever text was printed,
    // possibly none.
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString info_field(const QString& info, const QString& key) {
    // The multiline option lets ^ and $ match at line ends inside the output, so a key is found
    // only at the start of a line. The key goes into the pattern unescaped and must hold no
    // characters special to regular expressions.
    const QRegularExpression re(QStringLiteral("^") + key + QStringLiteral(":\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(info);
    // A key that is not found gives a null string, so the caller's comparison with the expected
    // text fails instead of crashing.
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

TEST(PdfOutput, FitPageHasTitleBlockAndRenders) {
    const QString path = testing::scratch_path(QStringLiteral("fit.pdf"));
    // The circle spans 4 to 8 across and 2.25 to 6.25 up, inside the rectangle, so the rectangle
    // alone sets the 12 x 8.5 in size expected in the title block.
    const std::vector<EntityPtr> ents{rect_size(0, 0, 12, 8.5), std::make_shared<geom::Circle>(Pt{6, 4.25}, 2.0)};
    EXPECT_EQ(export_pdf(path, ents, "fit", "Letter", true, "bracket"), 1);

    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_EQ(info_field(info, QStringLiteral("Pages")), QStringLiteral("1"));
    // PDF sizes are in points of 1/72 in: landscape Letter is 11 * 72 = 792 by 8.5 * 72 = 612.
    // Only the start is compared, because pdfinfo may add the paper's name after the size.
    EXPECT_TRUE(info_field(info, QStringLiteral("Page size")).startsWith(QStringLiteral("792 x 612 pts")));
    EXPECT_EQ(info_field(info, QStringLiteral("Title")), QStringLiteral("bracket"));
    EXPECT_EQ(info_field(info, QStringLiteral("Creator")), QStringLiteral("Halvane Mendrel"));

    // Texts placed apart on the page come out with line breaks or runs of spaces between them.
    // simplified() turns each run into one space, so size and scale can be matched as one string.
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("bracket"))) << text.toStdString();
    // The writer's printable area is 6116 x 4616 device units (Qt rounds the 0.4 in margins to
    // 29 pt), so the 12 x 8.5 in drawing is scaled by 0.95 * (4616 - 330) / 8.5 / 600.
    EXPECT_TRUE(text.contains(QStringLiteral("Size 12.000 x 8.500 in Scale 0.798:1"))) << text.toStdString();

    // With -singlefile, pdftoppm adds only .png to the base name and no page number, so the base
    // must be given without an extension.
    const QString png_base = testing::scratch_path(QStringLiteral("fit_render"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), path, png_base});
    const QImage page(png_base + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // At 50 pixels per inch, 11 x 8.5 in gives 550 x 425 pixels.
    EXPECT_EQ(page.size(), QSize(550, 425));
    // A blank page would also have the right size, so pixels darker than middle grey are counted
    // to show that something was drawn.
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) dark += page.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 500) << "outlines and title block are on the page";
}

// The mode is passed in capitals; the Size line found below, which tiled sheets lack, shows that
// it still selects the fitted page.
TEST(PdfOutput, TitleBlockUnitsAndEmptyTitle) {
    const QString path = testing::scratch_path(QStringLiteral("fit_mm.pdf"));
    // 100 x 50 mm drawn in inches.
    EXPECT_EQ(
        export_pdf(path, {rect_size(0, 0, 100 / 25.4, 50 / 25.4)}, "FIT", "a4", false, "", {}, nullptr, nullptr, "mm"),
        1);
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    // An empty title is replaced by different words in two places: this phrase in the document's
    // properties, and plain "Drawing" in the printed block.
    EXPECT_EQ(info_field(info, QStringLiteral("Title")), QStringLiteral("Halvane Mendrel drawing"));
    // A4 would be about 595 x 842 pts, so 612 x 792 tells the fallback to Letter apart from a real
    // A4 page.
    EXPECT_TRUE(info_field(info, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts")))
        << "a lower-case page name is Letter; portrait";
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Drawing")));
    // Entities stay in inches and only the text is converted: 100 / 25.4 = 3.937 in is written as
    // 100.000 mm.
    EXPECT_TRUE(text.contains(QStringLiteral("Size 100.000 x 50.000 mm"))) << text.toStdString();
}

TEST(PdfOutput, TiledSheetCountsPageSizesAndLabels) {
    struct Case {
        const char* page;
        bool landscape;
        double w, h;
        int pages;
        const char* page_size;
        const char* grid;
    };
    // Grids read rows x columns. Neighbours share 0.5 in, so on landscape Letter each further
    // sheet adds about 9.7 in across or 6.9 in down. Three columns reach 3 * 9.7 + 0.5 = 29.6 in,
    // short of 30, so four are needed; three rows reach 21.2 in, enough for 20. That makes the 12
    // sheets of the first case.
    const Case cases[] = {
        {"Letter", true, 30, 20, 12, "792 x 612 pts", "of 3x4"},
        {"Letter", false, 30, 20, 15, "612 x 792 pts", "of 3x5"},
        {"Letter", true, 5, 3, 1, "792 x 612 pts", "of 1x1"},
        {"Tabloid", true, 20, 9, 2, "1224 x 792 pts", "of 1x2"},
    };
    for (const Case& c : cases) {
        // Page, orientation and width together differ in every case, so no case reads a file left
        // by another.
        const QString path =
            testing::scratch_path(QStringLiteral("tile_%1_%2_%3.pdf").arg(c.page).arg(c.landscape).arg(c.w));
        // The rectangle starts at (3, -2), so the count has to follow from the drawing's size and
        // not from its distance to the origin.
        EXPECT_EQ(export_pdf(path, {rect_size(3, -2, c.w, c.h)}, "tile", c.page, c.landscape, "gate"), c.pages)
            << c.page;
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        EXPECT_EQ(info_field(info, QStringLiteral("Pages")), QString::number(c.pages));
        EXPECT_TRUE(info_field(info, QStringLiteral("Page size")).startsWith(QLatin1String(c.page_size)))
            << info.toStdString();
        const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QLatin1String(c.grid))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("1:1 scale \u2014 overlap pages by 0.5 in, match the + marks")));
        EXPECT_FALSE(text.contains(QStringLiteral("Size "))) << "no title block on tiled sheets";
    }
    // Sheets run row by row from the top: the sixth of a 3 x 4 grid is row 2, column 2.
    const QString path = testing::scratch_path(QStringLiteral("tile_order.pdf"));
    // With four columns, sheet 6 has five before it: 5 / 4 = 1 full row and 1 more sheet, hence
    // row 2, column 2. Column by column it would be row 3, column 2, so this sheet tells the two
    // orders apart.
    ASSERT_EQ(export_pdf(path, {rect_size(0, 0, 30, 20)}, "tile"), 12);
    const QString sixth =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("6"), QStringLiteral("-l"),
                                          QStringLiteral("6"), path, QStringLiteral("-")});
    EXPECT_TRUE(sixth.contains(QStringLiteral("page 2-2 of 3x4"))) << sixth.toStdString();

    const QString png_base = testing::scratch_path(QStringLiteral("tile_render"));
    // Text can be extracted without painting the page, so the first sheet is rendered as well. A
    // coarse 30 pixels per inch will do, as only the loading of the picture is checked.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-singlefile"), path, png_base});
    EXPECT_FALSE(QImage(png_base + QStringLiteral(".png")).isNull());
}

TEST(PdfOutput, TileGridEdges) {
    // Letter landscape: printable 10.2 x 7.7 in less Qt's rounding of the margins to whole points.
    const QSizeF area = printable_area_in("Letter", true);
    // Margins of 29 pt are 0.403 in, which leaves 11 - 0.806 = 10.194 in; the tolerance of 0.01
    // covers that difference from 10.2.
    EXPECT_NEAR(area.width(), 10.2, 0.01);
    EXPECT_NEAR(area.height(), 7.7, 0.01);
    // The shared 0.5 in counts only from the second sheet on. Dividing the width by the 9.7 in
    // step alone would give 10.19 / 9.7 = 1.05 and ask for a needless second sheet.
    EXPECT_EQ(tile_grid(10.19, 1, 10.2, 7.7).nx, 1) << "a little narrower than a sheet";
    EXPECT_EQ(tile_grid(10.21, 1, 10.2, 7.7).nx, 2) << "a little wider";
    // A drawing without any extent must still get one sheet, not zero.
    EXPECT_EQ(tile_grid(0.0, 0.0, 10.2, 7.7).sheets(), 1) << "a single point";
}

TEST(PdfOutput, ManySheetsAreWrittenOnlyWhenTheCallerAgrees) {
    const QString path = testing::scratch_path(QStringLiteral("many.pdf"));
    // A file left by an earlier run would make the checks for an absent file fail.
    QFile::remove(path);
    // 15 x 15 sheets of Letter landscape.
    const std::vector<EntityPtr> huge{rect_size(0, 0, 15 * 9.7, 15 * 6.9)};
    int asked = 0;
    // The question gets the full sheet count. Answering false gives 0 pages and leaves no file
    // behind, so asking has to come before the output is put in place.
    EXPECT_EQ(export_pdf(path, huge, "tile", "Letter", true, "", {}, nullptr, nullptr, "in",
                         [&](int sheets) {
                             asked = sheets;
                             return false;
                         }),
              0);
    EXPECT_EQ(asked, 225);
    EXPECT_FALSE(QFile::exists(path));
    // The default arguments hold no question, so a large job is refused by returning 0, not by an
    // exception.
    EXPECT_EQ(export_pdf(path, huge, "tile"), 0) << "without a question nothing that large is written";
    EXPECT_FALSE(QFile::exists(path));

    EXPECT_EQ(export_pdf(path, huge, "tile", "Letter", true, "", {}, nullptr, nullptr, "in", [](int) { return true; }),
              225);
    EXPECT_EQ(info_field(run(QStringLiteral("pdfinfo"), {path}), QStringLiteral("Pages")), QStringLiteral("225"));
}

TEST(PdfOutput, FailuresAreReportedAndTouchNoFile) {
    const QString path = testing::scratch_path(QStringLiteral("empty.pdf"));
    QFile::remove(path);
    try {
        // The exact text is compared, so the exception is caught by hand; ADD_FAILURE marks the
        // test when the call returns normally.
        export_pdf(path, {});
        ADD_FAILURE() << "no error";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Nothing to print");
    }
    EXPECT_FALSE(QFile::exists(path));

    // A plain file is used as if it were a folder. Opening anything below it fails whatever the
    // user's rights are, which a write-protected folder would not ensure.
    const QString blocker = testing::scratch_path(QStringLiteral("pdf_blocker"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_THROW(export_pdf(blocker + QStringLiteral("/x.pdf"), {rect_size(0, 0, 1, 1)}), std::runtime_error);
}

}  // namespace
}  // namespace zorncad::files

namespace zorncad::files {
namespace {

// An entity with a box whose geometry fails when it is painted.
class FailingEntity : public geom::Entity {
public:
    FailingEntity() : geom::Entity("CUT") {}
    geom::EntityType type() const override { return geom::EntityType::Poly; }
    std::string_view kind() const override { return "Failing"; }
    std::vector<geom::Path> paths() const override { throw std::runtime_error("broken geometry"); }
    // The box has to be valid: the export can then work out its layout and reaches the failure in
    // paths() only when it draws.
    geom::Box bbox() const override { return {0, 0, 2, 2}; }
    geom::MutableEntityPtr transformed(const geom::Affine&) const override { return nullptr; }
    geom::Record to_dict() const override { return {}; }

protected:
    geom::MutableEntityPtr clone() const override { return std::make_shared<FailingEntity>(*this); }
};

TEST(PdfOutput, AFailureWhilePaintingEndsThePainterAndKeepsTheOldFile) {
    const QString path = testing::scratch_path(QStringLiteral("kept.pdf"));
    {
        // The inner scope closes the file, so its bytes are on disk before the export begins.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // The sound rectangle comes first, so the failure strikes with painting already under way and
    // not at the first entity.
    const std::vector<EntityPtr> ents{rect_size(0, 0, 1, 1), std::make_shared<FailingEntity>()};
    for (const char* mode : {"fit", "tile"}) {
        try {
            export_pdf(path, ents, mode);
            ADD_FAILURE() << mode << ": no error";
        } catch (const std::runtime_error& e) {
            // The entity's own message must reach the caller unchanged through both ways of
            // painting.
            EXPECT_STREQ(e.what(), "broken geometry");
        }
        QFile check(path);
        // Read back after each mode, this also proves that the second mode starts from the same
        // old content.
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll(), QByteArray("old")) << mode;
    }
    // The program carries on painting afterwards.
    EXPECT_EQ(export_pdf(path, {rect_size(0, 0, 1, 1)}), 1);
}

}  // namespace
}  // namespace zorncad::files

namespace zorncad::files {
namespace {

// Page `number` of the PDF at `path`, rendered in grey at 100 pixels per inch.
QImage grey_page(const QString& path, int number) {
    // The picture's name depends only on the PDF's path, so a second call for that PDF overwrites
    // it; the image returned earlier keeps its own pixels.
    const QString base = path + QStringLiteral("_page");
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), QStringLiteral("-png"),
         QStringLiteral("-f"), QString::number(number), QStringLiteral("-singlefile"), path, base});
    return QImage(base + QStringLiteral(".png"));
}

TEST(PdfOutput, TiledSheetsAreTrueToScale) {
    // A 2 x 1 in rectangle and the calibration square, rendered at 100 pixels per inch.
    const QString path = testing::scratch_path(QStringLiteral("scale.pdf"));
    ASSERT_EQ(export_pdf(path, {rect_size(0, 0, 2, 1)}, "tile"), 1);
    const QImage page = grey_page(path, 1);
    ASSERT_EQ(page.size(), QSize(1100, 850));
    // Columns of dark pixels along a row, each run of neighbours counted once.
    auto edges = [&](int row, int from, int to) {
        std::vector<int> out;
        // A dark column within two of the last recorded one is passed over, so a line up to three
        // pixels wide counts once: 500, 501 and 502 give just 500. The limit of 220 also admits
        // lines that smoothing has turned pale grey.
        for (int x = from; x < to; ++x)
            if (page.pixelColor(x, row).lightness() < 220 && (out.empty() || x > out.back() + 2)) out.push_back(x);
        return out;
    };
    // The square's sides, 0.2 in below its top edge, far from its "1 in" label.
    const int top = [&] {
        // Column 1000 runs down between the square's sides, so the first dark pixel from row 600
        // on is its top edge. Without one, -1 makes the assertion below fail before the row is
        // used.
        for (int y = 600; y < 850; ++y)
            if (page.pixelColor(1000, y).lightness() < 220) return y;
        return -1;
    }();
    ASSERT_GT(top, 0);
    const std::vector<int> square = edges(top + 20, 900, 1100);
    // The count is asserted before indexing, and it also shows that no other line crosses this
    // stretch of the row.
    ASSERT_EQ(square.size(), 2u);
    EXPECT_NEAR(square[1] - square[0], 100, 2) << "the calibration square is 1 in";
    // The rectangle's sides, halfway down it.
    const std::vector<int> part = edges(110, 0, 600);
    ASSERT_EQ(part.size(), 2u);
    EXPECT_NEAR(part[1] - part[0], 200, 2) << "the 2 in rectangle is 2 in on paper";
}

TEST(PdfOutput, TiledSheetsKeepTheirLabelStripClearOfTheDrawing) {
    // Two rows of Letter landscape: the sides of a tall part run on past the
    // top of the second sheet's window, where its label is.
    const QString path = testing::scratch_path(QStringLiteral("label_strip.pdf"));
    // One sheet's window is 7.4 in high and two cover 2 * 6.9 + 0.5 = 14.3 in, so a part 12 in
    // tall takes exactly two.
    ASSERT_EQ(export_pdf(path, {rect_size(1, 0, 2, 12)}, "tile"), 2);
    const QImage page = grey_page(path, 2);
    ASSERT_EQ(page.size(), QSize(1100, 850));
    // The label is grey; the part's outline is black.
    const auto black_in_rows = [&](int from, int to) {
        // A limit of 80 passes over the grey label and counts the black outline; the 220 used for
        // measuring could count both.
        int black = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < page.width(); ++x) black += page.pixelColor(x, y).lightness() < 80;
        return black;
    };
    // The printable area starts 0.4 in down, its window 0.3 in below that.
    EXPECT_EQ(black_in_rows(0, 69), 0) << "nothing of the drawing in the margin or the label strip";
    // Without this, an empty sheet would pass the check above. The second sheet starts 6.9 in down
    // the part and shows the remaining 5.1 in: two sides over some 510 rows, well above 500
    // pixels.
    EXPECT_GT(black_in_rows(72, 800), 500) << "the part's sides on the sheet";
}

}  // namespace
}  // namespace zorncad::files

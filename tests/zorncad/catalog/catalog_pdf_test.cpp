/*
 * Checks the printed catalog in two stages. catalog_pdf_pages turns items into lists of text,
 * frame and picture operations, which are compared by position without drawing anything;
 * write_catalog_pdf then produces a real file that the Poppler command line tools read back and
 * render. Positions are device pixels inside the margins, 200 to the inch. A page holds a 150 px
 * head and twelve cells, three across and four down.
 */
#include "zorncad/catalog/catalog_pdf.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "zorncad/catalog/catalog_scratch.h"

namespace zorncad::catalog {
namespace {

using files::PdfPage;
using files::PdfPicture;
using files::PdfRect;
using files::PdfText;

// Letter less half an inch of margin on each side is 7.5 by 10 in, which at 200 pixels per inch
// gives 1500 by 2000.
const QSize LETTER_AREA(1500, 2000);

// The default thumbnail path names no existing file, so such an item gets no picture.
Item item(const std::string& name, const std::string& category, const std::string& thumb = "/nowhere.png") {
    return Item{{"name", name}, {"category", category}, {"price", ""}, {"thumb", thumb}};
}

// The pointers lead into the page's own operations, so the page must outlive the result.
std::vector<const PdfText*> texts(const PdfPage& page) {
    std::vector<const PdfText*> found;
    for (const files::PdfOp& op : page)
        if (const auto* t = std::get_if<PdfText>(&op)) found.push_back(t);
    return found;
}

std::vector<QString> names_printed(const PdfPage& page) {
    std::vector<QString> names;
    for (const PdfText* t : texts(page))
        if (t->pixel_size == 26) names.push_back(t->text);
    return names;
}

// Stands in for reading the image size, so the thumbnail only has to exist and may hold any bytes.
QSize fixed_size(const QString&) { return QSize(100, 50); }

TEST(CatalogPdfPages, LayoutOfHeaderCellsAndPages) {
    EXPECT_EQ(catalog_pdf_layout().printable_px(), LETTER_AREA);
    const QString folder = testing::fresh_folder();
    testing::write_bytes(folder + QStringLiteral("/t.png"), "any");
    std::vector<Item> items;
    // Thirteen items are one more than a page holds, which forces a second page with d12 alone.
    for (int i = 0; i < 13; ++i) items.push_back(item("d" + std::to_string(i), "B", (folder + "/t.png").toStdString()));
    items[4]["price"] = "$85";
    items[4]["w"] = 12.0;
    items[4]["h"] = 8.0;
    const SizeText mm = [](double w, double h) {
        return QString::number(w * 25.4, 'f', 3) + " x " + QString::number(h * 25.4, 'f', 3) + " mm";
    };
    const std::vector<PdfPage> pages = catalog_pdf_pages(items, {"Shop", "555", "a@b"}, mm, LETTER_AREA, fixed_size);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(texts(pages[0])[0]->text, QStringLiteral("Shop \u2014 Designs"));
    EXPECT_EQ(texts(pages[1])[1]->text, QStringLiteral("555   a@b   page 2"));
    EXPECT_EQ(names_printed(pages[1]), std::vector<QString>{"d12"});

    // Slot 4: second row, middle column; cells 500 by 447.5 below a 150 px head.
    std::vector<QRectF> frames;
    std::vector<QRectF> pictures;
    for (const files::PdfOp& op : pages[0]) {
        if (const auto* r = std::get_if<PdfRect>(&op)) frames.push_back(r->rect);
        if (const auto* p = std::get_if<PdfPicture>(&op)) pictures.push_back(p->rect);
    }
    ASSERT_EQ(frames.size(), 12u);
    // x = 500 + 10 and y = 150 + 447.5 + 10: the frame is set in by 10 px on each side of its
    // cell, leaving 480 by 427.5.
    EXPECT_EQ(frames[4], QRectF(510, 607.5, 480, 427.5));
    // A 100 x 50 picture in a 440 x 277.5 box: enlarged 4.4 times, centred.
    const QRectF want(30, 208.75, 440, 220);
    EXPECT_NEAR(pictures[0].x(), want.x(), 1e-9);
    EXPECT_NEAR(pictures[0].y(), want.y(), 1e-9);
    EXPECT_NEAR(pictures[0].width(), want.width(), 1e-9);
    EXPECT_NEAR(pictures[0].height(), want.height(), 1e-9);
    const auto cell4 = texts(pages[0]);
    bool price_seen = false;
    for (const PdfText* t : cell4) {
        if (t->text == QStringLiteral("B   304.800 x 203.200 mm")) {
            EXPECT_EQ(t->rect, QRectF(530, 955, 440, 40));
        }
        if (t->text == QStringLiteral("$85")) {
            price_seen = true;
            EXPECT_EQ(t->rect, QRectF(530, 909, 440, 44));
            EXPECT_TRUE(t->flags & Qt::AlignRight);
        }
    }
    // Without this flag a page lacking the price would pass, since the checks above run only on a
    // match.
    EXPECT_TRUE(price_seen);
}

TEST(CatalogPdfPages, GroupsByCategoryInCodePointOrderAndEmptyCatalog) {
    const std::vector<Item> items{item("b1", "b"), item("A1", "A"), item("a1", "a"), item("A2", "A")};
    const std::vector<PdfPage> pages = catalog_pdf_pages(items, {}, {}, LETTER_AREA, fixed_size);
    ASSERT_EQ(pages.size(), 1u);
    // Upper case sorts before lower case, so A and a are separate groups, and A2 joins A1 although
    // a1 and b1 were given in between or before.
    EXPECT_EQ(names_printed(pages[0]), (std::vector<QString>{"A1", "A2", "a1", "b1"}));
    for (const files::PdfOp& op : pages[0]) EXPECT_FALSE(std::holds_alternative<PdfPicture>(op)) << "no thumbnail file";
    // With phone and mail empty their separators remain: twice three spaces before the page
    // number.
    EXPECT_EQ(texts(pages[0])[1]->text, QStringLiteral("      page 1"));

    const std::vector<PdfPage> empty = catalog_pdf_pages({}, {}, {}, LETTER_AREA, fixed_size);
    ASSERT_EQ(empty.size(), 1u);
    ASSERT_EQ(empty[0].size(), 1u);
    const auto& only = std::get<PdfText>(empty[0][0]);
    EXPECT_EQ(only.text, QStringLiteral("Catalog is empty"));
    EXPECT_EQ(only.rect, QRectF(0, 0, 1500, 200));
    EXPECT_EQ(only.pixel_size, 40);
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waits at most a minute. A bad exit code is recorded with the tool's error output, but the
    // caller still goes on with whatever was printed.
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(CatalogPdfFile, PopplerReadsPagesTitleAndPaint) {
    const QString folder = testing::fresh_folder();
    QImage thumb(100, 50, QImage::Format_RGB32);
    thumb.fill(Qt::black);
    ASSERT_TRUE(thumb.save(folder + QStringLiteral("/t.png")));
    std::vector<Item> items;
    for (int i = 0; i < 13; ++i) items.push_back(item("d" + std::to_string(i), "A", (folder + "/t.png").toStdString()));
    const QString pdf = folder + QStringLiteral("/catalog.pdf");
    write_catalog_pdf(pdf, items, {"Shop", "555", "a@b"}, {});

    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Design Catalog\\n"))) << info.toStdString();
    // Letter in points: 8.5 * 72 = 612 and 11 * 72 = 792.
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();

    // 50 dpi render: the margin is 25 px, a device pixel a quarter of a rendered one.
    run(QStringLiteral("pdftoppm"), {"-r", "50", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, folder + "/page"});
    const QImage page(folder + QStringLiteral("/page.png"));
    ASSERT_EQ(page.size(), QSize(425, 550));
    const auto at = [&](double dx, double dy) { return page.pixelColor(int(25 + dx / 4), int(25 + dy / 4)); };
    // The picture spans 30 to 470 across and 208.75 to 428.75 down, so this is its centre, where
    // the black thumbnail must show.
    EXPECT_LT(at(250, 318.75).lightness(), 60) << "thumbnail in the first cell";
    // x = 480 lies between the picture's right edge at 470 and the frame's at 490, in the fourth
    // row, where only paper is expected.
    EXPECT_GT(at(480, 150 + 447.5 * 3 + 200).lightness(), 200) << "white inside the last frame";
    const QColor rule = at(750, 100);
    EXPECT_GT(rule.red(), rule.blue() + 80) << "the orange rule under the header";

    // An unwritable target has to throw instead of leaving the caller without a file unnoticed.
    EXPECT_THROW(write_catalog_pdf(folder + QStringLiteral("/missing/c.pdf"), items, {}, {}), std::runtime_error);
}

}  // namespace
}  // namespace zorncad::catalog

// The quote page: positions of every section from the page's list of drawing
// operations, and the written file checked from outside with poppler.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "base/numbers.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/shop/quote_pdf.h"

namespace zorncad::shop {
namespace {

// Tests the quote page on two levels. quote_page_ops lays a QuoteSheet out as a list of text, line
// and drawing operations for a given width and height, and small helpers search that list so
// positions can be compared without painting. write_quote_pdf then produces a real file, which
// poppler's command line tools read and render. The final tests cover failed writes and the quote
// number. These two sizes are the ones the expected coordinates were worked out for.
constexpr double W = 2190;
constexpr double H = 2940;

// The base for most tests here, which alter a copy where they need other content. The total is
// left unrounded so that the page has to format it as $23.47, and the part is long and flat so
// that its width limits the picture's scale.
QuoteSheet full_sheet() {
    QuoteSheet s;
    s.number = "Q250307-1405";
    s.co = {{"name", "Forge Works"},
            {"addr1", "12 Forge Lane"},
            {"addr2", "Tulsa, OK 74101"},
            {"phone", "555-0100"},
            {"email", "shop@example.com"}};
    s.customer = "Ada";
    s.job = "Gate";
    s.lines = {{"Cut part, 10GA mild steel x1", "$2.47"}, {"Powder coat (2 sides) x1", "$3.00"}, {"Setup", "$18.00"}};
    s.total = 23.46845;
    s.notes = "Quote good for 30 days.";
    s.extents = geom::Box{0, 0, 10, 1};
    s.has_entities = true;
    s.fmt = [](double v) { return base::format_fixed(v, 4); };
    s.units = "in";
    s.date = QDate(2025, 3, 7);
    return s;
}

// Matches the whole text, spaces included, and returns the first hit. The pointer leads into ops,
// so the list must outlive it.
const PageOp* text_op(const PageOps& ops, const QString& text) {
    for (const PageOp& op : ops)
        if (op.kind == PageOp::Kind::Text && op.text == text) return &op;
    return nullptr;
}

double text_y(const PageOps& ops, const QString& text) {
    const PageOp* op = text_op(ops, text);
    EXPECT_NE(op, nullptr) << text.toStdString();
    // The missing text is already reported as a failure; -1 lets the caller go on to its remaining
    // positions.
    return op ? op->rect.y() : -1;
}

// Keeps the order of the page's list, which the tests rely on when they pick lines by index.
std::vector<QLineF> lines_of(const PageOps& ops) {
    std::vector<QLineF> lines;
    for (const PageOp& op : ops)
        if (op.kind == PageOp::Kind::Line) lines.push_back(op.line);
    return lines;
}

TEST(QuotePage, WorkedExamplePositions) {
    const PageOps ops = quote_page_ops(full_sheet(), W, H);
    // Company lines are 54 apart, from 135 to 297. Customer and job share the height 522, so they
    // stand side by side.
    const std::vector<std::pair<QString, double>> tops{
        {"12 Forge Lane", 135},  {"Tulsa, OK 74101", 189},
        {"555-0100", 243},       {"shop@example.com", 297},
        {"Prepared for", 456},   {"Ada", 522},
        {"Gate", 522},           {"Size 10.0000 x 1.0000 in", 1356},
        {"Description", 1512},   {"Setup", 1770},
        {"TOTAL  ", 1884},       {"$23.47", 1884},
        {"Notes", 2049},         {"Quote good for 30 days.", 2115},
        {"March 07, 2025", 210}, {"Quote # Q250307-1405", 150},
    };
    for (const auto& [text, y] : tops) EXPECT_EQ(text_y(ops, text), y) << text.toStdString();
    EXPECT_EQ(text_op(ops, "Quote good for 30 days.")->rect.height(), 360);
    EXPECT_EQ(text_y(ops, "Thank you for your business \u2014 Forge Works  \u2022  555-0100  \u2022  shop@example.com"),
              2865);

    const std::vector<QLineF> lines = lines_of(ops);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], QLineF(0, 396, W, 396));
    EXPECT_EQ(lines[1], QLineF(0, 1590, W, 1590));
    EXPECT_EQ(lines[2], QLineF(1204, 1863, 2190, 1863));

    // A 10 x 1 in part: the width decides, s = 207, centred on the frame's middle.
    const auto drawing =
        std::find_if(ops.begin(), ops.end(), [](const PageOp& op) { return op.kind == PageOp::Kind::Drawing; });
    ASSERT_NE(drawing, ops.end());
    const QTransform& m = drawing->world_to_device;
    // 10 in x 207 is 2070, which runs from 60 to 2130 and so leaves 60 on either side of the width
    // 2190.
    EXPECT_DOUBLE_EQ(m.m11(), 207);
    // Negative because y grows upwards in the drawing and downwards on the page.
    EXPECT_DOUBLE_EQ(m.m22(), -207);
    // The frame's middle is at 642 + 360 = 1002, and half the part's height is 207 / 2 = 103.5, so
    // the lower edge lies that far below it.
    EXPECT_EQ(m.map(QPointF(0, 0)), QPointF(60, 642 + 360 + 103.5));
    EXPECT_EQ(m.map(QPointF(10, 1)), QPointF(2130, 642 + 360 - 103.5));
}

TEST(QuotePage, FewCompanyLinesNoPictureNoNotes) {
    QuoteSheet s = full_sheet();
    s.co = {{"phone", "555-0100"}};  // the other keys missing
    s.customer.clear();
    s.job.clear();
    // has_entities stays true, so the missing extents alone remove both the picture and its size
    // caption.
    s.extents.reset();
    s.notes = "  \n \n";
    const PageOps ops = quote_page_ops(s, W, H);
    EXPECT_EQ(text_y(ops, "555-0100"), 135) << "a single line sits at the first place";
    // The rule does not follow the company lines all the way up: with four lines it is at 396,
    // with one it stops at 345. That difference is the 51 by which the rest moves.
    EXPECT_EQ(lines_of(ops).front(), QLineF(0, 345, W, 345));
    EXPECT_EQ(text_y(ops, "Description"), 1512 - 51) << "everything below the rule moves up by 51";
    int dashes = 0;
    // Compares the whole text, so the dash inside the footer line is not counted.
    for (const PageOp& op : ops) dashes += op.text == QStringLiteral("\u2014");
    EXPECT_EQ(dashes, 2) << "empty customer and job";
    EXPECT_EQ(text_op(ops, "Notes"), nullptr);
    EXPECT_TRUE(std::none_of(ops.begin(), ops.end(), [](const PageOp& op) {
        return op.kind == PageOp::Kind::Drawing || op.text.startsWith(QStringLiteral("Size"));
    }));
    // Missing company entries leave their separators standing in the footer.
    EXPECT_NE(text_op(ops, "Thank you for your business \u2014   \u2022  555-0100  \u2022  "), nullptr);
}

// Needs the program on the search path; one that cannot be started fails the test instead of
// skipping it. Returns what the program wrote to standard output.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(QuotePdf, WritesOneLetterPagePopplerReadsAndRenders) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Q250307-1405 Gate.pdf");
    const std::vector<geom::EntityPtr> ents{
        std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {10, 0}, {10, 1}, {0, 1}}, std::nullopt, true)};
    write_quote_pdf(path, full_sheet(), ents);
    const QString info = run("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Quote Q250307-1405\\n"))) << info.toStdString();
    // US Letter in points: 8.5 x 72 = 612 and 11 x 72 = 792.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+612 x 792 pts"))) << info.toStdString();
    // Runs of spaces and line breaks collapse to one space, so the layout pdftotext chooses does
    // not affect the search.
    const QString text = run("pdftotext", {path, "-"}).simplified();
    for (const char* want : {"QUOTE", "Forge Works", "TOTAL", "$23.47", "Size 10.0000 x 1.0000 in"})
        EXPECT_TRUE(text.contains(QLatin1String(want))) << want << " in " << text.toStdString();
    run("pdftoppm", {"-r", "30", "-png", "-singlefile", path, dir.filePath("page")});
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    // At 30 dots per inch the page is 8.5 x 30 = 255 by 11 x 30 = 330.
    EXPECT_EQ(page.size(), QSize(255, 330));
    // The two files are the PDF and the rendered page.png.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left beside the PDF";
}

TEST(QuotePdf, FailureRaisesAndKeepsTheOldFile) {
    QTemporaryDir dir;
    // An ordinary file in the place of a folder, so no file can be created beneath it.
    const QString blocked = dir.filePath("not-a-folder");
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    // Closing writes the buffered bytes out, so the old content is on disk before the failing
    // calls run.
    f.close();
    EXPECT_THROW(write_quote_pdf(blocked + "/q.pdf", full_sheet(), {}), std::runtime_error);

    // A page that fails while painting leaves the old file whole.
    EXPECT_THROW(
        write_page_pdf(blocked, "t", 0.6, [](double, double) -> PageOps { throw std::runtime_error("broken"); }, {}),
        std::runtime_error);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

// Two digits each for year, month and day, then hour and minute on the 24-hour clock.
TEST(QuoteNumber, FromTheClock) { EXPECT_EQ(quote_number(QDateTime(QDate(2025, 3, 7), QTime(14, 5))), "Q250307-1405"); }

}  // namespace
}  // namespace zorncad::shop

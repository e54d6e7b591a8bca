// The work-order page's positions from its list of drawing operations, and
// the written file checked with poppler.
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/numbers.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/shop/work_order_pdf.h"
#include "support/shapes.h"

namespace zorncad::shop {
namespace {

// The page is 2250 by 3000 device units. The expected figures work out at 300 units to the inch: a
// part width of 7.1 in comes to 2130 units and a height of 3.3 in to 990.
constexpr double W = 2250;
constexpr double H = 3000;

// The factor 1.0 leaves lengths as they are and the formatter gives four decimals, so a width of
// 20 is expected on the page as "20.0000".
LengthDisplay inches() {
    return {"in", 1.0, [](double v) { return base::format_fixed(v, 4); }};
}

using test_support::rect_size;

// There is no phone or deposit here, so the page has to cope with absent fields; the test below
// expects a dash for the phone. The two files have a slash path and a backslash path, and both
// must be cut down to the bare file name.
const geom::Record JOB = {{"customer", "Ada"},
                          {"job", "Gate"},
                          {"material", "Mild steel"},
                          {"status", "Cutting"},
                          {"due", "2025-03-11"},
                          {"notes", "Pickup Friday"},
                          {"files", {"/in/a.dxf", "C:\\in\\b.png"}}};
const geom::Record CO = {{"name", "Forge Works"}, {"phone", "555-0100"}, {"email", "shop@example.com"}};

// Matches the whole text and returns the first hit. A miss is recorded as a failure without ending
// the test, so callers must check for null. The pointer goes into `ops` and is good only while
// that list lives.
const PageOp* find_text(const PageOps& ops, const QString& text) {
    for (const PageOp& op : ops)
        if (op.kind == PageOp::Kind::Text && op.text == text) return &op;
    ADD_FAILURE() << "no text " << text.toStdString();
    return nullptr;
}

TEST(WorkOrderPage, BlocksSitWhereThePageLaysThemOut) {
    const PageOps ops = work_order_page_ops(JOB, CO, {rect_size(0, 0, 20, 5)}, inches(), QDate(2025, 3, 5), W, H);
    // The right column starts at half the width, 1125, and values sit 300 right of their labels.
    // Rows are 81 apart: 270, 351, then 513 and 594 further down. Checklist texts are indented by
    // 90, so 1125 + 90 gives 1215 in the right column.
    const std::vector<std::tuple<QString, double, double>> cells{
        {"Printed Mar 05, 2025    Status: Cutting", 0.45 * W, 126},
        {"Customer", 0, 270},
        {"Ada", 300, 270},
        {"Phone", 1125, 270},
        {"\u2014", 1425, 270},
        {"Job", 1125, 351},
        {"Material", 0, 513},
        {"Mild steel", 300, 513},
        {"Deposit", 1125, 594},
        {"Notes", 0, 1935},
        {"Pickup Friday\nCustomer files: a.dxf, b.png", 0, 2007},
        {"Shop checklist", 0, 2277},
        {"Material pulled", 90, 2367},
        {"Paid in full", 1215, 2727},
        {"Forge Works  \u2022  555-0100  \u2022  shop@example.com", 0, 2934},
    };
    for (const auto& [text, x, y] : cells) {
        const PageOp* op = find_text(ops, text);
        if (!op) continue;
        EXPECT_EQ(op->rect.x(), x) << text.toStdString();
        EXPECT_EQ(op->rect.y(), y) << text.toStdString();
    }
    // The notes box runs from 2007 to 2262, which ends it 15 units above the checklist heading at
    // 2277.
    EXPECT_EQ(find_text(ops, "Pickup Friday\nCustomer files: a.dxf, b.png")->rect.height(), 255);

    // A 20 x 5 in part is reduced to 7.1 x 1.775 in, centred 0.1 in above the frame's middle.
    const auto drawing =
        std::find_if(ops.begin(), ops.end(), [](const PageOp& op) { return op.kind == PageOp::Kind::Drawing; });
    // Fatal, because the iterator is dereferenced next.
    ASSERT_NE(drawing, ops.end());
    // The width decides here: 2130 / 20 = 106.5, while the height alone would allow 990 / 5 = 198.
    EXPECT_DOUBLE_EQ(drawing->world_to_device.m11(), 106.5);
    // The part's centre lands at half the page width. The frame starts at 720 and is 1140 high, so
    // its middle is 570 down, and 30 units less gives 540.
    EXPECT_EQ(drawing->world_to_device.map(QPointF(10, 2.5)), QPointF(1125, 720 + 540));
    // The cut length is the outline, 2 x (20 + 5) = 50, and one closed outline takes one pierce.
    const PageOp* part_line = find_text(ops, "Size 20.0000 x 5.0000 in    Cut length 50.0000 in    Pierces 1");
    if (part_line) {
        EXPECT_EQ(part_line->rect.y(), 720 + 1140 - 72);
    }

    // The checklist boxes are recognised by their width of 54 alone, so another rectangle of that
    // width on the page would upset the count.
    int boxes = 0;
    for (const PageOp& op : ops)
        if (op.kind == PageOp::Kind::Rect && op.rect.width() == 54) ++boxes;
    EXPECT_EQ(boxes, 10);
}

TEST(WorkOrderPage, NothingToPictureAndScalesOfThinAndSmallParts) {
    const PageOps empty =
        work_order_page_ops(geom::Record::object(), geom::Record::object(), {}, inches(), QDate(2025, 3, 5), W, H);
    EXPECT_TRUE(std::none_of(empty.begin(), empty.end(), [](const PageOp& op) {
        return op.kind == PageOp::Kind::Drawing || op.text.startsWith(QStringLiteral("Size"));
    }));
    // Called only for the failure a miss records. With empty records the label and the footer's
    // separators stay, with nothing filled in between them.
    find_text(empty, "Printed Mar 05, 2025    Status: ");
    find_text(empty, "  \u2022    \u2022  ");

    // Gives the horizontal scale of the first drawing, or 0 when there is none, which then fails
    // the comparison.
    const auto scale_of = [](const geom::EntityPtr& e) {
        const PageOps ops = work_order_page_ops(JOB, CO, {e}, inches(), QDate(2025, 3, 5), W, H);
        for (const PageOp& op : ops)
            if (op.kind == PageOp::Kind::Drawing) return op.world_to_device.m11();
        return 0.0;
    };
    // The height is the limit for a square: 3.3 x 300 = 990, where the width would allow 2130.
    EXPECT_DOUBLE_EQ(scale_of(rect_size(0, 0, 1, 1)), 990) << "a 1 in square fills the frame's 3.3 in";
    // The line has no height, so a scale taken from the height would divide by zero; only the
    // width can give one.
    EXPECT_DOUBLE_EQ(scale_of(std::make_shared<geom::Line>(geom::Pt{0, 0}, geom::Pt{4, 0})), 2130.0 / 4)
        << "a flat line is scaled by its width";
}

// The part line counts the pierces of the cut: a hole narrower than the
// kerf is not cut.
TEST(WorkOrderPage, ThePartLineCountsWhatTheKerfCuts) {
    // An outline, a 1.0 hole and a 0.04 hole. A kerf of 0.06 is wider than the small hole, which
    // leaves two pierces; a kerf of 0 keeps all three.
    const std::vector<geom::EntityPtr> plate{rect_size(0, 0, 4, 3), test_support::circle_diameter({1, 1.5}, 1.0),
                                             test_support::circle_diameter({3, 1.5}, 0.04)};
    for (const auto& [kerf, pierces] : {std::pair{0.06, "Pierces 2"}, std::pair{0.0, "Pierces 3"}}) {
        const PageOps ops = work_order_page_ops(JOB, CO, plate, inches(), QDate(2025, 3, 5), W, H, kerf);
        // The pierce text is copied under its own name because C++17 does not let a lambda capture
        // a structured binding directly.
        EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [pierces = pierces](const PageOp& op) {
            return op.text.startsWith(QStringLiteral("Size")) && op.text.endsWith(QString::fromLatin1(pierces));
        })) << kerf;
    }
}

TEST(WorkOrderPdf, PopplerReadsAndRendersIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Work Order - Gate.pdf");
    write_work_order_pdf(path, JOB, CO, {rect_size(0, 0, 20, 5)}, inches());
    QProcess info;
    info.start("pdfinfo", {path});
    // Also false when the tool cannot be started, so the test needs poppler's command-line
    // programs on the path.
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_EQ(info.exitCode(), 0);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression("Title:\\s+Work order Gate\\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+1\\n")));
    QProcess render;
    // With -singlefile the tool adds only ".png" to the given root and no page number, hence
    // page.png below. 20 dots per inch keeps the picture small.
    render.start("pdftoppm", {"-r", "20", "-png", "-singlefile", path, dir.filePath("page")});
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0);
    // A null image means the picture is absent or unreadable, which the exit code alone would not
    // show.
    EXPECT_FALSE(QImage(dir.filePath("page.png")).isNull());
}

}  // namespace
}  // namespace zorncad::shop

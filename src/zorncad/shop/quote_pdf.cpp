/*
 * Lays the quote out from top to bottom as a list of page operations and hands them to the PDF
 * writer. A vertical cursor y, in device pixels, runs through it: the letterhead returns where it
 * ended, the page function moves it on past each block, and the picture and table start from the
 * value they are given. Only the footer is placed from the bottom edge instead.
 */
#include "zorncad/shop/quote_pdf.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "zorncad/shop/company.h"
#include "zorncad/shop/money_text.h"
#include "zorncad/tolerances.h"

namespace zorncad::shop {
namespace {

constexpr const char* ACCENT = "#c85a10";
constexpr const char* INK = "#111111";
constexpr double QUOTE_MARGIN_IN = 0.6;

QString qs(const std::string& text) { return QString::fromStdString(text); }
QString or_dash(const std::string& text) { return text.empty() ? QStringLiteral("\u2014") : qs(text); }

// Letterhead and title block; gives the cursor below the company lines.
double head(PageOpsBuilder& page, const QuoteSheet& s, double W) {
    page.pen(ACCENT);
    page.font(90, true);
    page.text({0, 0, 0.6 * W, 120}, Qt::AlignLeft | Qt::AlignVCenter, qs(company_value(s.co, "name")));
    page.pen("#222222");
    page.font(39);
    double y = 135;
    for (const char* key : {"addr1", "addr2", "phone", "email"}) {
        const std::string value = company_value(s.co, key);
        // An empty line is skipped without moving the cursor, so the lines after it close up.
        if (value.empty()) continue;
        page.text({0, y, 0.6 * W, 54}, Qt::AlignLeft, qs(value));
        y += 54;
    }
    page.font(108, true);
    page.pen(INK);
    page.text({0.55 * W, 0, 0.45 * W, 135}, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("QUOTE"));
    page.font(39);
    page.text({0.55 * W, 150, 0.45 * W, 60}, Qt::AlignRight, QStringLiteral("Quote # ") + qs(s.number));
    page.text({0.55 * W, 210, 0.45 * W, 60}, Qt::AlignRight,
              QLocale(QLocale::English).toString(s.date, QStringLiteral("MMMM dd, yyyy")));
    return y;
}

// The framed picture of the part at the cursor.
void picture(PageOpsBuilder& page, const QuoteSheet& s, double W, double y) {
    page.pen("#cccccc", 2);
    page.rect({0, y, W, 780});
    // The frame is already drawn, so a quote without a part to show keeps an empty box and the
    // layout below does not shift.
    if (!s.extents || !s.has_entities) return;
    const geom::Box& e = *s.extents;
    const double bw = e.x1 - e.x0;
    const double bh = e.y1 - e.y0;
    // One scale for both directions keeps the part's proportions, with 60 pixels free at each side
    // and at most 630 in height. For W = 2220, a 10 by 5 part gets min(210, 126) = 126 and is
    // drawn 1260 by 630. The floors keep a part with no width or no height from dividing by zero.
    const double scale = std::min((W - 120) / std::max(bw, SIZE_FLOOR), 630 / std::max(bh, SIZE_FLOOR));
    const double ox = (W - bw * scale) / 2 - e.x0 * scale;
    // Design y runs up and page y runs down, hence the negative y scale below. This offset puts
    // the middle of the part at y + 360, so the tallest picture spans y + 45 to y + 675 and stays
    // above the size text at y + 714.
    const double oy = y + 360 + bh * scale / 2 + e.y0 * scale;
    page.drawing(QTransform(scale, 0, 0, -scale, ox, oy));
    page.font(33);
    page.pen("#555555");
    page.text({0, y + 714, W - 30, 60}, Qt::AlignRight, qs("Size " + s.fmt(bw) + " x " + s.fmt(bh) + " " + s.units));
}

// Table, total and notes from the cursor.
void body(PageOpsBuilder& page, const QuoteSheet& s, double W, double y) {
    page.font(42, true);
    page.pen(INK);
    page.text({0, y, 0.7 * W, 66}, Qt::AlignLeft, QStringLiteral("Description"));
    page.text({0.7 * W, y, 0.3 * W, 66}, Qt::AlignRight, QStringLiteral("Amount"));
    y += 78;
    page.pen("#999999", 2);
    page.line(0, std::trunc(y), W, std::trunc(y));
    y += 24;
    page.font(42);
    page.pen(INK);
    for (const LineItem& item : s.lines) {
        page.text({0, y, 0.75 * W, 72}, Qt::AlignLeft, qs(item.first));
        page.text({0.7 * W, y, 0.3 * W, 72}, Qt::AlignRight, qs(item.second));
        y += 78;
    }
    page.pen(ACCENT, 4);
    page.line(std::trunc(0.55 * W), std::trunc(y + 15), std::trunc(W), std::trunc(y + 15));
    y += 36;
    page.font(60, true);
    page.pen(INK);
    page.text({0.4 * W, y, 0.3 * W, 90}, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("TOTAL  "));
    page.text({0.7 * W, y, 0.3 * W, 90}, Qt::AlignRight | Qt::AlignVCenter, qs(money_text(s.total)));
    y += 165;
    // Notes of nothing but white space count as none, so no heading is printed over an empty
    // block.
    if (qs(s.notes).trimmed().isEmpty()) return;
    page.font(39, true);
    page.text({0, y, W, 60}, Qt::AlignLeft, QStringLiteral("Notes"));
    y += 66;
    page.font(39);
    page.text({0, y, W, 360}, Qt::AlignLeft | Qt::TextWordWrap, qs(s.notes));
}

}  // namespace

PageOps quote_page_ops(const QuoteSheet& s, double W, double H) {
    PageOpsBuilder page;
    double y = head(page, s, W);
    // The date on the right ends at 270, so the rule must stay below that even when few company
    // lines are filled. Two lines end at 243, which is raised to 300 and puts the rule at 345;
    // four end at 351 and put it at 396.
    y = std::max(y, 300.0) + 45;
    page.pen(ACCENT, 4);
    page.line(0, std::trunc(y), W, std::trunc(y));
    y += 60;
    page.pen(INK);
    page.font(42, true);
    page.text({0, y, W / 2, 66}, Qt::AlignLeft, QStringLiteral("Prepared for"));
    page.text({W / 2, y, W / 2, 66}, Qt::AlignLeft, QStringLiteral("Job"));
    y += 66;
    page.font(42);
    page.text({0, y, W / 2, 66}, Qt::AlignLeft, or_dash(s.customer));
    page.text({W / 2, y, W / 2, 66}, Qt::AlignLeft, or_dash(s.job));
    y += 120;
    picture(page, s, W, y);
    // The frame is 780 high, which leaves 90 before the table.
    y += 870;
    body(page, s, W, y);
    page.font(33);
    page.pen("#777777");
    const QString bullet = QStringLiteral("  \u2022  ");
    page.text({0, H - 75, W, 60}, Qt::AlignCenter,
              QStringLiteral("Thank you for your business \u2014 ") + qs(company_value(s.co, "name")) + bullet +
                  qs(company_value(s.co, "phone")) + bullet + qs(company_value(s.co, "email")));
    return page.take();
}

void write_quote_pdf(const QString& path, const QuoteSheet& sheet, const std::vector<geom::EntityPtr>& ents) {
    write_page_pdf(
        path, QStringLiteral("Quote ") + qs(sheet.number), QUOTE_MARGIN_IN,
        [&](double W, double H) { return quote_page_ops(sheet, W, H); }, ents);
}

// The quoted Q is copied as it stands. Minutes are the finest part, so two moments within the same
// minute give the same number.
QString quote_number(const QDateTime& when) { return when.toString(QStringLiteral("'Q'yyMMdd-HHmm")); }

}  // namespace zorncad::shop

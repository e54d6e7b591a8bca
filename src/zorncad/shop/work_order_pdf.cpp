#include "zorncad/shop/work_order_pdf.h"

#include <QLocale>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "zorncad/annotate/underlay.h"
#include "zorncad/generators/parts/part_info.h"
#include "zorncad/shop/company.h"
#include "zorncad/shop/job_record.h"
#include "zorncad/tolerances.h"

namespace zorncad::shop {
namespace {

constexpr double DPI = 300;
constexpr double MARGIN_IN = 0.5;
constexpr const char* ACCENT = "#c85a10";
constexpr const char* INK = "#111111";
constexpr double FRAME_IN = 3.8;

double in(double inches) { return inches * DPI; }
QString qs(const std::string& text) { return QString::fromStdString(text); }

const std::array<std::pair<const char*, const char*>, 10> FIELD_ROWS{{
    {"Customer", "customer"},
    {"Phone", "phone"},
    {"Email", "email"},
    {"Job", "job"},
    {"Due", "due"},
    {"Quantity", "qty"},
    {"Material", nullptr},
    {"Finish", "finish"},
    {"Price", "price"},
    {"Deposit", "deposit"},
}};

const std::array<const char*, 10> CHECKLIST{"Material pulled",
                                            "Test cut / sim checked",
                                            "Cut",
                                            "Deburr / sand",
                                            "Weld / assemble",
                                            "Coat / paint",
                                            "QC \u2014 size & holes checked",
                                            "Customer called",
                                            "Picked up / delivered",
                                            "Paid in full"};

void header(PageOpsBuilder& page, const geom::Record& d, const geom::Record& co, const QDate& today, double W) {
    page.pen(ACCENT);
    page.font(78, true);
    page.text({0, 0, 0.6 * W, in(0.35)}, Qt::AlignLeft | Qt::AlignVCenter, qs(company_value(co, "name")));
    page.pen(INK);
    page.font(102, true);
    page.text({0.45 * W, 0, 0.55 * W, in(0.4)}, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("WORK ORDER"));
    page.font(39);
    page.text({0.45 * W, in(0.42), 0.55 * W, in(0.2)}, Qt::AlignRight,
              QStringLiteral("Printed ") + QLocale(QLocale::English).toString(today, QStringLiteral("MMM dd, yyyy")) +
                  QStringLiteral("    Status: ") + job_text(d, "status"));
    page.pen(ACCENT, 4);
    page.line(0, std::trunc(in(0.75)), std::trunc(W), std::trunc(in(0.75)));
}

void fields(PageOpsBuilder& page, const geom::Record& d, double W, double y) {
    const double col_w = W / 2;
    page.pen(INK);
    for (std::size_t i = 0; i < FIELD_ROWS.size(); ++i) {
        const auto& [label, key] = FIELD_ROWS[i];
        const double x = double(i % 2) * col_w;
        const double top = y + double(i / 2) * in(0.27);
        const QString value =
            key ? job_text(d, key) : (job_text(d, "material") + QLatin1Char(' ') + job_text(d, "thickness")).trimmed();
        page.font(39, true);
        page.text({x, top, in(1.0), in(0.25)}, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(label));
        page.font(42);
        page.text({x + in(1.0), top, col_w - in(1.1), in(0.25)}, Qt::AlignLeft | Qt::AlignVCenter,
                  value.isEmpty() ? QStringLiteral("\u2014") : value);
    }
}

// The part line's lengths, as the drawing cuts the parts (an outline of
// loose lines among them): nothing when they cannot be measured.
std::optional<generators::parts::PartInfo> part_measure(const std::vector<geom::EntityPtr>& pictured, double kerf) {
    try {
        return generators::parts::part_info(pictured, kerf);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void picture(PageOpsBuilder& page, const std::vector<geom::EntityPtr>& pictured, const LengthDisplay& display,
             double kerf, double W, double y) {
    page.pen("#bbbbbb", 2);
    page.rect({0, y, W, in(FRAME_IN)});
    if (pictured.empty()) return;
    geom::Box ext = pictured.front()->bbox();
    for (const geom::EntityPtr& e : pictured) {
        const geom::Box b = e->bbox();
        ext = {std::min(ext.x0, b.x0), std::min(ext.y0, b.y0), std::max(ext.x1, b.x1), std::max(ext.y1, b.y1)};
    }
    const double ew = ext.x1 - ext.x0;
    const double eh = ext.y1 - ext.y0;
    const double s = std::min((W - in(0.4)) / std::max(ew, SIZE_FLOOR), (in(FRAME_IN)-in(0.5)) / std::max(eh, SIZE_FLOOR));
    const double ox = (W - ew * s) / 2 - ext.x0 * s;
    const double oy = y + (in(FRAME_IN)-in(0.2)) / 2 + eh * s / 2 + ext.y0 * s;
    page.drawing(QTransform(s, 0, 0, -s, ox, oy));
    const std::string& u = display.units;
    std::string line = "Size " + display.fmt(ew) + " x " + display.fmt(eh) + " " + u;
    if (const std::optional<generators::parts::PartInfo> info = part_measure(pictured, kerf))
        line += "    Cut length " + display.fmt(info->cut_length) + " " + u + "    Pierces " +
                std::to_string(info->pierces);
    page.font(36);
    page.pen("#444444");
    page.text({in(0.1), y + in(FRAME_IN)-in(0.24), W - in(0.2), in(0.2)}, Qt::AlignRight, qs(line));
}

void notes(PageOpsBuilder& page, const geom::Record& d, double W, double y) {
    page.font(42, true);
    page.pen(INK);
    page.text({0, y, W, in(0.22)}, Qt::AlignLeft, QStringLiteral("Notes"));
    QString text = job_text(d, "notes");
    const QStringList files = job_files(d);
    if (!files.isEmpty()) {
        QStringList names;
        for (const QString& path : files) names << file_name_of(path);
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += QStringLiteral("Customer files: ") + names.join(QStringLiteral(", "));
    }
    page.font(39);
    page.text({0, y + in(0.24), W, in(0.85)}, Qt::AlignLeft | Qt::TextWordWrap, text);
}

void checklist(PageOpsBuilder& page, double W, double y) {
    const double col_w = W / 2;
    page.font(42, true);
    page.text({0, y, W, in(0.22)}, Qt::AlignLeft, QStringLiteral("Shop checklist"));
    y += in(0.3);
    page.font(42);
    for (std::size_t j = 0; j < CHECKLIST.size(); ++j) {
        const double cx = double(j % 2) * col_w;
        const double cy = y + double(j / 2) * in(0.3);
        page.pen("#333333", 3);
        page.rect({cx, cy + in(0.03), in(0.18), in(0.18)});
        page.text({cx + in(0.3), cy, col_w - in(1.6), in(0.25)}, Qt::AlignLeft | Qt::AlignVCenter,
                  QString::fromUtf8(CHECKLIST[j]));
        page.line(std::trunc(cx + col_w - in(1.2)), std::trunc(cy + in(0.22)), std::trunc(cx + col_w - in(0.15)),
                  std::trunc(cy + in(0.22)));
    }
}

}  // namespace

std::vector<geom::EntityPtr> work_order_entities(const std::vector<geom::EntityPtr>& ents) {
    std::vector<geom::EntityPtr> pictured;
    for (const geom::EntityPtr& e : ents)
        if (!dynamic_cast<const annotate::Underlay*>(e.get())) pictured.push_back(e);
    return pictured;
}

PageOps work_order_page_ops(const geom::Record& d, const geom::Record& co, const std::vector<geom::EntityPtr>& pictured,
                            const LengthDisplay& display, const QDate& today, double W, double H, double kerf) {
    PageOpsBuilder page;
    header(page, d, co, today, W);
    double y = in(0.75) + in(0.15);
    fields(page, d, W, y);
    y += 5 * in(0.27) + in(0.15);
    picture(page, pictured, display, kerf, W, y);
    y += in(FRAME_IN) + in(0.25);
    notes(page, d, W, y);
    y += in(0.24) + in(0.9);
    checklist(page, W, y);
    page.font(30);
    page.pen("#777777");
    const QString bullet = QStringLiteral("  \u2022  ");
    page.text({0, H - in(0.22), W, in(0.2)}, Qt::AlignCenter,
              qs(company_value(co, "name")) + bullet + qs(company_value(co, "phone")) + bullet +
                  qs(company_value(co, "email")));
    return page.take();
}

void write_work_order_pdf(const QString& path, const geom::Record& d, const geom::Record& co,
                          const std::vector<geom::EntityPtr>& ents, const LengthDisplay& display, double kerf) {
    const std::vector<geom::EntityPtr> pictured = work_order_entities(ents);
    const QDate today = QDate::currentDate();
    write_page_pdf(
        path, QStringLiteral("Work order ") + job_text(d, "job"), MARGIN_IN,
        [&](double W, double H) { return work_order_page_ops(d, co, pictured, display, today, W, H, kerf); }, pictured);
}

}  // namespace zorncad::shop

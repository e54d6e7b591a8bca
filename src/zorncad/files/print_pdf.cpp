#include "zorncad/files/print_pdf.h"

#include <QDate>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/errors.h"
#include "base/numbers.h"
#include "base/pt.h"
#include "geom/entities/entity.h"
#include "zorncad/files/save_file.h"
#include "zorncad/tolerances.h"

namespace zorncad::files {
namespace {

constexpr int PDF_DPI = 600;
constexpr double MARGIN_IN = 0.4;
constexpr double OVERLAP_IN = 0.5;
constexpr double LABEL_STRIP_IN = 0.3;
// How far past its box an entity's drawing may reach: a dimension's label, a stroke.
constexpr double LABEL_REACH_IN = 1.0;
const QString PROGRAM_NAME = QStringLiteral("Halvane Mendrel");

QPageSize::PageSizeId page_size_id(const std::string& page) {
    if (page == "Legal") return QPageSize::Legal;
    if (page == "Tabloid") return QPageSize::Tabloid;
    if (page == "A4") return QPageSize::A4;
    if (page == "A3") return QPageSize::A3;
    return QPageSize::Letter;
}

QPageLayout page_layout(const std::string& page, bool landscape) {
    return QPageLayout(QPageSize(page_size_id(page)), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(MARGIN_IN, MARGIN_IN, MARGIN_IN, MARGIN_IN), QPageLayout::Inch);
}

QFont arial(int pixel_size, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

std::runtime_error write_error(const QString& path, const QString& reason) {
    return std::runtime_error(QStringLiteral("Cannot write the PDF '%1': %2.").arg(path, reason).toStdString());
}

// A PDF writer whose open page can be dropped unwritten: a cancelled print
// then ends at once instead of compressing and writing a page nobody reads.
class DroppablePdfWriter : public QPdfWriter {
public:
    using QPdfWriter::QPdfWriter;

    // Ends `painter` without its engine writing the page or the file's end.
    void drop(QPainter& painter) {
        // An inactive engine is left alone by the painter's end.
        painter.paintEngine()->setActive(false);
        painter.end();
        painters = 0;  // what the painter's end leaves counted
    }
};

// The PDF's file: while `throwing`, a write once the job is cancelled throws
// base::Cancelled, so that the writer stops compressing a page mid-way (it
// goes on through writes that fail) and the page is dropped. Only where
// that throw is caught: elsewhere (a painter's destructor) it would end
// the program.
class PdfTarget : public SaveTarget {
public:
    using SaveTarget::SaveTarget;
    bool throwing = false;

protected:
    qint64 writeData(const char* data, qint64 len) override {
        if (throwing && stop() != nullptr) stop()->check();
        return SaveTarget::writeData(data, len);
    }
};

// What every page is painted from.
struct Sheet {
    QPainter& qp;
    QPdfWriter& writer;
    const std::vector<geom::EntityPtr>& ents;
    base::Box ext;
    double dpi;
    double pw;  // printable area, device units
    double ph;
};

struct Decor {
    const std::string& title;
    const LengthFormat& fmt;
    const SideColors* colors;
    const geom::SideMap* sides;
    const std::string& units;
};

QString scale_label(double r) {
    if (std::abs(r - 1.0) < 0.001) return QStringLiteral("1:1");
    return QString::fromStdString(base::format_fixed(r, 3)) + QStringLiteral(":1");
}

int paint_fit(const Sheet& sh, const Decor& d, base::Progress* progress) {
    const double bw = sh.ext.x1 - sh.ext.x0;
    const double bh = sh.ext.y1 - sh.ext.y0;
    const double tb = 0.55 * sh.dpi;
    const double s = 0.95 * std::min(sh.pw / std::max(bw, SIZE_FLOOR), (sh.ph - tb) / std::max(bh, SIZE_FLOOR));
    const double ox = (sh.pw - bw * s) / 2 - sh.ext.x0 * s;
    const double oy = (sh.ph - tb - bh * s) / 2 + sh.ext.y1 * s;
    draw_drawing(sh.qp, sh.ents, QTransform(s, 0, 0, -s, ox, oy), std::max(1.0, sh.dpi / 200), d.fmt, d.colors,
                 d.sides, progress);

    QPainter& qp = sh.qp;
    qp.setPen(QPen(QColor(QStringLiteral("#000000")), sh.dpi / 150));
    qp.setBrush(Qt::NoBrush);
    qp.drawRect(QRectF(0, sh.ph - tb, sh.pw, tb));
    qp.setFont(arial(static_cast<int>(0.16 * sh.dpi), true));
    qp.drawText(QRectF(0.1 * sh.dpi, sh.ph - tb, 0.5 * sh.pw, tb), Qt::AlignVCenter | Qt::AlignLeft,
                d.title.empty() ? QStringLiteral("Drawing") : QString::fromStdString(d.title));

    const double k = d.units == "mm" ? 25.4 : 1.0;
    const QString info =
        QStringLiteral("Size ") + QString::fromStdString(base::format_fixed(bw * k, 3)) + QStringLiteral(" x ") +
        QString::fromStdString(base::format_fixed(bh * k, 3)) + QStringLiteral(" ") + QString::fromStdString(d.units) +
        QStringLiteral("    Scale ") + scale_label(s / sh.dpi) + QStringLiteral("    ") +
        QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("    ") + PROGRAM_NAME;
    qp.setFont(arial(static_cast<int>(0.12 * sh.dpi)));
    qp.drawText(QRectF(0.45 * sh.pw, sh.ph - tb, 0.55 * sh.pw - 0.1 * sh.dpi, tb), Qt::AlignVCenter | Qt::AlignRight,
                info);
    return 1;
}

void paint_tile_marks(QPainter& qp, const Sheet& sh, const QString& label) {
    qp.setPen(QPen(QColor(QStringLiteral("#888888")), 1));
    qp.setBrush(Qt::NoBrush);
    qp.setFont(arial(static_cast<int>(0.14 * sh.dpi)));
    qp.drawText(QPointF(0, 0.18 * sh.dpi), label);
    const double x = sh.pw - OVERLAP_IN * sh.dpi / 2;
    for (const double y : {0.3 * sh.ph, 0.7 * sh.ph}) {
        qp.drawLine(QPointF(x - 20, y), QPointF(x + 20, y));
        qp.drawLine(QPointF(x, y - 20), QPointF(x, y + 20));
    }
    const QRectF square(sh.pw - 1.1 * sh.dpi, sh.ph - 1.1 * sh.dpi, sh.dpi, sh.dpi);
    qp.drawRect(square);
    qp.drawText(square, Qt::AlignCenter, QStringLiteral("1 in"));
}

// The entities each sheet of the grid shows, row by row: an entity goes to every
// sheet whose page, margins and a label's reach included, its box meets.
std::vector<std::vector<geom::EntityPtr>> ents_by_sheet(const Sheet& sh, const TileGrid& grid) {
    const double reach = MARGIN_IN + LABEL_REACH_IN;
    const double page_w = sh.pw / sh.dpi;
    const double page_h = sh.ph / sh.dpi;
    std::vector<std::vector<geom::EntityPtr>> sheets(static_cast<std::size_t>(grid.sheets()));
    const auto clamp = [](double v, int last) { return std::clamp(static_cast<int>(v), 0, last); };
    for (const geom::EntityPtr& e : sh.ents) {
        const base::Box b = e->bbox();
        if (b.empty()) continue;  // nothing to draw
        // Sheet (r, c) shows x from x0 + c step_x and y down from y1 - r step_y + the label strip.
        const int c0 = clamp(std::ceil((b.x0 - sh.ext.x0 - page_w - reach) / grid.step_x), grid.nx - 1);
        const int c1 = clamp(std::floor((b.x1 - sh.ext.x0 + reach) / grid.step_x), grid.nx - 1);
        const int r0 = clamp(std::ceil((sh.ext.y1 + LABEL_STRIP_IN - page_h - reach - b.y1) / grid.step_y), grid.ny - 1);
        const int r1 = clamp(std::floor((sh.ext.y1 + LABEL_STRIP_IN + reach - b.y0) / grid.step_y), grid.ny - 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) sheets[static_cast<std::size_t>(r * grid.nx + c)].push_back(e);
    }
    return sheets;
}

int paint_tiles(const Sheet& sh, const Decor& d, const TileGrid& grid, base::Progress* progress) {
    int pages = 0;
    const QString title = QString::fromStdString(d.title);
    const QString overlap = QString::fromStdString(base::format_g(OVERLAP_IN));
    const std::vector<std::vector<geom::EntityPtr>> shown = ents_by_sheet(sh, grid);
    for (int r = 0; r < grid.ny; ++r) {
        for (int c = 0; c < grid.nx; ++c) {
            if (progress != nullptr) progress->step(static_cast<std::uint64_t>(pages), grid.sheets());
            if (pages > 0 && !sh.writer.newPage()) throw std::runtime_error("Cannot start a new PDF page.");
            ++pages;
            const double sx = sh.ext.x0 + c * grid.step_x;
            const double sy = sh.ext.y1 - r * grid.step_y;
            const QTransform world_to_dev(sh.dpi, 0, 0, -sh.dpi, -sx * sh.dpi, sy * sh.dpi + LABEL_STRIP_IN * sh.dpi);
            // The sheet's window only: what lies above it belongs to the sheet
            // before, and would run through the label.
            sh.qp.setClipRect(QRectF(0, LABEL_STRIP_IN * sh.dpi, sh.pw, sh.ph - LABEL_STRIP_IN * sh.dpi));
            draw_drawing(sh.qp, shown[static_cast<std::size_t>(r * grid.nx + c)], world_to_dev,
                         std::max(1.0, sh.dpi / 150), d.fmt, d.colors, d.sides);
            sh.qp.setClipping(false);
            const QString label =
                title + QStringLiteral("   page %1-%2 of %3x%4").arg(r + 1).arg(c + 1).arg(grid.ny).arg(grid.nx) +
                QStringLiteral("   1:1 scale \u2014 overlap pages by ") + overlap +
                QStringLiteral(" in, match the + marks");
            paint_tile_marks(sh.qp, sh, label);
        }
    }
    return pages;
}

}  // namespace

TileGrid tile_grid(double bw, double bh, double pw_in, double ph_in) {
    TileGrid grid;
    grid.step_x = pw_in - OVERLAP_IN;
    grid.step_y = ph_in - OVERLAP_IN - LABEL_STRIP_IN;
    if (bw > OVERLAP_IN) grid.nx = std::max(1, static_cast<int>(std::ceil((bw - OVERLAP_IN) / grid.step_x)));
    if (bh > OVERLAP_IN) grid.ny = std::max(1, static_cast<int>(std::ceil((bh - OVERLAP_IN) / grid.step_y)));
    return grid;
}

QSizeF printable_area_in(const std::string& page, bool landscape) {
    // As the PDF writer reports it: Qt rounds the margins to whole points.
    return QSizeF(page_layout(page, landscape).paintRectPixels(PDF_DPI).size()) / PDF_DPI;
}

int export_pdf(const QString& path, const std::vector<geom::EntityPtr>& ents, const std::string& mode,
               const std::string& page, bool landscape, const std::string& title, const LengthFormat& fmt,
               const SideColors* colors, const geom::SideMap* sides, const std::string& units,
               const std::function<bool(int sheets)>& allow_sheets, base::Progress* progress) {
    const base::Box ext = geom::entities_bbox(ents);
    // Entities without geometry widen nothing; with nothing else there is no page.
    if (ents.empty() || ext.empty()) throw base::ValueError("Nothing to print");

    const bool tile = mode == "tile";
    TileGrid grid;
    if (tile) {
        const QSizeF area = printable_area_in(page, landscape);
        grid = tile_grid(ext.x1 - ext.x0, ext.y1 - ext.y0, area.width(), area.height());
        if (grid.sheets() > MAX_SHEETS_UNASKED && !(allow_sheets && allow_sheets(grid.sheets()))) return 0;
    }

    PdfTarget file(path, progress);
    if (!file.open(QIODevice::WriteOnly)) throw write_error(path, file.errorString());
    int pages = 0;
    {
        DroppablePdfWriter writer(&file);
        writer.setResolution(PDF_DPI);
        writer.setPageLayout(page_layout(page, landscape));
        writer.setTitle(title.empty() ? PROGRAM_NAME + QStringLiteral(" drawing") : QString::fromStdString(title));
        writer.setCreator(PROGRAM_NAME);
        QPainter qp;  // ended when it goes out of scope, errors included
        if (!qp.begin(&writer)) throw write_error(path, QStringLiteral("the PDF writer did not start"));
        const Sheet sheet{
            qp, writer, ents, ext, double(writer.resolution()), double(writer.width()), double(writer.height())};
        const Decor decor{title, fmt, colors, sides, units};
        bool ended = false;
        file.throwing = true;
        try {
            pages = tile ? paint_tiles(sheet, decor, grid, progress) : paint_fit(sheet, decor, progress);
            ended = qp.end();
        } catch (const base::Cancelled&) {
            file.throwing = false;
            writer.drop(qp);
            throw;
        } catch (...) {
            file.throwing = false;
            throw;
        }
        file.throwing = false;
        if (!ended) throw write_error(path, file.discard(QStringLiteral("the PDF could not be completed")));
    }
    if (!file.commit_durably(progress)) throw write_error(path, file.failure());
    return pages;
}

}  // namespace zorncad::files

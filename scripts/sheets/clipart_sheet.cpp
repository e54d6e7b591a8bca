// Draws every clipart motif and a few finished signs onto one PNG for a person
// to look at: clipart_sheet OUT.png (scripts/contact-sheet builds and runs it).
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geos/geos.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/common/clipart/clipart_table.h"
#include "zorncad/generators/signs/address_signs.h"
#include "zorncad/generators/signs/backer.h"
#include "zorncad/generators/signs/complete_sign.h"
#include "zorncad/generators/signs/trophy.h"
#include "zorncad/text/text_build.h"

namespace zorncad::generators {
namespace {

constexpr int COLUMNS = 6;
constexpr int CELL = 220;
constexpr int LABEL = 24;

// The region keeps its own units with y upwards; write_sheet scales each one to its cell, so sizes
// cannot be compared between pictures.
struct Picture {
    QString label;
    geos::Geometry region;
};

// Turns the polygons of a region into one painter path, with y negated because the painter's y
// runs downwards. Under the odd-even rule a hole stays open whichever way its ring runs. The local
// geometry is declared before the reference obtained with it, so it outlives every use of that
// reference.
QPainterPath path_of(const geos::GeomRef& g) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    geos::Geometry owned;
    const geos::GeomRef polys = geom::polygons_of(g, owned);
    const auto add_ring = [&path](const std::vector<base::Pt>& ring) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const QPointF p(ring[i].x, -ring[i].y);
            i == 0 ? path.moveTo(p) : path.lineTo(p);
        }
        path.closeSubpath();
    };
    for (int k = 0; k < polys.num_parts(); ++k) {
        const geos::GeomRef p = polys.part(k);
        add_ring(p.exterior().coords());
        for (int h = 0; h < p.num_holes(); ++h) add_ring(p.hole(h).coords());
    }
    return path;
}

// Entities that give no region become an empty geometry, so the picture keeps its place and label
// on the sheet with nothing drawn above them.
geos::Geometry filled(const std::vector<geom::EntityPtr>& ents) {
    std::optional<geom::Region> r = geom::region_of(ents);
    return r ? std::move(*r) : geos::empty_multipolygon();
}

// Joins two lists of one concrete entity type into a list of base pointers, a before b. The
// pointers are copied, so the entities are shared with the source lists.
template <class E>
std::vector<geom::EntityPtr> both(const std::vector<std::shared_ptr<E>>& a, const std::vector<std::shared_ptr<E>>& b) {
    std::vector<geom::EntityPtr> out(a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

std::vector<Picture> signs() {
    std::vector<Picture> out;
    signs::SignSpec sign;
    sign.kind = "Arch top";
    sign.lines = {{"SMITH", 2}, {"EST. 2026", 1}};
    sign.family = "Liberation Sans";
    sign.hole_mode = "2 top corners";
    sign.hole_d = 0.25;
    sign.border_w = 0.25;
    sign.border_inset = 0.5;
    out.push_back({"sign, letters cut", filled(signs::make_sign(sign))});
    // Each kind string serves twice, as the setting of the sign and as its label on the sheet.
    for (const char* kind : {"Address plaque", "Mailbox topper", "Yard stake sign", "Numbers on a bar"}) {
        signs::AddressSpec a;
        a.kind = kind;
        a.number = "1234";
        a.street = "Maple Ln";
        a.family = "Liberation Sans";
        out.push_back({kind, filled(signs::make_address_sign(a))});
    }
    signs::TrophySpec t;
    t.place_text = "GRAND CHAMPION";
    t.event = "COUNTY FAIR";
    t.category = "BRISKET";
    t.year = "2026";
    t.icon = "Pig";
    t.family = "Liberation Sans";
    const signs::Trophy trophy = signs::make_trophy(t);
    // Plate and base go into one region, so they are scaled together and keep their relative size
    // and position.
    out.push_back({"trophy and base", filled(both(trophy.plate, trophy.base))});
    const auto art = common::clipart::clipart_entities("Paw print", 6);
    const signs::Backer backer =
        signs::make_backer({art.begin(), art.end()}, 0.5, "round", 0.25, 0.375, 2.0, 0.1, std::nullopt);
    std::vector<geom::EntityPtr> layered = backer.backer;
    out.push_back({"backer under paw", filled(layered)});
    return out;
}

// Writes the sheet to target; false when the file cannot be written.
bool write_sheet(const QString& target) {
    // Comes before signs() is called, since the signs carry lettering.
    text::install_text_builder();
    std::vector<Picture> pictures;
    for (const common::clipart::ClipartEntry& entry : common::clipart::CLIPART)
        pictures.push_back(
            {QString::fromUtf8(entry.name.data(), entry.name.size()), common::clipart::clipart_region(entry.name, 80)});
    for (Picture& p : signs()) pictures.push_back(std::move(p));

    // Rounds up so that a part-filled last row gets its space: 13 pictures give (13 + 5) / 6 = 3
    // rows.
    const int rows = static_cast<int>((pictures.size() + COLUMNS - 1) / COLUMNS);
    QImage image(COLUMNS * CELL, rows * (CELL + LABEL), QImage::Format_ARGB32);
    image.fill(QColor("#16191f"));
    QPainter sheet(&image);
    sheet.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    sheet.setFont(font);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // The divisions are done on integers before the conversion to double, which keeps cells on
        // whole rows. Picture 8 is in column 2 of row 1, so its corner is at x = 440, y = 244.
        const QRectF cell(double(i % COLUMNS) * CELL, double(i / COLUMNS) * (CELL + LABEL), CELL, CELL + LABEL);
        const QPainterPath path = path_of(pictures[i].region);
        const QRectF box = path.boundingRect();
        // Fits the longer side into 200 pixels, which leaves at least 10 free on each side. A box
        // 4 by 2 gets s = 50 and is drawn 200 by 100. The small floor keeps an empty path from
        // dividing by zero.
        const double s = (CELL - 20) / std::max({box.width(), box.height(), 1e-6});
        sheet.save();
        // The painter applies these to a point in reverse order: the box centre moves to the
        // origin, is scaled, then lands in the middle of the picture area. Vertically that is CELL
        // / 2 below the top, not the cell's centre, which would count the label strip too.
        sheet.translate(cell.center().x(), cell.top() + CELL / 2.0);
        sheet.scale(s, s);
        sheet.translate(-box.center());
        sheet.fillPath(path, QColor("#d8dee9"));
        // Back to sheet pixels, or the label would be scaled and shifted along with the picture.
        sheet.restore();
        sheet.setPen(QColor("#9aa3b2"));
        sheet.drawText(QRectF(cell.left(), cell.top() + CELL, CELL, LABEL), Qt::AlignCenter, pictures[i].label);
    }
    // The painter is still in scope here, so it is ended by hand to finish the drawing before the
    // image is saved.
    sheet.end();
    QSaveFile file(target);
    // QSaveFile writes to a temporary file and replaces the target only on commit. If encoding
    // fails, commit is skipped and a sheet already at the target stays as it was.
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

}  // namespace
}  // namespace zorncad::generators

int main(int argc, char** argv) {
    // Comes before the argument count is checked because Qt takes the options it knows, such as
    // -platform, out of argc and argv.
    QGuiApplication app(argc, argv);  // fonts for the labels
    if (argc != 2) {
        std::fputs("usage: clipart_sheet OUT.png\n", stderr);
        return 2;
    }
    try {
        // Success returns 0 from here; a failed write and an exception both print a message and
        // fall through to 1, while wrong usage has its own code, 2.
        if (zorncad::generators::write_sheet(QString::fromLocal8Bit(argv[1]))) return 0;
        std::fprintf(stderr, "clipart_sheet: cannot write %s\n", argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "clipart_sheet: %s\n", e.what());
    }
    return 1;
}

#include "zorncad/generators/fabrication/ui/bracket_dialog.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/common/ui/form_tables.h"
#include "zorncad/generators/fabrication/bolt_holes.h"
#include "zorncad/generators/fabrication/bracket.h"

namespace zorncad::generators::fabrication::ui {

namespace {

using namespace dialogs;

// Room between the copies of a part, inches.
constexpr double COPY_SPACING = 0.5;

FormSpec bracket_form() {
    const QStringList kinds = common::ui::texts_of(BRACKETS);
    const QStringList bolts = common::ui::texts_of(BOLTS);
    const QStringList fits = common::ui::texts_of(HOLE_FITS);
    return {QStringLiteral("Brackets & Base Plates"),
            QStringLiteral("brk"),
            QStringLiteral("Insert part"),
            {
                choice_field(QStringLiteral("kind"), QStringLiteral("Part"), kinds.front(), kinds),
                len_field(QStringLiteral("W"), QStringLiteral("Width / length"), 8.0, 0.5, 96),
                len_field(QStringLiteral("H"), QStringLiteral("Height / width"), 8.0, 0.5, 96),
                len_field(QStringLiteral("t"), QStringLiteral("Plate thickness"), 0.375, 0.03, 3),
                choice_field(QStringLiteral("bolt"), QStringLiteral("Bolt size"), bolts[4], bolts),
                choice_field(QStringLiteral("fit"), QStringLiteral("Hole fit"), fits[1], fits),
                len_field(QStringLiteral("edge"), QStringLiteral("Edge distance (0 = minimum for the bolt)"), 0.0, 0,
                          12),
                int_field(QStringLiteral("holes"), QStringLiteral("Number of holes"), 4, 0, 40),
                int_field(QStringLiteral("rows"), QStringLiteral("Hole rows"), 2, 1, 20),
                int_field(QStringLiteral("cols"), QStringLiteral("Hole columns"), 2, 1, 20),
                len_field(QStringLiteral("slot"), QStringLiteral("Slot length (adjust)"), 1.0, 0.25, 12),
                len_field(QStringLiteral("radius"), QStringLiteral("Corner radius"), 0.25, 0, 6),
                len_field(QStringLiteral("clip"), QStringLiteral("Inside-corner clip (weld clearance)"), 0.5, 0, 4),
                len_field(QStringLiteral("column"), QStringLiteral("Column / tube outline (MARK, 0 = none)"), 0.0, 0,
                          48),
                int_field(QStringLiteral("qty"), QStringLiteral("Quantity"), 1, 1, 200),
            }};
}

std::set<QString> keys_of(std::initializer_list<const char*> names) {
    std::set<QString> keys;
    for (const char* name : names) keys.insert(QString::fromLatin1(name));
    return keys;
}

// `qty` copies of `part`, whose bounding box is `box`, row by row: copy 0
// where the part stands, further copies to the right and further rows
// downwards, COPY_SPACING apart. Copies past the first get new ids.
std::vector<geom::EntityPtr> grid_copies(const std::vector<geom::EntityPtr>& part, const geom::Box& box, int qty) {
    const double cell_w = box.x1 - box.x0 + COPY_SPACING;
    const double cell_h = box.y1 - box.y0 + COPY_SPACING;
    const int per_row = std::max(1, static_cast<int>(std::sqrt(double(qty)) + 0.999));
    std::vector<geom::EntityPtr> out(part);
    out.reserve(part.size() * static_cast<std::size_t>(qty));
    for (int i = 1; i < qty; ++i) {
        const geom::Affine shift = geom::Affine::translate((i % per_row) * cell_w, -(i / per_row) * cell_h);
        for (const geom::EntityPtr& e : part) {
            geom::MutableEntityPtr copy = e->transformed(shift);
            copy->id = geom::new_id();
            out.push_back(std::move(copy));
        }
    }
    return out;
}

}  // namespace

BracketDialog::BracketDialog(canvas::Canvas& cv, QWidget* parent, dialogs::BasicPrompter* asks)
    : GenDialog(cv, bracket_form(), parent, asks) {
    open_form();
}

void BracketDialog::setup() {
    w.at(QStringLiteral("holes"))
        ->setToolTip(QStringLiteral("Base plate: 2, 4, 6 or 8.  Gusset: 1 = lightening hole, 0 = none."));
}

std::optional<std::set<QString>> BracketDialog::visible_keys(const dialogs::FormValues& v) const {
    const QString kind = v.text(QStringLiteral("kind"));
    if (kind == QStringLiteral("Gusset")) return keys_of({"kind", "W", "H", "t", "holes", "clip", "qty"});
    std::set<QString> keys = keys_of({"kind", "W", "H", "t", "bolt", "fit", "edge", "qty"});
    std::set<QString> more;
    if (kind == QStringLiteral("Base plate")) more = keys_of({"holes", "radius", "column"});
    else if (kind.startsWith(QStringLiteral("Flat plate"))) more = keys_of({"rows", "cols", "radius"});
    else if (kind.startsWith(QStringLiteral("Strap"))) more = keys_of({"holes", "radius"});
    else if (kind.startsWith(QStringLiteral("Slotted"))) more = keys_of({"holes", "radius", "slot"});
    keys.merge(more);
    return keys;
}

dialogs::Built BracketDialog::build(const dialogs::FormValues& v) {
    // Every value goes to the generator, also those of rows the kind hides.
    BracketSpec spec;
    spec.kind = v.text(QStringLiteral("kind")).toStdString();
    spec.W = v.number(QStringLiteral("W"));
    spec.H = v.number(QStringLiteral("H"));
    spec.bolt = v.text(QStringLiteral("bolt")).toStdString();
    spec.fit = v.text(QStringLiteral("fit")).toStdString();
    if (const double edge = v.number(QStringLiteral("edge")); edge != 0) spec.edge = edge;
    spec.rows = v.whole(QStringLiteral("rows"));
    spec.cols = v.whole(QStringLiteral("cols"));
    spec.holes_n = v.whole(QStringLiteral("holes"));
    spec.radius = v.number(QStringLiteral("radius"));
    spec.clip = v.number(QStringLiteral("clip"));
    spec.column = v.number(QStringLiteral("column"));
    spec.thickness = v.number(QStringLiteral("t"));
    spec.slot_len = v.number(QStringLiteral("slot"));
    spec.layer = cv.doc.current_layer;
    Generated<BracketInfo> part = make_bracket(spec);

    const int qty = std::max(1, v.whole(QStringLiteral("qty")));
    std::vector<geom::EntityPtr> ents = std::move(part.entities);
    if (qty > 1 && !ents.empty())
        if (const std::optional<geom::Box> box = cv.doc.extents(ents)) ents = grid_copies(ents, *box, qty);

    const BracketInfo& info = part.info;
    QString text = QStringLiteral("Holes ") + fmt(info.hole_d) +
                   QStringLiteral(" finished (cut inside), edge distance ") + fmt(info.edge) +
                   QStringLiteral(" (minimum for ") + v.text(QStringLiteral("bolt")) + QStringLiteral(": ") +
                   fmt(info.edge_min) + QStringLiteral(").");
    if (!info.warn.empty()) {
        QStringList warnings;
        for (const std::string& warning : info.warn) warnings << QString::fromStdString(warning);
        text += QStringLiteral("  \u26a0 ") + warnings.join(QStringLiteral(";  "));
    }
    return {std::move(ents), text};
}

}  // namespace zorncad::generators::fabrication::ui

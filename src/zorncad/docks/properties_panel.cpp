#include "zorncad/docks/properties_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_text.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/text/text_params.h"
#include "zorncad/tolerances.h"

namespace zorncad::docks {
namespace {

// The cut side of each p_cut index; index 4, "(mixed)", has none.
constexpr std::array<const char*, 4> CUT_WORDS{"auto", "inside", "outside", "online"};
constexpr int MIXED = 4;

QDoubleSpinBox* number_field(double lo) {
    auto* box = new QDoubleSpinBox;
    box->setRange(lo, 10000000.0);
    box->setDecimals(4);
    box->setKeyboardTracking(false);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

// The p_cut index of one cut word: a word that is none of the four (a record
// from elsewhere) counts as no single side, like a mixed selection.
int cut_index(std::string_view word) {
    for (std::size_t i = 0; i < CUT_WORDS.size(); ++i)
        if (word == CUT_WORDS[i]) return static_cast<int>(i);
    return MIXED;
}

// An entity without a cut word is cut as "auto".
std::string_view cut_word(const geom::Entity& e) { return e.cut.empty() ? std::string_view("auto") : e.cut; }

// A text's cap height as drawn, inches; nothing when its "height" is no number.
std::optional<double> cap_height(const geom::Text& t) {
    try {
        return text::param_real(*t.params, "height", 1.0) * t.M.scale_factor();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "5 objects: 3 Line, 1 Circle, 1 Polyline": kinds in order of first occurrence.
QString kinds_summary(const std::vector<geom::EntityPtr>& sel) {
    std::vector<std::pair<std::string_view, int>> counts;
    for (const geom::EntityPtr& e : sel) {
        const std::string_view kind = e->kind();
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == kind; });
        if (found == counts.end()) counts.emplace_back(kind, 1);
        else ++found->second;
    }
    QStringList entries;
    for (const auto& [kind, count] : counts)
        entries << QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(kind.data(), qsizetype(kind.size()));
    return QString::number(sel.size()) + QStringLiteral(" objects: ") + entries.join(QStringLiteral(", "));
}

}  // namespace

PropertiesPanel::PropertiesPanel(canvas::Canvas& canvas, QWidget* parent) : QWidget(parent), cv(canvas) {
    auto* form = new QFormLayout(this);
    p_info = new QLabel(QStringLiteral("Nothing selected"));
    p_info->setWordWrap(true);
    form->addRow(p_info);
    p_layer = new QComboBox;
    connect(p_layer, &QComboBox::activated, this, [this] {
        if (set_selection_layer) set_selection_layer();
    });
    form->addRow(QStringLiteral("Layer"), p_layer);
    p_cut = new QComboBox;
    p_cut->addItems({QStringLiteral("Auto"), QStringLiteral("Inside (red)"), QStringLiteral("Outside (blue)"),
                     QStringLiteral("On line (green)"), QStringLiteral("(mixed)")});
    connect(p_cut, &QComboBox::activated, this, &PropertiesPanel::on_prop_cut);
    form->addRow(QStringLiteral("Cut side"), p_cut);
    p_x = number_field(-10000000.0);
    p_y = number_field(-10000000.0);
    p_w = number_field(-10000000.0);
    p_h = number_field(-10000000.0);
    p_lock = new QCheckBox(QStringLiteral("Lock aspect ratio"));
    p_lock->setChecked(true);
    p_anchor = new QComboBox;
    p_anchor->addItems({QStringLiteral("Bottom-left"), QStringLiteral("Center")});
    form->addRow(QStringLiteral("Position from"), p_anchor);
    form->addRow(QStringLiteral("X"), p_x);
    form->addRow(QStringLiteral("Y"), p_y);
    form->addRow(QStringLiteral("Width"), p_w);
    form->addRow(QStringLiteral("Height"), p_h);
    form->addRow(p_lock);
    p_extra_lbl = new QLabel;
    p_extra = number_field(0.0);
    form->addRow(p_extra_lbl, p_extra);
    p_edit_text = new QPushButton(QStringLiteral("Edit Text\u2026"));
    connect(p_edit_text, &QPushButton::clicked, this, [this] {
        const std::vector<geom::EntityPtr> sel = cv.selected();
        if (!sel.empty() && cv.host() != nullptr) cv.host()->edit_text(sel.front());
    });
    form->addRow(p_edit_text);

    const std::array<std::pair<QDoubleSpinBox*, char>, 4> geometry{{{p_x, 'x'}, {p_y, 'y'}, {p_w, 'w'}, {p_h, 'h'}}};
    for (const auto& [box, which] : geometry)
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, which = which] { apply_geom_props(which); });
    connect(p_extra, &QDoubleSpinBox::valueChanged, this, [this] { apply_extra_prop(); });
    connect(p_anchor, &QComboBox::currentIndexChanged, this, &PropertiesPanel::refresh_properties);
}

geom::Pt PropertiesPanel::anchor_point(const geom::Box& box) const {
    if (p_anchor->currentIndex() == 1) return {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    return {box.x0, box.y0};
}

void PropertiesPanel::refresh_properties() {
    const std::vector<geom::EntityPtr> sel = cv.selected();
    const std::array<QDoubleSpinBox*, 5> numbers{p_x, p_y, p_w, p_h, p_extra};
    {
        // Filling the panel must run no edit handler.
        const QSignalBlocker b0(p_x), b1(p_y), b2(p_w), b3(p_h), b4(p_extra), b5(p_layer);
        p_layer->clear();
        for (const auto& [name, layer] : cv.doc.layers) p_layer->addItem(QString::fromStdString(name));
        const QString suffix = QStringLiteral(" ") + QString::fromStdString(std::string(cv.display_unit()));
        for (QDoubleSpinBox* box : numbers) box->setSuffix(suffix);

        if (sel.empty()) {
            p_info->setText(QStringLiteral("Nothing selected\n") + QString::number(cv.doc.entities.size()) +
                            QStringLiteral(" objects in drawing"));
            // Nothing selected shows no values: none of an earlier selection, or of
            // the drawing before New or Open, stays behind greyed out.
            for (QDoubleSpinBox* box : numbers) {
                box->clear();
                box->setEnabled(false);
            }
            p_layer->setCurrentIndex(-1);
            p_layer->setEnabled(false);
            {
                const QSignalBlocker quiet(p_cut);
                p_cut->setCurrentIndex(-1);
            }
            p_cut->setEnabled(false);
            p_edit_text->hide();
            p_extra_lbl->setText(QString());
            p_extra->hide();
        } else {
            const std::optional<geom::Box> box = cv.doc.extents(sel);
            const double k = 1.0 / cv.ufac();
            p_info->setText(sel.size() == 1 ? QString::fromStdString(sel.front()->describe()) : kinds_summary(sel));
            for (QDoubleSpinBox* field : numbers) field->setEnabled(true);
            p_layer->setEnabled(true);
            p_cut->setEnabled(true);

            // One pass without copies: a selection of every entity of a big
            // drawing refreshes the panel at each change.
            const std::string_view first_word = cut_word(*sel.front());
            const std::string& first_layer = sel.front()->layer;
            bool one_word = true, one_layer = true;
            for (const geom::EntityPtr& e : sel) {
                one_word = one_word && cut_word(*e) == first_word;
                one_layer = one_layer && e->layer == first_layer;
            }
            {
                const QSignalBlocker quiet(p_cut);
                p_cut->setCurrentIndex(one_word ? cut_index(first_word) : MIXED);
            }
            if (one_layer)
                if (const int index = p_layer->findText(QString::fromStdString(first_layer)); index >= 0)
                    p_layer->setCurrentIndex(index);
            // A selection without any outline (texts of blanks) has no box to show.
            const geom::Box shown = box.value_or(geom::Box{0.0, 0.0, 0.0, 0.0});
            const geom::Pt a = anchor_point(shown);
            p_x->setValue(a.x * k);
            p_y->setValue(a.y * k);
            p_w->setValue((shown.x1 - shown.x0) * k);
            p_h->setValue((shown.y1 - shown.y0) * k);
            fill_extra_row(sel, k);
        }
    }
    cv.prompt();
}

void PropertiesPanel::fill_extra_row(const std::vector<geom::EntityPtr>& sel, double k) {
    const geom::Entity* one = sel.size() == 1 ? sel.front().get() : nullptr;
    p_edit_text->setVisible(one != nullptr && one->is<geom::Text>());
    QString label;
    std::optional<double> size;
    if (one == nullptr) {
    } else if (const auto* c = one->as<geom::Circle>()) {
        label = QStringLiteral("Diameter");
        size = 2 * c->r;
    } else if (const auto* l = one->as<geom::Line>()) {
        label = QStringLiteral("Length");
        size = geom::dist(l->p0, l->p1);
    } else if (const auto* t = one->as<geom::Text>()) {
        size = cap_height(*t);
        if (size) label = QStringLiteral("Cap height");
    }
    p_extra_lbl->setText(label);
    p_extra->setVisible(size.has_value());
    if (size) p_extra->setValue(*size * k);
}

void PropertiesPanel::apply_geom_props(char which) {
    const std::vector<geom::EntityPtr> sel = cv.selected();
    if (sel.empty() || cv.host() == nullptr) return;
    const std::optional<geom::Box> box = cv.doc.extents(sel);
    if (!box) return;
    const double u = cv.ufac();
    const geom::Pt a = anchor_point(*box);
    if (which == 'x' || which == 'y') {
        cv.host()->transform_selection(geom::Affine::translate(p_x->value() * u - a.x, p_y->value() * u - a.y),
                                       QStringLiteral("Position"));
        return;
    }
    const double w = box->x1 - box->x0;
    const double h = box->y1 - box->y0;
    const double typed = (which == 'w' ? p_w : p_h)->value() * u;
    if ((which == 'w' ? w : h) < ZERO_LENGTH) return;
    if (typed <= 0) {
        // A size of 0 would flatten the selection and a negative one mirror
        // it: refused, and the field shows the real size again.
        refresh_properties();
        return;
    }
    const double factor = typed / (which == 'w' ? w : h);
    const double other = p_lock->isChecked() ? factor : 1.0;
    const double sx = which == 'w' ? factor : other;
    const double sy = which == 'w' ? other : factor;
    cv.host()->transform_selection(geom::Affine::scale(sx, sy, a), QStringLiteral("Resize"));
}

void PropertiesPanel::apply_extra_prop() {
    const std::vector<geom::EntityPtr> sel = cv.selected();
    if (sel.size() != 1) return;
    const geom::EntityPtr& e = sel.front();
    const double v = p_extra->value() * cv.ufac();
    // Entities on hidden or locked layers are not edited, whatever the field.
    if (!(v > 0) || !cv.doc.editable(*e)) return;
    if (const auto* c = e->as<geom::Circle>()) {
        auto fresh = geom::copy_of(*c);
        fresh->id = c->id;
        fresh->r = v / 2;
        cv.doc.update_entities({{c->id, fresh}});
    } else if (const auto* l = e->as<geom::Line>()) {
        const double cur = geom::dist(l->p0, l->p1);
        if (cur <= DIVISOR_FLOOR) return;
        auto fresh = geom::copy_of(*l);
        fresh->id = l->id;
        fresh->p1 = geom::lerp(l->p0, l->p1, v / cur);
        cv.doc.update_entities({{l->id, fresh}});
    } else if (const auto* t = e->as<geom::Text>()) {
        const std::optional<double> cur = cap_height(*t);
        if (!cur || *cur <= DIVISOR_FLOOR || cv.host() == nullptr) return;
        const double s = v / *cur;
        cv.host()->transform_selection(geom::Affine::scale(s, s, t->M.apply({0.0, 0.0})),
                                       QStringLiteral("Text height"));
    }
}

void PropertiesPanel::on_prop_cut(int idx) {
    if (idx >= 0 && idx < MIXED && set_cut) set_cut(CUT_WORDS[static_cast<std::size_t>(idx)]);
}

}  // namespace zorncad::docks

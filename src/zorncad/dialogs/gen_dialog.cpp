// The generator dialog's window and form; reading, saving and rebuilding are
// in gen_dialog_values.cpp.
#include "zorncad/dialogs/gen_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/art_combo.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_worker.h"
#include "zorncad/dialogs/basic_widget_prompter.h"
#include "zorncad/platform/settings.h"
#include "zorncad/text/fonts.h"

namespace zorncad::dialogs {

namespace {

const QString BROWSE = QStringLiteral("Browse\u2026");

// A row of widgets without margins, the first one stretched.
QWidget* holder_of(QWidget* stretched, std::initializer_list<QWidget*> rest) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(stretched, 1);
    for (QWidget* w : rest) row->addWidget(w);
    return holder;
}

// Labels and check boxes read a lone & as a shortcut marker and hide it.
QString shown_as_is(const QString& label) {
    return QString(label).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

GenDialog::GenDialog(canvas::Canvas& canvas, QWidget* parent, BasicPrompter* asks)
    : GenDialog(canvas, FormSpec{}, parent, asks) {
    open_form();
}

GenDialog::GenDialog(canvas::Canvas& canvas, FormSpec form_spec, QWidget* parent, BasicPrompter* given_asks)
    : QDialog(parent), cv(canvas), spec(std::move(form_spec)),
      own_asks_(given_asks != nullptr ? nullptr : std::make_unique<BasicWidgetPrompter>(this)),
      asks_(given_asks != nullptr ? given_asks : own_asks_.get()) {
    setWindowTitle(spec.title);
    resize(1120, 700);
    auto* outer = new QHBoxLayout(this);
    form = new QFormLayout;
    // A long label would otherwise squeeze a wide field out of the fixed-width column.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    for (const Field& f : spec.fields) {
        QWidget* widget = make_field(f);
        w[f.key] = widget;
        if (f.kind == FieldKind::Bool) form->addRow(widget);
        else form->addRow(shown_as_is(f.label), widget);
    }
    auto* form_page = new QWidget;
    form_page->setLayout(form);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(form_page);
    scroll->setFixedWidth(WIDTH);
    outer->addWidget(scroll);

    auto* column = new QVBoxLayout;
    prev = new Preview;
    column->addWidget(prev, 1);
    info = new QLabel;
    info->setWordWrap(true);
    info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(info);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(spec.ok_text);
    connect(buttons, &QDialogButtonBox::accepted, this, &GenDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GenDialog::reject);
    column->addWidget(buttons);
    outer->addLayout(column, 1);

    timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(REBUILD_MS);
    connect(timer, &QTimer::timeout, this, &GenDialog::refresh);
}

GenDialog::~GenDialog() = default;

void GenDialog::open_form() {
    extra_buttons(*buttons);
    setup();
    ready_ = true;
    update_visible();
    // Off the GUI thread there is no reason to wait for the first preview.
    if (WorkerBuild first = worker_build(values())) {
        previews_ = new PreviewWorker(*this, *buttons->button(QDialogButtonBox::Ok), *info,
                                      [this](const std::exception& e) { show_failure(e); });
        connect(previews_, &PreviewWorker::shown, this, &GenDialog::refreshed);
        previews_->run(on_worker(std::move(first)));
    } else {
        timer->start();
    }
}

QWidget* GenDialog::make_field(const Field& f) {
    const platform::Settings s;
    const QString key = settings_key(f.key);
    const auto changes = [this] { changed(); };
    switch (f.kind) {
    case FieldKind::Len: {
        const double k = 1.0 / cv.ufac();
        const bool inches = cv.display_unit() == "in";
        QDoubleSpinBox* box = dspin(platform::stored_float(s, key, f.number) * k, f.lo * k, f.hi * k, 4,
                                    inches ? 0.0625 : 1.0, QString::fromUtf8(cv.display_unit()));
        connect(box, &QDoubleSpinBox::valueChanged, this, changes);
        return box;
    }
    case FieldKind::Float: {
        QDoubleSpinBox* box = dspin(platform::stored_float(s, key, f.number), f.lo, f.hi, 3, f.step);
        connect(box, &QDoubleSpinBox::valueChanged, this, changes);
        return box;
    }
    case FieldKind::Int: {
        auto* box = new QSpinBox;
        box->setRange(int(f.lo), int(f.hi));
        box->setValue(platform::stored_int(s, key, int(f.number)));
        connect(box, &QSpinBox::valueChanged, this, changes);
        return box;
    }
    case FieldKind::Text: {
        auto* edit = new QLineEdit(s.value(key, f.text).toString());
        connect(edit, &QLineEdit::textChanged, this, changes);
        return edit;
    }
    case FieldKind::Choice: {
        auto* box = new QComboBox;
        box->addItems(f.choices);
        if (const int at = box->findText(s.value(key, f.text).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            at >= 0)
            box->setCurrentIndex(at);
        connect(box, &QComboBox::currentIndexChanged, this, changes);
        return box;
    }
    case FieldKind::Art: {
        auto* box = new ArtCombo(asks(), f.choices, s.value(key, f.text).toString());
        connect(box, &QComboBox::currentIndexChanged, this, changes);
        return box;
    }
    case FieldKind::Bool: {
        auto* box = new QCheckBox(shown_as_is(f.label));
        box->setChecked(platform::stored_flag(s, key, f.flag));
        connect(box, &QCheckBox::toggled, this, changes);
        return box;
    }
    case FieldKind::Font: return font_holder(f);
    case FieldKind::File: return file_holder(f);
    }
    return nullptr;
}

QWidget* GenDialog::font_holder(const Field& f) {
    const platform::Settings s;
    const QString key = settings_key(f.key);
    auto* family = new QFontComboBox;
    // Sized by its longest family name the box would push the row past the form's width.
    family->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    family->setMinimumContentsLength(8);
    family->setCurrentFont(QFont(s.value(key, f.text).toString()));
    auto* style = new QComboBox;
    style->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    style->setMinimumContentsLength(6);
    auto* browse = new QPushButton(BROWSE);
    const QString want =
        s.value(key + QStringLiteral("_style"), f.extra.isEmpty() ? QStringLiteral("Bold") : f.extra).toString();
    connect(family, &QFontComboBox::currentFontChanged, this,
            [this, style](const QFont& font) { fill_styles(*style, font.family()); });
    connect(style, &QComboBox::currentIndexChanged, this, [this] { changed(); });
    connect(browse, &QPushButton::clicked, this, [this, family] { browse_font(*family); });
    fill_styles(*style, family->currentFont().family(), want);
    fonts_[f.key] = {family, style};
    return holder_of(family, {style, browse});
}

QWidget* GenDialog::file_holder(const Field& f) {
    auto* edit = new QLineEdit(platform::Settings().value(settings_key(f.key), QString()).toString());
    auto* browse = new QPushButton(BROWSE);
    connect(edit, &QLineEdit::textChanged, this, [this] { changed(); });
    connect(browse, &QPushButton::clicked, this, [this, edit, filter = f.extra] { pick_file(*edit, filter); });
    paths_[f.key] = edit;
    return holder_of(edit, {browse});
}

void GenDialog::fill_styles(QComboBox& box, const QString& family, const QString& want) {
    const QString keep = want.isEmpty() ? box.currentText() : want;
    const QStringList names = text::styles(family);
    {
        const QSignalBlocker quiet(box);
        box.clear();
        box.addItems(names);
        if (const int at = names.indexOf(keep); at >= 0) box.setCurrentIndex(at);
    }
    changed();
}

void GenDialog::browse_font(QFontComboBox& family) {
    const std::optional<QString> chosen =
        asks().choose_font_family(QStringLiteral("ABC 123"), family.currentFont().family());
    if (chosen && !chosen->isEmpty()) family.setCurrentFont(QFont(*chosen));
}

void GenDialog::pick_file(QLineEdit& edit, const QString& filter) {
    // The folder part of the path typed so far; the chooser's own default without one.
    const QString typed = edit.text();
    const qsizetype cut = typed.lastIndexOf(QLatin1Char('/'));
    const QString start = cut < 0 ? QString() : typed.left(cut);
    const QString path = asks().open_file(QStringLiteral("Choose file"), start,
                                          filter.isEmpty() ? QStringLiteral("All files (*.*)") : filter);
    if (!path.isEmpty()) edit.setText(path);
}

BasicPrompter& GenDialog::asks() { return *asks_; }

void GenDialog::extra_buttons(QDialogButtonBox&) {}
void GenDialog::setup() {}
std::optional<std::set<QString>> GenDialog::visible_keys(const FormValues&) const { return std::nullopt; }
Built GenDialog::build(const FormValues&) { return {}; }
GenDialog::WorkerBuild GenDialog::worker_build(const FormValues&) { return {}; }

}  // namespace zorncad::dialogs

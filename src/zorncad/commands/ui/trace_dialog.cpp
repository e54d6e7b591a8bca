#include "zorncad/commands/ui/trace_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "geom/entities/entity_poly.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/files/print_paths.h"

namespace zorncad::commands::ui {

// What one trace works from: everything read off the controls on the GUI thread.
struct TraceDialog::Job {
    std::shared_ptr<const files::GrayImage> gray;
    std::optional<QString> path;  // a picture to read first
    int level = 128;
    bool invert = false;
    int blur = 1;
    bool auto_level = true;
    double width_in = 12.0;
    double smooth = 1.0;
    int speck = 40;
    QSize view;
};

struct TraceDialog::Outcome {
    std::shared_ptr<const files::GrayImage> gray;  // set when a picture was read
    std::vector<std::shared_ptr<geom::Poly>> result;
    QImage picture;
    QString load_error;
    QString trace_error;
};

namespace {

// The mask as a black-on-white picture fitted into `view`, the outlines drawn over it.
QImage traced_picture(const files::GrayImage& mask, const std::vector<std::shared_ptr<geom::Poly>>& outlines, double W,
                      QSize view) {
    QImage bw(mask.width, mask.height, QImage::Format_Grayscale8);
    for (int row = 0; row < mask.height; ++row) {
        uchar* line = bw.scanLine(row);
        for (int col = 0; col < mask.width; ++col) line[col] = static_cast<uchar>(255 - mask.at(row, col));
    }
    QImage picture = bw.convertToFormat(QImage::Format_RGB32)
                         .scaled(std::max(1, view.width() - 4), std::max(1, view.height() - 4), Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(QStringLiteral("#ff7a1a")), 1.5));
    painter.setBrush(Qt::NoBrush);
    const double s = picture.width() / W;  // pixels per inch
    const double H_in = W * mask.height / mask.width;
    const QTransform to_pixels(s, 0, 0, -s, 0, H_in * s);
    for (const std::shared_ptr<geom::Poly>& outline : outlines) {
        QPainterPath path;
        for (const geom::Path& p : outline->paths()) files::segs_qpath(path, p.segs, p.closed);
        painter.drawPath(to_pixels.map(path));
    }
    painter.end();
    return picture;
}

}  // namespace

TraceDialog::TraceDialog(const canvas::Canvas& cv, dialogs::Prompter& prompter, QWidget* parent)
    : QDialog(parent), cv_(cv), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Image Trace"));
    resize(900, 640);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    view = new QLabel(QStringLiteral("Open an image (PNG, JPG, BMP\u2026)"));
    view->setAlignment(Qt::AlignCenter);
    view->setMinimumSize(560, 520);
    view->setStyleSheet(QStringLiteral("background:#16191f;border:1px solid #2c323d;"));
    left->addWidget(view, 1);
    layout->addLayout(left, 1);

    auto* side = new QWidget;
    side->setFixedWidth(300);
    auto* side_box = new QVBoxLayout(side);
    side_box->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    side_box->addLayout(form);
    auto* open_button = new QPushButton(QStringLiteral("Open image\u2026"));
    auto_level = new QCheckBox(QStringLiteral("Auto threshold"));
    auto_level->setChecked(true);
    level = new QSlider(Qt::Horizontal);
    level->setRange(1, 254);
    level->setValue(128);
    invert = new QCheckBox(QStringLiteral("Invert (trace light areas)"));
    blur = new QSpinBox;
    blur->setRange(0, 10);
    blur->setValue(1);
    smooth = dialogs::dspin(1.0, 0.25, 10.0, 2, 0.25);
    speck = new QSpinBox;
    speck->setRange(0, 100000);
    speck->setValue(40);
    width_in = dialogs::dspin(12.0 / cv.ufac(), 0.01, 10000.0, 3, 0.5, QString::fromUtf8(cv.display_unit()));
    info = new QLabel;
    info->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Insert"));
    form->addRow(open_button);
    form->addRow(auto_level);
    form->addRow(QStringLiteral("Threshold"), level);
    form->addRow(invert);
    form->addRow(QStringLiteral("Blur"), blur);
    form->addRow(QStringLiteral("Smoothing"), smooth);
    form->addRow(QStringLiteral("Remove specks < px\u00b2"), speck);
    form->addRow(QStringLiteral("Output width"), width_in);
    form->addRow(info);
    side_box->addStretch(1);
    side_box->addWidget(buttons);  // at the foot of the dialog, as in every other one
    layout->addWidget(side);

    timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(200);
    connect(timer, &QTimer::timeout, this, &TraceDialog::run);
    const auto restart = [this] { timer->start(); };
    connect(level, &QSlider::valueChanged, this, restart);
    connect(auto_level, &QCheckBox::toggled, this, restart);
    connect(invert, &QCheckBox::toggled, this, restart);
    connect(blur, &QSpinBox::valueChanged, this, restart);
    connect(speck, &QSpinBox::valueChanged, this, restart);
    connect(smooth, &QDoubleSpinBox::valueChanged, this, restart);
    connect(width_in, &QDoubleSpinBox::valueChanged, this, restart);
    connect(open_button, &QPushButton::clicked, this, &TraceDialog::open_picture);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(&watcher_, &QFutureWatcherBase::finished, this, &TraceDialog::finish);
}

TraceDialog::~TraceDialog() { watcher_.waitForFinished(); }

bool TraceDialog::busy() const { return watcher_.isRunning(); }

void TraceDialog::open_picture() {
    const QString path =
        prompter_.open_file(QStringLiteral("Open image"), QString(),
                            QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.webp)"));
    if (!path.isEmpty()) open_path(path);
}

void TraceDialog::open_path(const QString& path) {
    // A read waits for nothing: it starts once the running trace has ended.
    if (busy()) watcher_.waitForFinished();
    start(path);
}

void TraceDialog::run() {
    if (!gray_) return;
    level->setEnabled(!auto_level->isChecked());
    if (busy()) {
        pending_ = true;
        return;
    }
    start(std::nullopt);
}

void TraceDialog::start(std::optional<QString> path) {
    pending_ = false;
    Job job{gray_,
            std::move(path),
            level->value(),
            invert->isChecked(),
            blur->value(),
            auto_level->isChecked(),
            width_in->value() * cv_.ufac(),
            smooth->value(),
            speck->value(),
            view->size()};
    info->setText(job.path ? QStringLiteral("Reading\u2026") : QStringLiteral("Tracing\u2026"));
    watcher_.setFuture(QtConcurrent::run([job = std::move(job)]() mutable {
        auto out = std::make_shared<Outcome>();
        if (job.path) {
            try {
                job.gray = std::make_shared<const files::GrayImage>(files::load_gray(*job.path));
                out->gray = job.gray;
            } catch (const std::exception& e) {
                out->load_error = QString::fromUtf8(e.what());
                return out;
            }
        }
        try {
            const files::GrayImage mask = files::threshold(*job.gray, job.level, job.invert, job.blur, job.auto_level);
            out->result = files::trace(mask, job.width_in, job.smooth, job.speck);
            out->picture = traced_picture(mask, out->result, job.width_in, job.view);
        } catch (const std::exception& e) {
            out->trace_error = QString::fromUtf8(e.what());
        }
        return out;
    }));
}

void TraceDialog::finish() {
    const std::shared_ptr<Outcome> out = watcher_.result();
    if (!out->load_error.isEmpty()) {
        // The previous picture, outlines, preview and their summary stay.
        info->setText(summary_);
        prompter_.warning(QStringLiteral("Trace"), out->load_error);
    } else {
        if (out->gray) {
            gray_ = out->gray;
            level->setEnabled(!auto_level->isChecked());
        }
        if (out->trace_error.isEmpty()) {
            result = std::move(out->result);
            view->setPixmap(QPixmap::fromImage(out->picture));
            std::size_t vertices = 0;
            for (const std::shared_ptr<geom::Poly>& p : result) vertices += p->pts.size();
            summary_ = QStringLiteral("%1 contours, %2 vertices").arg(result.size()).arg(vertices);
        } else {
            summary_ = QStringLiteral("Trace failed: ") + out->trace_error;
        }
        info->setText(summary_);
    }
    if (pending_ && gray_) start(std::nullopt);
    emit traced();
}

}  // namespace zorncad::commands::ui

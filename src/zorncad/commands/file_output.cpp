// Output of the drawing: DXF and SVG export, print to PDF or PNG, and the
// image underlay placed under the drawing.
#include <QFileInfo>
#include <QImageReader>
#include <QSettings>
#include <algorithm>
#include <memory>

#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/cut_side_export.h"
#include "zorncad/commands/file_commands.h"
#include "zorncad/document/document.h"
#include "zorncad/files/dxf_export.h"
#include "zorncad/files/print_pdf.h"
#include "zorncad/files/print_png.h"
#include "zorncad/files/svg_export.h"

namespace zorncad::commands {
namespace {

QString what(const std::exception& e) { return QString::fromUtf8(e.what()); }

// `path` with `ext` appended unless it already ends with it in any letter case.
QString with_extension(const QString& path, const QString& ext) {
    return path.toLower().endsWith(ext) ? path : path + ext;
}

}  // namespace

void FileCommands::file_export_dxf() {
    const bool has_sel = !canvas_.sel.empty();
    const std::optional<dialogs::ExportChoices> choices = prompter_.export_options(canvas_, has_sel);
    if (!choices) return;
    choices->save(settings_);
    QString path = prompter_.save_file(QStringLiteral("Export DXF"), in_last_dir(base_name() + QStringLiteral(".dxf")),
                                       QStringLiteral("DXF (*.dxf)"));
    if (path.isEmpty()) return;
    path = with_extension(path, QStringLiteral(".dxf"));
    const std::vector<geom::EntityPtr> ents =
        choices->sel ? doc_.export_entities(canvas_.selected()) : doc_.export_entities();
    try {
        files::DxfExportOptions options;
        options.units = choices->units.toStdString();
        options.arc_fit = choices->fit;
        options.explode = choices->explode;
        options.version = choices->ver.toStdString();
        if (choices->sides) options.sides = export_sides(doc_);
        options.side_colors = side_colors(canvas_);
        std::vector<files::LayerRename> renamed;
        const int written = files::export_dxf(path, ents, doc_.layers, options, &renamed);
        context_.log_line(QStringLiteral("Exported %1 entities to ").arg(written) + path);
        if (!renamed.empty()) context_.log_line(files::renamed_layers_summary(renamed));
    } catch (const std::exception& e) {
        prompter_.critical(QStringLiteral("Export failed"), what(e));
    }
}

void FileCommands::file_export_svg() {
    const QString path = prompter_.save_file(
        QStringLiteral("Export SVG"), in_last_dir(base_name() + QStringLiteral(".svg")), QStringLiteral("SVG (*.svg)"));
    if (path.isEmpty()) return;
    const std::vector<geom::EntityPtr> ents =
        canvas_.sel.empty() ? doc_.export_entities() : doc_.export_entities(canvas_.selected());
    // Failures reach the program's error hook, which logs and shows them.
    const int written = files::export_svg(path, ents, doc_.units);
    context_.log_line(QStringLiteral("Exported %1 paths to ").arg(written) + path);
}

void FileCommands::do_underlay() {
    const QString path = prompter_.open_file(
        QStringLiteral("Image to trace over"), settings_.value(QStringLiteral("last_dir"), QString()).toString(),
        QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.webp)"));
    if (path.isEmpty()) return;
    // Read once to check it is a picture and learn its size; the drawing keeps the path.
    const QImage image = QImageReader(path).read();
    if (image.isNull()) {
        prompter_.warning(QStringLiteral("Image"), QStringLiteral("Could not read that image."));
        return;
    }
    const double ufac = canvas_.ufac();
    const std::optional<double> typed = prompter_.get_double(
        QStringLiteral("Image width"),
        QStringLiteral("Width on the drawing (") + QString::fromStdString(doc_.units) + QStringLiteral("):"),
        12.0 / ufac, 0.01, 100000.0, 3);
    if (!typed) return;
    const double w = *typed * ufac;
    const double h = w * image.height() / std::max(1, image.width());
    const geom::Pt c = canvas_.s2w(QPointF(canvas_.rect().center()));
    auto underlay = std::make_shared<annotate::Underlay>(path.toStdString(), c.x - w / 2, c.y - h / 2, w, h, 0.5);
    doc_.add({underlay});
    canvas_.set_selection({underlay->id});
    context_.log_line(
        QStringLiteral("Image underlay added on REFERENCE (never cut). Drag its corner grips to size it; "
                       "lock the layer to draw over it."));
}

void FileCommands::do_print() {
    const bool has_sel = !canvas_.sel.empty();
    const std::optional<dialogs::PrintChoices> choices = prompter_.print_options(canvas_, has_sel);
    if (!choices) return;
    choices->save(settings_);

    std::vector<geom::EntityPtr> ents;
    if (choices->sel) {
        ents = canvas_.selected();
    } else {
        for (const geom::EntityPtr& e : doc_.entities)
            if (doc_.visible(*e)) ents.push_back(e);
    }
    std::erase_if(ents, [&](const geom::EntityPtr& e) {
        const bool is_dim = e->is<annotate::Dim>();
        if (is_dim) return !choices->dims;
        const document::Layer* layer = doc_.layers.find(e->layer);
        return layer != nullptr && !layer->exported;
    });
    if (ents.empty()) {
        context_.log_line(QStringLiteral("Nothing to print."));
        return;
    }

    const QString title = base_name();
    const bool pdf = choices->kind < dialogs::PNG_OUTLINES;
    const QString ext = pdf ? QStringLiteral(".pdf") : QStringLiteral(".png");
    QString path = prompter_.save_file(QStringLiteral("Save"), in_last_dir(title + ext),
                                       pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("PNG image (*.png)"));
    if (path.isEmpty()) return;
    path = with_extension(path, ext);

    try {
        if (pdf) {
            std::optional<files::SideColors> colors;
            std::optional<geom::SideMap> sides;
            if (choices->colors) {
                colors = side_colors(canvas_);
                sides = export_sides(doc_);
            }
            const auto ask_sheets = [this](int sheets) {
                return prompter_.confirm(
                    QStringLiteral("Print / PDF / Image"),
                    QStringLiteral("The drawing needs %1 sheets at full size. Write all %1 pages?").arg(sheets));
            };
            const int pages = files::export_pdf(
                path, ents, choices->kind == dialogs::PDF_FIT ? "fit" : "tile", choices->page.toStdString(),
                choices->land, title.toStdString(), [this](double v) { return canvas_.fmt(v); },
                colors ? &*colors : nullptr, sides ? &*sides : nullptr, doc_.units, ask_sheets);
            if (pages == 0) return;  // the user declined the many sheets; nothing was written
            context_.log_line(QStringLiteral("Saved PDF (%1 page%2): ").arg(pages).arg(pages == 1 ? "" : "s") + path);
        } else {
            const auto [w, h] = files::export_png(path, ents, choices->dpi, true, choices->kind == dialogs::PNG_FILLED);
            context_.log_line(QStringLiteral("Saved %1 x %2 px image: ").arg(w).arg(h) + path);
        }
        prompter_.open_file_externally(path);
    } catch (const std::exception& e) {
        prompter_.critical(QStringLiteral("Print / export failed"), what(e));
    }
}

}  // namespace zorncad::commands

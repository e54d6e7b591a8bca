// Output of the drawing: DXF and SVG export, print to PDF or PNG, and the
// image underlay placed under the drawing.
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <memory>
#include <optional>

#include "base/numbers.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/canvas/underlay_images.h"
#include "zorncad/commands/cut_side_export.h"
#include "zorncad/commands/file_commands.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/document/document.h"
#include "zorncad/files/dxf_export.h"
#include "zorncad/files/print_pdf.h"
#include "zorncad/files/print_png.h"
#include "zorncad/files/svg_export.h"

namespace zorncad::commands {
namespace {

// `path` with `ext` appended unless it already ends with it in any letter case.
QString with_extension(const QString& path, const QString& ext) {
    // Only `path` is lowered, so `ext` must be given in lower case. "Plate.DXF" stays as it is,
    // and "plate.v2" becomes "plate.v2.dxf".
    return path.toLower().endsWith(ext) ? path : path + ext;
}

}  // namespace

// Everything the export needs from the canvas and the drawing is gathered here on the GUI thread;
// the worker gets copies and touches neither.
void FileCommands::file_export_dxf() {
    const bool has_sel = !canvas_.sel.empty();
    const std::optional<dialogs::ExportChoices> choices = prompter_.export_options(canvas_, has_sel);
    if (!choices) return;
    // Saved before the file dialog, so the choices are kept even when no file is chosen.
    choices->save(settings_);
    QString path = prompter_.save_file(QStringLiteral("Export DXF"), in_last_dir(base_name() + QStringLiteral(".dxf")),
                                       QStringLiteral("DXF (*.dxf)"));
    if (path.isEmpty()) return;
    path = with_extension(path, QStringLiteral(".dxf"));
    files::DxfExportOptions options;
    options.units = choices->units.toStdString();
    options.arc_fit = choices->fit;
    options.explode = choices->explode;
    options.version = choices->ver.toStdString();
    options.side_colors = side_colors(canvas_);
    // The sides are those of the whole drawing, whatever part of it is written.
    std::vector<geom::EntityPtr> whole;
    // Stays empty unless cut sides were asked for, and the worker takes that emptiness as its sign
    // to skip them.
    if (choices->sides) whole = dialogs::worker_copy(doc_.export_entities());
    writing.start(
        QStringLiteral("Exporting ") + QFileInfo(path).fileName(),
        [this, path, options, whole = std::move(whole), kerf = canvas_.cut_kerf, layers = doc_.layers,
         ents = dialogs::worker_copy(choices->sel ? doc_.export_entities(canvas_.selected()) : doc_.export_entities())](
            base::Progress& progress) mutable {
            // Worked out on the worker, where it does not hold up the window; this write to the
            // captured `options` is why the closure is mutable.
            if (!whole.empty()) options.sides = export_sides(whole, kerf);
            // Shared because the Apply step reads it after the worker function has returned.
            auto renamed = std::make_shared<std::vector<files::LayerRename>>();
            const int written = files::export_dxf(path, ents, layers, options, renamed.get(), &progress);
            return dialogs::BackgroundJob::Apply([this, path, written, renamed] {
                context_.log_line(QStringLiteral("Exported %1 entities to ").arg(written) + path);
                if (!renamed->empty()) context_.log_line(files::renamed_layers_summary(*renamed));
            });
        },
        job_failure(QStringLiteral("Export"), path, QString()));
}

// Has no options dialog: a selection, if there is one, is what gets written, otherwise the whole
// drawing as export_entities() gives it.
void FileCommands::file_export_svg() {
    const QString path = prompter_.save_file(
        QStringLiteral("Export SVG"), in_last_dir(base_name() + QStringLiteral(".svg")), QStringLiteral("SVG (*.svg)"));
    if (path.isEmpty()) return;
    writing.start(
        QStringLiteral("Exporting ") + QFileInfo(path).fileName(),
        [this, path, units = doc_.units,
         ents = dialogs::worker_copy(canvas_.sel.empty() ? doc_.export_entities()
                                                         : doc_.export_entities(canvas_.selected()))](
            base::Progress& progress) {
            const int written = files::export_svg(path, ents, units, "#000000", &progress);
            return dialogs::BackgroundJob::Apply(
                [this, path, written] { context_.log_line(QStringLiteral("Exported %1 paths to ").arg(written) + path); });
        },
        job_failure(QStringLiteral("Export"), path, QString()));
}

void FileCommands::do_underlay() {
    const QString path = prompter_.open_file(
        QStringLiteral("Image to trace over"), settings_.value(QStringLiteral("last_dir"), QString()).toString(),
        QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.webp)"));
    if (path.isEmpty()) return;
    // Read once to check it is a whole picture and learn its size; the drawing keeps the path.
    QString failure;
    const QImage image = canvas::read_underlay_image(path, &failure);
    // Stops before anything is added, so an unreadable image leaves the drawing as it was.
    if (image.isNull()) {
        prompter_.warning(QStringLiteral("Image"), failure);
        return;
    }
    // Drawing length per displayed unit: typed values are multiplied by it and shown ones divided.
    // With a factor of 0.5 the box proposes 24, and 24 * 0.5 gives the width 12 again.
    const double ufac = canvas_.ufac();
    const std::optional<double> typed = prompter_.get_double(
        QStringLiteral("Image width"),
        QStringLiteral("Width on the drawing (") + QString::fromStdString(doc_.units) + QStringLiteral("):"),
        12.0 / ufac, 0.01, 100000.0, 3);
    if (!typed) return;
    const double w = *typed * ufac;
    // Keeps the picture's proportions: a width of 12 for 800 x 600 pixels gives 12 * 600 / 800 =
    // 9. The lower bound of 1 keeps the division from meeting zero.
    const double h = w * image.height() / std::max(1, image.width());
    const geom::Pt c = canvas_.s2w(QPointF(canvas_.rect().center()));
    // Placed by its corner so that it sits in the middle of the view: around (10, 10), a size of
    // 12 x 9 starts at (4, 5.5).
    auto underlay = std::make_shared<annotate::Underlay>(path.toStdString(), c.x - w / 2, c.y - h / 2, w, h, 0.5);
    doc_.add({underlay});
    // Has to follow the add, since the selection names the underlay by its id in the drawing.
    canvas_.set_selection({underlay->id});
    context_.log_line(
        QStringLiteral("Image underlay added on REFERENCE (never cut). Drag its corner grips to size it; "
                       "lock the layer to draw over it."));
}

// What a print writes, read off the drawing and the canvas when it starts.
struct FileCommands::PrintJob {
    QString path;
    dialogs::PrintChoices choices;
    // Worker copies of what do_print() left after its filter.
    std::vector<geom::EntityPtr> ents;
    std::vector<geom::EntityPtr> whole;  // the drawing's exported entities, for the cut sides in colour
    double kerf = 0.0;                   // inches, the cut file's: what it leaves out has no side colour
    std::optional<geom::SideMap> sides;  // of `whole`, once a run has worked them out
    // Filled only for a PDF with side colours, as are `whole` and `kerf`.
    files::SideColors colors;
    files::LengthFormat fmt;
    std::string title;
    std::string units;
};

// Collects and filters what to print, asks for the file, then freezes it all in a PrintJob. After
// that the worker needs neither the drawing nor the canvas, so both may change while it prints.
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
        // Decided before the layer is looked at, so a dimension on a layer that is not exported
        // still prints when dimensions are wanted.
        if (is_dim) return !choices->dims;
        const document::Layer* layer = doc_.layers.find(e->layer);
        // An entity whose layer has no record is kept.
        return layer != nullptr && !layer->exported;
    });
    // Checked before the file dialog, so no name is asked for when there is nothing to write.
    if (ents.empty()) {
        context_.log_line(QStringLiteral("Nothing to print."));
        return;
    }

    const QString title = base_name();
    // Relies on the order of the kinds: those below PNG_OUTLINES are PDF. start_print() splits
    // them the same way, so the extension and the writer agree.
    const bool pdf = choices->kind < dialogs::PNG_OUTLINES;
    const QString ext = pdf ? QStringLiteral(".pdf") : QStringLiteral(".png");
    QString path = prompter_.save_file(QStringLiteral("Save"), in_last_dir(title + ext),
                                       pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("PNG image (*.png)"));
    if (path.isEmpty()) return;

    auto job = std::make_shared<PrintJob>();
    job->path = with_extension(path, ext);
    job->choices = *choices;
    job->ents = dialogs::worker_copy(ents);
    // Other outputs leave `whole` empty, and start_print() then works out no sides.
    if (pdf && choices->colors) {
        job->whole = dialogs::worker_copy(doc_.export_entities());
        job->kerf = canvas_.cut_kerf;
        job->colors = side_colors(canvas_);
    }
    // The canvas's length format, taken now: the worker never asks the canvas.
    const double ufac = canvas_.ufac();
    const int digits = canvas_.display_unit() == "in" ? 4 : 3;
    // Holds two plain numbers and no reference to the canvas. A length of 2 with a factor of 0.5
    // is written as 4.
    job->fmt = [ufac, digits](double v) { return base::format_fixed(v / ufac, digits); };
    job->title = title.toStdString();
    job->units = doc_.units;
    // The first run is not allowed many sheets, so that the user is asked before they are written.
    start_print(job, false);
}

// May run twice for one print. The first run can end without a file because the PDF needs many
// sheets; its Apply step then asks, and on a yes calls this again with `sheets_allowed` set.
void FileCommands::start_print(const std::shared_ptr<const PrintJob>& job, bool sheets_allowed) {
    writing.start(
        QStringLiteral("Printing ") + QFileInfo(job->path).fileName(),
        [this, job, sheets_allowed](base::Progress& progress) {
            const PrintJob& p = *job;
            QString line;
            if (p.choices.kind >= dialogs::PNG_OUTLINES) {
                const auto [w, h] = files::export_png(p.path, p.ents, p.choices.dpi, true,
                                                      p.choices.kind == dialogs::PNG_FILLED, 0.25, &progress);
                line = QStringLiteral("Saved %1 x %2 px image: ").arg(w).arg(h) + p.path;
            } else {
                // A second run finds the sides here and skips the work below. The copy is local,
                // because export_pdf() is given a pointer to it for the length of the call.
                std::optional<geom::SideMap> sides = p.sides;
                if (!sides && !p.whole.empty()) sides = export_sides(p.whole, p.kerf);
                int sheets = 0;
                const int pages = files::export_pdf(
                    p.path, p.ents, p.choices.kind == dialogs::PDF_FIT ? "fit" : "tile", p.choices.page.toStdString(),
                    p.choices.land, p.title, p.fmt, sides ? &p.colors : nullptr, sides ? &*sides : nullptr, p.units,
                    [&sheets, sheets_allowed](int count) {
                        // Kept for the question, which must name the count although no page was
                        // written.
                        sheets = count;
                        // False turns the job down, which shows below as a page count of 0.
                        return sheets_allowed;
                    },
                    &progress);
                if (pages == 0) {
                    // Many sheets: asked on the GUI thread, then written on a second run
                    // that takes over the sides worked out here.
                    auto again = std::make_shared<PrintJob>(p);
                    // Moved into a copy, since the shared job is const and the first run must not
                    // change it.
                    again->sides = std::move(sides);
                    return dialogs::BackgroundJob::Apply([this, again, sheets] {
                        // A No ends the print here: this step takes the place of the one at the
                        // end, so nothing is logged or opened.
                        if (prompter_.confirm(QStringLiteral("Print / PDF / Image"),
                                              QStringLiteral("The drawing needs %1 sheets at full size. Write all %1 pages?")
                                                  .arg(sheets)))
                            start_print(again, true);
                    });
                }
                // One page reads "1 page", any other count "3 pages".
                line = QStringLiteral("Saved PDF (%1 page%2): ").arg(pages).arg(pages == 1 ? "" : "s") + p.path;
            }
            // Takes only the path out of the job, so this step does not hold the copied entities.
            // It runs once the writer has returned, so the file is complete before it is opened.
            return dialogs::BackgroundJob::Apply([this, line, path = p.path] {
                context_.log_line(line);
                prompter_.open_file_externally(path);
            });
        },
        job_failure(QStringLiteral("Print / export"), job->path, QString()));
}

}  // namespace zorncad::commands

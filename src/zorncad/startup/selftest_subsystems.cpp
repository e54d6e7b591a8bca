/*
 * Makes a small call into each subsystem and reports one line per row. own_rows() supplies the
 * program's rows, rows() merges in the cutting engine's stages by number and keeps the table, and
 * run_subsystem_checks() walks it with one shared main window. A row passes by returning and fails
 * by throwing a std::exception, whether from require() or from the called code, so rows without a
 * require() can fail too. Because the window is shared, whatever a row changes in it is there for
 * the rows after it.
 */
#include "zorncad/startup/selftest_subsystems.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "geom/core/segments.h"
#include "geom/edit/fillet.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/offset.h"
#include "zorncad/annotate/grips.h"
#include "zorncad/assist/arvix_client.h"
#include "zorncad/assist/drawing_check.h"
#include "zorncad/cam/engine_checks.h"
#include "zorncad/catalog/catalog_folder.h"
#include "zorncad/commands/ui/array_dialog.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/gen_fields.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/commands/ui/text_dialog.h"
#include "zorncad/files/print_png.h"
#include "zorncad/files/svg_export.h"
#include "zorncad/generators/common/clipart/clipart_table.h"
#include "zorncad/generators/common/metal.h"
#include "zorncad/generators/fabrication/fire_ring.h"
#include "zorncad/generators/parts/gear.h"
#include "zorncad/generators/parts/ui/generator_dialog.h"
#include "zorncad/generators/paths/numbered_copies.h"
#include "zorncad/generators/common/shapes.h"
#include "zorncad/generators/common/sign_outline.h"
#include "zorncad/generators/signs/ui/trophy_dialog.h"
#include "zorncad/icons/icons.h"
#include "zorncad/link/link_lines.h"
#include "zorncad/online/gzip_bytes.h"
#include "zorncad/online/library_cache.h"
#include "zorncad/shop/job_record.h"
#include "zorncad/shop/punch_marks.h"
#include "zorncad/shop/ui/quote_dialog.h"
#include "zorncad/startup/error_log.h"
#include "zorncad/text/fonts.h"
#include "zorncad/tools/parse_len.h"
#include "zorncad/tools/tools_registry.h"
#include "zorncad/update/crypto.h"
#include "zorncad/update/version.h"
#include "zorncad/window/action_table.h"
#include "zorncad/window/main_window.h"

namespace zorncad::startup {

namespace {

// The text ends up behind the row's label: a failure in row 11 reads "FAIL  subsystem 11 (curve
// editing): fillet".
void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

std::shared_ptr<const geom::Poly> square() { return generators::common::rect_poly({0, 0}, {2, 2}); }

// Tests that the window has the action and that it is enabled; a disabled action counts as a
// failure too.
bool has_action(window::MainWindow& w, actions::ActionId id) {
    const QAction* action = w.action(id);
    return action != nullptr && action->isEnabled();
}

// The number is both the sort key and the number printed. The name is a bare pointer, so its text
// must live as long as the table in rows(), as string literals do.
struct Row {
    int number;
    const char* name;
    std::function<void(window::MainWindow&)> run;
};

// The numbers run from 1 to 16 and from 25 to 49, and rows() sorts the engine's stages in by their
// own numbers. Rows that need no window take it as an unnamed auto& parameter.
std::vector<Row> own_rows() {
    return {
        {1, "geometry primitives",
         [](auto&) {
             // The legs 3 and 4 give the square root of 9 + 16, exactly 5 in floating point, so ==
             // needs no tolerance.
             require(geom::length(geom::Seg(geom::LineSeg{{0, 0}, {3, 4}})) == 5.0, "a 3-4-5 line");
         }},
        {2, "document and entities",
         [](auto&) {
             // A document of the row's own, so the window's drawing stays untouched for the later
             // row that expects maybe_save() to return true.
             document::Document doc;
             doc.add({square()});
             require(doc.undo() && doc.entities.empty(), "add and undo");
         }},
        {3, "canvas view", [](window::MainWindow& w) { w.canvas->zoom_extents(); }},
        {4, "canvas painting", [](window::MainWindow& w) { require(!w.canvas->grab().isNull(), "nothing painted"); }},
        {5, "drawing tools",
         [](window::MainWindow& w) {
             // The empty test comes first because front() on an empty list is undefined; && then
             // skips make_tool.
             require(!tools::TOOLS().empty() && tools::make_tool(tools::TOOLS().front().name, *w.canvas),
                     "no tool starts");
             require(tools::parse_len("1/2") == 0.5, "1/2 is not 0.5");
         }},
        {6, "window shell",
         [](window::MainWindow& w) {
             require(w.actions_by_id.size() == window::action_table().size(), "actions missing");
         }},
        {7, "start-up and links",
         [](auto&) {
             require(link::parse_link_line(QStringLiteral("SHOW")).has_value(), "SHOW not read");
             // Only asks for the candidate folders; no entry is appended to the log.
             require(!error_log_folders().isEmpty(), "no error-log folder");
         }},
        {8, "drawing files",
         [](auto&) {
             // The folder and the file in it are removed when the row ends, on a throw as well.
             QTemporaryDir dir;
             require(files::export_svg(dir.filePath(QStringLiteral("t.svg")), {square()}) == 1, "SVG export");
         }},
        {9, "file commands", [](window::MainWindow& w) { require(w.maybe_save(), "an empty drawing asks to save"); }},
        {10, "regions and offset",
         [](auto&) { require(geom::offset_entities({square()}, 0.1).size() == 1, "offset of a square"); }},
        {11, "curve editing", [](auto&) { require(geom::fillet_poly(square(), 0.25) != nullptr, "fillet"); }},
        {12, "modify tools", [](auto&) { require(tools::find_tool("Move") != nullptr, "no Move tool"); }},
        {13, "edit commands",
         [](window::MainWindow& w) { require(has_action(w, actions::ActionId::Undo), "Undo not bound"); }},
        {14, "docks", [](window::MainWindow& w) { require(w.panels.properties != nullptr, "no properties dock"); }},
        {15, "grips and dimensions", [](auto&) { require(!annotate::grips(*square()).empty(), "no grips"); }},
        {16, "text to contours", [](auto&) { require(!text::families().isEmpty(), "no font family"); }},
        {25, "drawing check", [](window::MainWindow& w) { assist::find_issues(w.doc); }},
        {26, "AI assistant client",
         [](auto&) { require(!assist::base_url(QStringLiteral("http://h:1/v1/")).isEmpty(), "no server address"); }},
        {27, "dialog frame",
         [](auto&) {
             dialogs::Preview preview;
             preview.ents = {square()};
             // The unique_ptr deletes the spin box at the end of the row, as no parent is given
             // here to do it.
             std::unique_ptr<QDoubleSpinBox> spin(dialogs::dspin(1.0));
             require(!preview.grab().isNull(), "preview paints nothing");
         }},
        {28, "cut and output dialogs",
         [](window::MainWindow& w) { require(has_action(w, actions::ActionId::CutCheck), "Cut Check"); }},
        {29, "text dialogs", [](window::MainWindow& w) { commands::ui::TextDialog dialog(*w.canvas); }},
        {30, "selection dialogs",
         [](window::MainWindow& w) { commands::ui::ArrayDialog dialog(*w.canvas, {square()}); }},
        {31, "shape builders", [](auto&) { require(square()->paths().size() == 1, "rectangle"); }},
        {32, "part generators", [](auto&) { generators::parts::gear_outline(20, 10); }},
        {33, "part generator dialogs",
         [](window::MainWindow& w) { generators::parts::ui::GeneratorDialog dialog(*w.canvas); }},
        {34, "path tools", [](auto&) { require(generators::paths::numbered_text("A#", 7, 3) != "A#", "numbering"); }},
        {35, "sign geometry", [](auto&) { generators::common::sign_outline("Rectangle", 10, 5, 0.5); }},
        {36, "sign dialogs",
         [](window::MainWindow& w) { generators::signs::ui::TrophyDialog dialog(*w.canvas, w.prompter); }},
        {37, "clipart",
         [](auto&) {
             // Takes the first entry of the table, so the check does not depend on a particular
             // name; the table must not be empty.
             require(!generators::common::clipart::clipart_entities(generators::common::clipart::CLIPART.front().name)
                          .empty(),
                     "no clipart");
         }},
        {38, "form dialogs", [](auto&) { dialogs::len_field(QStringLiteral("w"), QStringLiteral("Width"), 1.0); }},
        {39, "decorative generators",
         [](auto&) {
             require(generators::common::hole({0, 0}, 0.5) != nullptr, "no hole");
         }},
        {40, "fabrication generators",
         [](auto&) { require(!generators::fabrication::make_fire_ring().entities.empty(), "no fire ring"); }},
        {41, "launchers", [](window::MainWindow& w) { require(w.launchers != nullptr, "no launchers"); }},
        {42, "print and picture export",
         [](auto&) {
             QTemporaryDir dir;
             files::export_png(dir.filePath(QStringLiteral("t.png")), {square()});
         }},
        {43, "shop geometry", [](auto&) { shop::punch_marks({square()}); }},
        {44, "shop dialogs",
         [](window::MainWindow& w) {
             // Building the dialog is the test; it is destroyed at the end of the row without
             // being shown.
             shop::ui::QuoteDialog dialog(*w.canvas, {square()}, generators::parts::part_info({square()}),
                                          QStringLiteral("part"), w.prompter);
         }},
        {45, "job sheet", [](window::MainWindow& w) { shop::job_record_of(w.doc); }},
        {46, "design catalog",
         [](auto&) { require(catalog::safe_name(QStringLiteral("a/b")) != QStringLiteral("a/b"), "unsafe name"); }},
        {47, "online design library",
         [](auto&) {
             // An id with "../" would lead out of a folder if used as part of a file name, so no
             // stem may come back for it.
             require(!online::cache_stem(online::Json{{"id", "../x"}, {"updated", "1"}}), "unsafe cache name");
             require(online::gzip_decompress(online::gzip_compress("design")) == "design", "gzip round trip");
         }},
        {48, "updates",
         [](auto&) {
             // The literal 1.3 is held against the program's own SUITE_VERSION, so a change of
             // that constant can call for a new literal here.
             require(update::is_newer(QStringLiteral("1.3"), QString::fromLatin1(update::SUITE_VERSION)), "versions");
             // The SHA-256 of "abc" is a standard test value that begins with ba7816bf; these
             // eight hex digits cover the first 32 bits.
             require(update::sha256_hex("abc").startsWith("ba7816bf"), "SHA-256");
         }},
        {49, "icons", [](auto&) { require(!icons::app_icon().isNull(), "no application icon"); }},
    };
}

// Every subsystem's row in subsystem order, the engine's stages among them.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = [] {
        std::vector<Row> all = own_rows();
        // The stage's function is copied into the lambda because `stage` is only a reference
        // within this loop, while the table outlives it.
        for (const cam::StageCheck& stage : cam::engine_stage_checks())
            all.push_back({stage.subsystem, stage.name, [run = stage.run](auto&) { run(); }});
        // Stable, so rows with equal numbers keep the order in which they were added, the
        // program's own before the engine's.
        std::stable_sort(all.begin(), all.end(), [](const Row& a, const Row& b) { return a.number < b.number; });
        return all;
    }();
    return table;
}

}  // namespace

QStringList run_subsystem_checks(window::MainWindow& w, bool& passed) {
    QStringList lines;
    for (const Row& row : rows()) {
        const QString label = QStringLiteral("subsystem %1 (%2)").arg(row.number).arg(QString::fromLatin1(row.name));
        try {
            row.run(w);
            lines << QStringLiteral("ok    ") + label;
        } catch (const std::exception& e) {
            // Only ever set to false here, so a failure the caller noted before this run is not
            // lost.
            passed = false;
            lines << QStringLiteral("FAIL  ") + label + QStringLiteral(": ") + QString::fromStdString(e.what());
        }
    }
    return lines;
}

}  // namespace zorncad::startup

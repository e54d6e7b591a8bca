// DXF and SVG export, the image underlay and print to PDF or PNG.
#include <QBuffer>
#include <QFileInfo>
#include <QImage>

#include <nlohmann/json.hpp>

#include "dxf/reader.h"
#include "fixture.h"
#include "zorncad/commands/cut_side_export.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"

namespace zorncad::commands {
namespace {

using dialogs::ExportChoices;
using dialogs::PrintChoices;

// Runs the export, underlay and print commands with scripted dialog answers, then checks the
// files, the history lines and the questions asked. Side maps link drawn outlines to cut sides,
// which the DXF export turns into layers. Runs within a test share the prompter, settings and
// document, so an answer set once serves later runs until it is replaced. Save names are the
// exception: a run given none counts as a cancelled file dialog. Exports and prints call
// finish_writing() before their results are read.
TEST_F(FileCommandsTest, SideMapCoversTheExportedDrawingAndColoursComeFromTheCanvas) {
    const auto plate = rect_size(0, 0, 10, 10);
    const auto hole = circle_radius({5, 5}, 1);
    const auto note = rect_size(20, 20, 1, 1, "REFERENCE");
    doc.add({plate, hole, note});
    const geom::SideMap sides = export_sides(doc.export_entities(), 0.0);
    // Keys pair an entity's id with an index, 0 for these single outlines. The circle lies within
    // the plate and so is inside; the REFERENCE rectangle gets no entry.
    EXPECT_EQ(sides, (geom::SideMap{{{plate->id, 0}, "outside"}, {{hole->id, 0}, "inside"}}));
    cv.cut_colors = {{"inside", QColor(QStringLiteral("#ff3b3b"))},
                     {"outside", QColor(QStringLiteral("#3f8cff"))},
                     {"online", QColor(QStringLiteral("#33dd66"))}};
    EXPECT_EQ(side_colors(cv),
              (files::SideColors{{"inside", "#ff3b3b"}, {"outside", "#3f8cff"}, {"online", "#33dd66"}}));
}

TEST_F(FileCommandsTest, ExportDxfStoresOptionsNamesTheFileAndKeepsSidesOfTheWholeDrawing) {
    const auto plate = rect_size(0, 0, 10, 10);
    const auto hole = circle_radius({5, 5}, 1);
    doc.add({plate, hole});
    doc.path = "/shop/bracket.zorncad";
    // The proposed path joins this folder with the drawing's own name, so bracket.zorncad offers
    // bracket.dxf here.
    settings.setValue(QStringLiteral("last_dir"), folder());
    cv.set_selection({hole->id});
    // Each of the three runs asks for options and a file; the last also shows an error.
    prompter.expect(Ask::ExportOptions, 3).expect(Ask::SaveFile, 3).expect(Ask::Critical);

    // Options accepted, file dialog cancelled: the options are stored, nothing is written.
    ExportChoices choices;
    choices.units = QStringLiteral("mm");
    choices.sel = true;
    prompter.export_answer = choices;
    cmds.file_export_dxf();
    finish_writing();
    EXPECT_EQ(prompter.has_sel_given, std::vector<bool>{true});
    EXPECT_EQ(settings.value("exp_units").toString(), QStringLiteral("mm"));
    EXPECT_EQ(prompter.save_dialogs.back(),
              (std::pair{QStringLiteral("Export DXF"), file(QStringLiteral("bracket.dxf"))}));
    EXPECT_TRUE(history.isEmpty());

    // Only the selected hole is written, still on INSIDE: the side map covers the whole drawing.
    prompter.save_answers = {file(QStringLiteral("part.txt"))};
    // The typed name part.txt does not end in .dxf, so the extension is added after it, giving
    // part.txt.dxf.
    cmds.file_export_dxf();
    finish_writing();
    const QString written = file(QStringLiteral("part.txt.dxf"));
    ASSERT_TRUE(QFileInfo::exists(written))
        << (prompter.criticals.empty() ? "" : prompter.criticals[0].second.toStdString());
    const QByteArray dxf = read(written);
    // Worked out from the selection alone, the hole would have no plate around it and would count
    // as an outside cut.
    EXPECT_TRUE(dxf.contains("INSIDE"));
    // Either record may carry the hole, but there must be just one: a second would mean the
    // unselected plate was written too.
    EXPECT_EQ(dxf.count("\nCIRCLE\n") + dxf.count("\nLWPOLYLINE\n"), 1);
    EXPECT_EQ(history.last(), QStringLiteral("Exported 1 entities to ") + written);

    // A writer failure is shown, not logged.
    history.clear();
    // A plain file sits where the path needs a folder, so the output cannot be created.
    write(file(QStringLiteral("blocker")), "x");
    prompter.save_answers = {file(QStringLiteral("blocker/x.DXF"))};
    cmds.file_export_dxf();
    finish_writing();
    ASSERT_EQ(prompter.criticals.size(), 1u);
    EXPECT_EQ(prompter.criticals[0].first, QStringLiteral("Export failed"));
    EXPECT_TRUE(history.isEmpty());
}

// The export says what the cut file cuts: a slot narrower than the cut
// file's kerf is left out, so it keeps its own layer instead of INSIDE.
TEST_F(FileCommandsTest, ExportDxfLeavesAnOpeningNarrowerThanTheCutKerfOnItsOwnLayer) {
    const auto plate = rect_size(0, 0, 4, 3);
    const auto slot = rect_size(1, 1, 0.04, 0.5);
    // The diameter is 0.5, well over the 0.06 kerf, so this opening stays INSIDE; the slot is only
    // 0.04 wide.
    const auto hole = circle_radius({3, 1.5}, 0.25);
    doc.add({plate, slot, hole});
    cv.cut_kerf = 0.06;
    prompter.expect(Ask::ExportOptions).expect(Ask::SaveFile);
    prompter.export_answer = ExportChoices{};
    prompter.save_answers = {file(QStringLiteral("plate.dxf"))};
    cmds.file_export_dxf();
    finish_writing();
    const dxf::Document written = dxf::read_file(file(QStringLiteral("plate.dxf")).toStdString());
    std::vector<std::string> layers;
    for (const dxf::Entity& e : written.modelspace()) layers.push_back(e.layer);
    // The order is that of doc.add: plate, slot, hole. CUT is the layer the slot was drawn on.
    EXPECT_EQ(layers, (std::vector<std::string>{"OUTSIDE", "CUT", "INSIDE"}));
}

TEST_F(FileCommandsTest, ExportSvgWritesTheExportedEntitiesInTheDrawingUnit) {
    doc.units = "mm";
    doc.add({rect_size(0, 0, 1, 1), rect_size(2, 0, 1, 1, "REFERENCE")});
    // Unlike the DXF export, this one uses a name without an extension as it stands.
    prompter.save_answers = {file(QStringLiteral("out"))};
    prompter.expect(Ask::SaveFile);
    cmds.file_export_svg();
    finish_writing();
    // With no document path the proposed name falls back to "drawing".
    EXPECT_EQ(prompter.save_dialogs.back().second, QStringLiteral("drawing.svg"));
    // The count is 1 of the 2 rectangles because the one on REFERENCE is not exported.
    EXPECT_EQ(history.last(), QStringLiteral("Exported 1 paths to ") + file(QStringLiteral("out")));
    EXPECT_TRUE(read(file(QStringLiteral("out"))).contains("mm\""));
}

TEST_F(FileCommandsTest, UnderlayIsSizedByItsPictureAndPlacedAtTheViewCentre) {
    const QString picture = file(QStringLiteral("photo.png"));
    QImage(800, 600, QImage::Format_RGB32).save(picture);
    cv.resize(400, 300);
    // Screen x is ox + x * scale and screen y is oy - y * scale, as y points up in the drawing: -1
    // + 20 * 10 = 199 and 249 - 10 * 10 = 149.
    cv.scale = 10;
    cv.ox = 199 - 200;  // the widget centre (199, 149) shows the drawing point (20, 10)
    cv.oy = 149 + 100;
    // The current layer is set to something else to show that the underlay goes to REFERENCE
    // regardless.
    doc.current_layer = "MARK";
    // The third picture is refused before its width is asked, hence three file questions but two
    // numbers.
    prompter.expect(Ask::OpenFile, 3).expect(Ask::Number, 2).expect(Ask::Warning);
    prompter.open_answer = picture;
    prompter.double_answer = 12.0;
    cmds.do_underlay();
    ASSERT_EQ(doc.entities.size(), 1u);
    const auto* u = doc.entities[0]->as<annotate::Underlay>();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->path, picture.toStdString());
    // The height follows the picture's proportions, 12 * 600 / 800 = 9. Centring on (20, 10) then
    // puts the corner at 20 - 6 = 14 and 10 - 4.5 = 5.5.
    EXPECT_DOUBLE_EQ(u->x, 14);
    EXPECT_DOUBLE_EQ(u->y, 5.5);
    EXPECT_DOUBLE_EQ(u->w, 12);
    EXPECT_DOUBLE_EQ(u->h, 9);
    EXPECT_EQ(u->layer, "REFERENCE");
    EXPECT_EQ(cv.sel, std::vector<std::string>{u->id});
    EXPECT_EQ(prompter.double_proposals, std::vector<double>{12.0});
    // One undo step takes the underlay away again.
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.entities.empty());

    // In millimetres the proposal is 304.8 and the typed width is millimetres.
    doc.units = "mm";
    prompter.double_answer = 100.0;
    cmds.do_underlay();
    // The proposal is the same 12 inches as before, 12 * 25.4 = 304.8.
    EXPECT_NEAR(prompter.double_proposals.back(), 304.8, 1e-9);
    ASSERT_EQ(doc.entities.size(), 1u);
    // Sizes are held in inches whatever the drawing unit, so 100 mm is stored as about 3.937.
    EXPECT_NEAR(doc.entities[0]->as<annotate::Underlay>()->w, 100 / 25.4, 1e-12);

    // Not a picture: a warning, nothing added.
    prompter.open_answer = file(QStringLiteral("fake.png"));
    write(prompter.open_answer, "not an image");
    cmds.do_underlay();
    EXPECT_EQ(prompter.warnings, (std::vector<std::pair<QString, QString>>{{"Image", "Could not read that image."}}));
    EXPECT_EQ(doc.entities.size(), 1u);

    // A picture cut short: a warning that says so, nothing added.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage photo(200, 100, QImage::Format_RGB32);
    // Varied pixels give the JPEG plenty of picture data, so that cutting it in half ends within
    // that data and not in the header.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x, y * 2, (x * y) % 256));
    ASSERT_TRUE(photo.save(&buffer, "JPG"));
    prompter.open_answer = file(QStringLiteral("cut.jpg"));
    write(prompter.open_answer, jpeg.left(jpeg.size() / 2));
    // Cleared so that the comparison below sees only the new warning.
    prompter.warnings.clear();
    prompter.expect(Ask::OpenFile).expect(Ask::Warning);
    cmds.do_underlay();
    EXPECT_EQ(prompter.warnings, (std::vector<std::pair<QString, QString>>{
                                     {"Image", "The picture is damaged: its data ends before the picture does."}}));
    EXPECT_EQ(doc.entities.size(), 1u);
}

TEST_F(FileCommandsTest, PrintChoosesEntitiesNamesTheFileAndReportsPages) {
    doc.path = "/jobs/Gate Panel.zorncad";
    doc.add({rect_size(0, 0, 12, 8.5),
             std::make_shared<annotate::Dim>("horizontal", geom::Pt{0, 0}, geom::Pt{12, 0}, geom::Pt{6, -1})});
    PrintChoices choices;  // fit to one page
    prompter.print_answer = choices;
    // Four runs follow, each reaching the file dialog.
    prompter.expect(Ask::PrintOptions, 4).expect(Ask::SaveFile, 4);

    // File dialog cancelled: the options are stored all the same.
    cmds.do_print();
    finish_writing();
    EXPECT_EQ(prompter.save_dialogs.back(), (std::pair{QStringLiteral("Save"), QStringLiteral("Gate Panel.pdf")}));
    EXPECT_EQ(settings.value("pr_page").toString(), QStringLiteral("Letter"));

    // The chosen kind decides the extension, not the typed name: a PDF called bracket.png becomes
    // bracket.png.pdf.
    prompter.save_answers = {file(QStringLiteral("bracket.png"))};
    cmds.do_print();
    finish_writing();
    const QString pdf = file(QStringLiteral("bracket.png.pdf"));
    EXPECT_EQ(history.last(), QStringLiteral("Saved PDF (1 page): ") + pdf);
    EXPECT_EQ(prompter.opened_externally, QStringList{pdf});
    EXPECT_TRUE(read(pdf).startsWith("%PDF"));

    choices.kind = dialogs::PDF_TILE;
    // The extension is matched without regard to case, so .PDF is kept and no second one is added.
    print_to(choices, QStringLiteral("TEMPLATE.PDF"));
    EXPECT_EQ(history.last(), QStringLiteral("Saved PDF (4 pages): ") + file(QStringLiteral("TEMPLATE.PDF")));

    choices.kind = dialogs::PNG_FILLED;
    // The margins add half an inch to each dimension: (12 + 0.5) * 50 = 625 and (9.5 + 0.5) * 50 =
    // 500.
    choices.dpi = 50;
    print_to(choices, QStringLiteral("shape"));
    // 12 x 9.5 in (the dimension reaches y = -1) plus margins at 50 dpi.
    EXPECT_EQ(history.last(), QStringLiteral("Saved 625 x 500 px image: ") + file(QStringLiteral("shape.png")));
}

TEST_F(FileCommandsTest, PrintFiltersLayersAndDimensions) {
    const auto dim = std::make_shared<annotate::Dim>("horizontal", geom::Pt{0, 0}, geom::Pt{4, 0}, geom::Pt{2, -1});
    const auto hidden = rect_size(0, 0, 1, 1, "HIDDEN");
    doc.add({dim, hidden, std::make_shared<annotate::Underlay>("/x.png", 0, 0, 5, 5)});
    doc.layers.find("HIDDEN")->visible = false;
    PrintChoices choices;
    choices.dims = false;
    prompter.print_answer = choices;
    // One file question fewer than option questions, because the first run stops before asking
    // where to save.
    prompter.expect(Ask::PrintOptions, 3).expect(Ask::SaveFile, 2);
    cmds.do_print();
    finish_writing();
    // Nothing is left: the dimension is switched off, the rectangle's layer is hidden, and the
    // underlay does not count as printable.
    EXPECT_EQ(history.last(), QStringLiteral("Nothing to print."));
    EXPECT_TRUE(prompter.save_dialogs.empty());

    // Dimensions print from their non-exported layer when included.
    choices.dims = true;
    choices.kind = dialogs::PNG_OUTLINES;
    print_to(choices, QStringLiteral("dims.png"));
    EXPECT_TRUE(history.last().startsWith(QStringLiteral("Saved "))) << history.last().toStdString();

    // Selected objects only: the hidden-layer rectangle is printed when selected (1.5 in at 150 dpi).
    cv.set_selection({hidden->id});
    choices.sel = true;
    choices.dims = false;
    print_to(choices, QStringLiteral("sel.png"));
    EXPECT_EQ(prompter.has_sel_given.back(), true);
    EXPECT_EQ(history.last(), QStringLiteral("Saved 225 x 225 px image: ") + file(QStringLiteral("sel.png")));
}

TEST_F(FileCommandsTest, PrintFailuresAndDeclinedSheetsWriteNothingAndAYesWritesEveryPage) {
    doc.add({rect_size(0, 0, 36, 24)});
    PrintChoices choices;
    choices.kind = dialogs::PNG_FILLED;
    // The drawing alone would need 36 * 1200 = 43200 by 24 * 1200 = 28800 pixels, over 1.2
    // billion, before margins.
    choices.dpi = 1200;
    prompter.print_answer = choices;
    // All three runs get as far as a file name. The first then fails on size; the two tiled ones
    // ask for confirmation.
    prompter.expect(Ask::PrintOptions, 3).expect(Ask::SaveFile, 3).expect(Ask::Critical).expect(Ask::Confirm, 2);
    prompter.save_answers = {file(QStringLiteral("big.png"))};
    cmds.do_print();
    finish_writing();
    EXPECT_EQ(prompter.criticals,
              (std::vector<std::pair<QString, QString>>{{"Print / export failed", "Image too large - lower the DPI"}}));
    // The failure is told in a dialog only, with no history line and no file opened.
    EXPECT_TRUE(history.isEmpty());
    EXPECT_TRUE(prompter.opened_externally.isEmpty());

    // A template of more than 200 sheets is written only after a yes.
    doc.entities = {rect_size(0, 0, 200, 100)};
    choices.kind = dialogs::PDF_TILE;
    print_to(choices, QStringLiteral("huge.pdf"));
    // The prompter's answer is still no here, so the question is asked and the run ends without a
    // file or a history line.
    ASSERT_EQ(prompter.confirms.size(), 1);
    EXPECT_TRUE(prompter.confirms[0].contains(QStringLiteral("315 sheets"))) << prompter.confirms[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("huge.pdf"))));
    EXPECT_TRUE(history.isEmpty());

    // After a yes, the second run writes every page, cut sides in colour.
    choices.colors = true;
    prompter.print_answer = choices;
    prompter.confirm_answer = true;
    prompter.save_answers = {file(QStringLiteral("huge.pdf"))};
    cmds.do_print();
    finish_writing();
    ASSERT_EQ(prompter.confirms.size(), 2);
    // The page count written matches the 315 sheets named in the question.
    EXPECT_EQ(history.last(), QStringLiteral("Saved PDF (315 pages): ") + file(QStringLiteral("huge.pdf")));
}

}  // namespace
}  // namespace zorncad::commands

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "paint_fixture.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"
#include "zorncad/canvas/underlay_images.h"
#include "geom/core/affine.h"
#include "geom/entities/drill.h"
#include "geos/build.h"

namespace zorncad::canvas::testing {
namespace {

using geom::Circle;
using geom::Line;
using geom::Poly;

// An entity whose geometry fails: it must neither stop nor break the paint.
struct BrokenLine : Line {
    using Line::Line;
    std::vector<geom::Path> paths() const override { throw std::runtime_error("broken geometry"); }
    geom::Box bbox() const override { return {0, 0, 1, 1}; }
};

TEST_F(PaintTest, BackgroundSheetAndEntitiesInTheirColours) {
    const auto open_line = add<Line>(Pt{1, Y1}, Pt{5, Y1});
    (void)open_line;
    QImage img = grab();
    EXPECT_EQ(img.pixelColor(canvas->w2s({10, 10}).toPoint()), SHEET);
    EXPECT_EQ(img.pixelColor(50, 10), BG);  // left of the sheet
    // An open path is cut on the line: the "online" colour while cut colours show.
    EXPECT_LT(best_match(img, canvas->w2s({3, Y1}), QColor(0x33, 0xdd, 0x66)), 40);
    canvas->show_cut_colors = false;
    img = grab();
    EXPECT_LT(best_match(img, canvas->w2s({3, Y1}), QColor(0xff, 0xb2, 0x3f)), 40);
}

TEST_F(PaintTest, MissingLayerPaintsWithTheCutPenThenAPlainOne) {
    canvas->show_cut_colors = false;
    add<Line>(Pt{1, Y1}, Pt{5, Y1}, "GONE");
    doc.layers.erase("GONE");
    QImage img = grab();
    EXPECT_LT(best_match(img, canvas->w2s({3, Y1}), QColor(0xff, 0xb2, 0x3f)), 40);
    doc.layers.erase("CUT");
    img = grab();
    EXPECT_LT(best_match(img, canvas->w2s({3, Y1}), QColor(0xff, 0xff, 0xff)), 40);
}

TEST_F(PaintTest, HiddenAndCulledEntitiesAreNotDrawn) {
    canvas->show_cut_colors = false;
    add<Line>(Pt{1, Y1}, Pt{5, Y1}, "HID");
    doc.layers.find("HID")->visible = false;
    const QImage img = grab();
    EXPECT_EQ(img.pixelColor(canvas->w2s({3, Y1}).toPoint()), SHEET);
}

// Copies stacked on one line stroke once, yet the stacking order still shows:
// a copy drawn after a line of another colour lands over it where they cross.
TEST_F(PaintTest, StackedCopiesPaintAsOneAndKeepTheirOrderAmongOtherPens) {
    constexpr double X3 = 3.0125;  // on a pixel column's centre, as Y1 on a row's
    canvas->show_cut_colors = false;
    const QColor level(0xff, 0xb2, 0x3f), upright(0x33, 0x66, 0xff);
    const QPointF at = canvas->w2s({X3, Y1});
    const QPoint crossing(int(at.x()), int(at.y()));  // the pixel whose centre that is
    struct Case {
        const char* name;
        std::vector<char> strokes;  // 'L' the level line, 'U' the upright one, in drawing order
        QColor on_top;
    };
    const std::vector<Case> cases{
        {"copies then the upright", {'L', 'L', 'L', 'U'}, upright},
        {"a copy after the upright", {'L', 'U', 'L'}, level},
        {"copies on either side", {'L', 'L', 'U', 'L', 'L'}, level},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.clear();
        std::vector<geom::EntityPtr> ents;
        for (char k : c.strokes)
            ents.push_back(k == 'L' ? std::make_shared<Line>(Pt{1, Y1}, Pt{5, Y1})
                                    : std::make_shared<Line>(Pt{X3, -1.0}, Pt{X3, 3.0}, "UP"));
        doc.add(ents);
        doc.layers.find("UP")->color = "#3366ff";
        const QImage img = grab();
        EXPECT_LT(channel_distance(img.pixelColor(crossing), c.on_top), 40);
        EXPECT_LT(best_match(img, canvas->w2s({2, Y1}), level), 40);
    }
    // However many copies lie on a line, it paints as the line alone.
    doc.clear();
    add<Line>(Pt{1, Y1}, Pt{5, Y1});
    const QImage one = grab();
    std::vector<geom::EntityPtr> copies;
    for (int i = 0; i < 500; ++i) copies.push_back(std::make_shared<Line>(Pt{1, Y1}, Pt{5, Y1}));
    doc.add(copies);
    EXPECT_EQ(grab(), one);
}

TEST_F(PaintTest, BrokenGeometryNeitherThrowsNorStopsThePaint) {
    canvas->show_cut_colors = false;
    doc.add({std::make_shared<BrokenLine>(Pt{0, 0}, Pt{1, 1})});
    add<Line>(Pt{1, Y3}, Pt{5, Y3});
    QImage img;
    EXPECT_NO_THROW(img = grab());
    EXPECT_LT(best_match(img, canvas->w2s({3, Y3}), QColor(0xff, 0xb2, 0x3f)), 40);
}

TEST_F(PaintTest, DrillMarkDrawsItsCentreDotAndLabel) {
    doc.add({geom::drill_mark({3, 3}, 0.5)});
    const QImage img = grab();
    EXPECT_LT(best_match(img, canvas->w2s({3, 3}), DRILL_COLOR, 1), 30);
}

TEST_F(PaintTest, LegendSitsInTheBottomLeftCorner) {
    QImage img = grab();
    const int h = canvas->height();
    EXPECT_LT(channel_distance(img.pixelColor(16, h - 18), QColor(0xff, 0x3b, 0x3b)), 10);
    EXPECT_LT(channel_distance(img.pixelColor(98, h - 18), QColor(0x3f, 0x8c, 0xff)), 10);
    canvas->show_cut_colors = false;
    img = grab();
    EXPECT_NE(img.pixelColor(16, h - 18), QColor(0xff, 0x3b, 0x3b));
}

TEST_F(PaintTest, KerfPreviewShadesOutsideAPart) {
    add<Poly>(std::vector<Pt>{{2, 2}, {6, 2}, {6, 6}, {2, 6}}, std::nullopt, true);
    view(100, 0, 600);
    canvas->kerf_w = 0.1;
    const QPointF just_outside = canvas->w2s({4, 1.95});
    const QColor before = grab().pixelColor(just_outside.toPoint());
    canvas->kerf_preview = true;
    const QColor after = grab().pixelColor(just_outside.toPoint());
    EXPECT_GT(after.red(), before.red() + 60);
}

// A slot narrower than the cut file's kerf is not cut: the preview shades
// no band in it, while the plate round it has its band.
TEST_F(PaintTest, KerfPreviewLeavesAnOpeningTooNarrowToCutUnshaded) {
    add<Poly>(std::vector<Pt>{{0.2, 0.2}, {1.8, 0.2}, {1.8, 1.3}, {0.2, 1.3}}, std::nullopt, true);
    add<Poly>(std::vector<Pt>{{1, 0.5}, {1.04, 0.5}, {1.04, 1}, {1, 1}}, std::nullopt, true);
    view(400, 0, 600);
    canvas->kerf_w = 0.06;
    canvas->cut_kerf = 0.06;
    const QPoint in_slot = canvas->w2s({1.02, 0.75}).toPoint();
    const QPoint beside_plate = canvas->w2s({1, 0.18}).toPoint();
    const QImage before = grab();
    canvas->kerf_preview = true;
    const QImage after = grab();
    EXPECT_GT(after.pixelColor(beside_plate).red(), before.pixelColor(beside_plate).red() + 60);
    EXPECT_EQ(after.pixelColor(in_slot), before.pixelColor(in_slot));
}

TEST_F(PaintTest, UnderlaysDrawTheirPictureOrALabelledFrame) {
    const QString dir = QStringLiteral(MENDREL_TEST_TMP);
    QDir().mkpath(dir);
    const QString good = dir + QStringLiteral("/underlay_red.png");
    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(good));
    auto picture = std::make_shared<annotate::Underlay>(good.toStdString(), 1, 1, 2, 2, 1.0);
    auto missing = std::make_shared<annotate::Underlay>((dir + "/nope.png").toStdString(), 5, 1, 2, 2);
    auto folder = std::make_shared<annotate::Underlay>(dir.toStdString(), 8, 1, 2, 2);
    doc.add({picture, missing, folder});
    // Pictures are read when they arrive, not while painting.
    ASSERT_EQ(canvas->underlay_pictures.size(), 3u);
    EXPECT_FALSE(canvas->underlay_pictures[good.toStdString()].isNull());
    EXPECT_TRUE(canvas->underlay_pictures[dir.toStdString()].isNull());
    const QImage img = grab();
    EXPECT_EQ(img.pixelColor(canvas->w2s({2, 2}).toPoint()), QColor(Qt::red));
    // The frame of a picture that could not be read is drawn.
    EXPECT_LT(best_match(img, canvas->w2s({6, 1}), QColor(0x8a, 0x93, 0xa6), 1), 60);
    // A picture shows as its layer does, whatever the layer's colour.
    document::Layer* layer = doc.layers.find(picture->layer);
    ASSERT_NE(layer, nullptr);
    layer->visible = false;
    EXPECT_NE(grab().pixelColor(canvas->w2s({2, 2}).toPoint()), QColor(Qt::red));
    layer->visible = true;
    layer->color = "#00ff00";
    EXPECT_EQ(grab().pixelColor(canvas->w2s({2, 2}).toPoint()), QColor(Qt::red));
}

TEST_F(PaintTest, SelectionShowsGripsAndDimensions) {
    const auto line = add<Line>(Pt{1, Y1}, Pt{5, Y1});
    canvas->set_selection({line->id});
    const QImage img = grab();
    EXPECT_EQ(img.pixelColor(canvas->w2s({1, Y1}).toPoint() + QPoint(-3, 2)), QColor(0x3f, 0xa9, 0xff));
    // The width dimension line 14 px above the box.
    EXPECT_LT(best_match(img, canvas->w2s({2, Y1}) - QPointF(0, 14), QColor(0xff, 0xd2, 0x7a), 1), 40);
}

TEST_F(PaintTest, OverlayPrimitivesKeepTheirPixelSizes) {
    const QPen pen = Canvas::ghost_pen();
    EXPECT_TRUE(pen.isCosmetic());
    EXPECT_EQ(pen.widthF(), 1.4);
    EXPECT_EQ(pen.color(), PREVIEW);
    QImage img(300, 200, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter qp(&img);
    qp.setPen(QPen(Qt::green, 1));
    qp.setBrush(Qt::blue);
    Canvas::arrowhead(qp, QPointF(100, 50), 1, 0);
    EXPECT_EQ(qp.brush().style(), Qt::NoBrush);
    QFont font;
    font.setPointSize(9);
    qp.setFont(font);
    Canvas::dim_text(qp, QPointF(200, 100), QString(), Qt::yellow);
    EXPECT_EQ(qp.pen().color(), QColor(Qt::yellow));
    Canvas::draw_snap(qp, QPointF(50, 150), QStringLiteral("grid"));
    EXPECT_EQ(qp.pen().widthF(), 1.0);
    qp.end();
    EXPECT_EQ(img.pixelColor(104, 50), QColor(Qt::green));  // inside the filled triangle
    EXPECT_NE(img.pixelColor(200, 90), QColor(Qt::black));  // the empty label's 8-px box
}

TEST_F(PaintTest, SampleDrawingShowsEveryStageInPlace) {
    canvas->grid_on = true;
    canvas->resize(900, 640);
    add<Poly>(std::vector<Pt>{{2, 2}, {14, 2}, {14, 10}, {2, 10}}, std::vector<double>{0, 0.4, 0, 0}, true);
    add<Circle>(Pt{5, 6}, 1.5);
    add<Poly>(std::vector<Pt>{{9, 4}, {12, 4}, {12, 8}, {9, 8}}, std::nullopt, true);
    add<Line>(Pt{1, 12}, Pt{15, 12}, "MARK");
    doc.add({geom::drill_mark({10.5, 6}, 0.5)});
    const auto dim = std::make_shared<annotate::Dim>("horizontal", Pt{2, 2}, Pt{14, 2}, Pt{8, 0.5});
    doc.add({dim});
    const auto sel = add<Circle>(Pt{5, 6}, 0.75);
    canvas->set_selection({sel->id});
    canvas->kerf_preview = true;
    canvas->zoom_box(0, 0, 16, 13);
    const QImage img = grab();
    const QString out = QStringLiteral(MENDREL_TEST_TMP) + QStringLiteral("/canvas_sample.png");
    QDir().mkpath(QStringLiteral(MENDREL_TEST_TMP));
    ASSERT_TRUE(img.save(out));  // for a look by eye
    ASSERT_EQ(img.size(), QSize(900, 640));

    const QColor inside(0xff, 0x3b, 0x3b), outside(0x3f, 0x8c, 0xff), online(0x33, 0xdd, 0x66);
    struct Probe {
        const char* what;
        QPointF at;  // pixels
        QColor colour;
        int radius;
    };
    const auto at = [&](double x, double y) { return canvas->w2s({x, y}); };
    const double r45 = 0.75 / std::sqrt(2.0);
    const Probe probes[] = {
        {"outer contour, cut outside", at(8, 2), outside, 1},
        {"bulge drawn as an arc, not its chord", at(15.6, 6), outside, 2},
        {"circle inside the plate, cut inside", at(6.5, 6), inside, 1},
        {"square hole, cut inside", at(9, 6), inside, 1},
        {"mark line, on the line", at(8, 12), online, 1},
        {"white dashes over the selected circle", at(5 + r45, 6 + r45), QColor(255, 255, 255), 3},
        {"grip on the selected circle's top", at(5, 6.75), QColor(0x3f, 0xa9, 0xff), 2},
        {"drill mark's centre dot", at(10.5, 6), DRILL_COLOR, 1},
        {"dimension label in the DIMS colour", canvas->w2s(dim->layout().text_pos) - QPointF(0, 8),
         QColor(0xff, 0xd2, 0x7a), 8},
    };
    for (const Probe& p : probes) EXPECT_LT(best_match(img, p.at, p.colour, p.radius), 60) << p.what;

    // The kerf band lies outside the outer contour, not inside it.
    const double px = 1.0 / canvas->scale;
    const QColor band = img.pixelColor(canvas->w2s({8, 2 - 1.8 * px}).toPoint());
    const QColor plate = img.pixelColor(canvas->w2s({8, 2 + 1.8 * px}).toPoint());
    EXPECT_GT(band.red(), plate.red() + 40) << band.name().toStdString() << " " << plate.name().toStdString();
    // Grid lines every half inch: one on x = 1, none a quarter inch further.
    const auto brightness = [&](Pt at) {
        int best = 0;
        for (int dx = -1; dx <= 1; ++dx)
            best = std::max(best, img.pixelColor(canvas->w2s(at).toPoint() + QPoint(dx, 0)).value());
        return best;
    };
    EXPECT_GT(brightness({1.0, 11}), brightness({1.25, 11}) + 3);
}

}  // namespace
}  // namespace zorncad::canvas::testing

namespace zorncad::canvas::testing {
namespace {

// Paints one overlay into a black picture the size of the canvas.
template <class Draw>
QImage overlay(const Canvas& cv, Draw draw) {
    QImage img(cv.size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter qp(&img);
    qp.setRenderHint(QPainter::Antialiasing, true);
    draw(qp);
    return img;
}

TEST_F(CanvasTest, DrillLabelsNeedSizeOnScreenAndAtMostSixHundredMarks) {
    view(10, 0, 600);
    const auto big = geom::drill_mark({10, 10}, 1.4);      // radius 7 px
    const auto small = geom::drill_mark({30, 10}, 1.398);  // radius 6.99 px
    doc.add({big, small});
    const auto label_box_at = [&](Pt centre, double r) {
        return canvas->w2s({centre.x + 0.72 * r, centre.y + 0.72 * r}) + QPointF(5, -2);
    };
    QImage img = overlay(*canvas, [&](QPainter& qp) { canvas->draw_drill_labels(qp); });
    EXPECT_NE(img.pixelColor(label_box_at({10, 10}, 0.7).toPoint()), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(label_box_at({30, 10}, 0.699).toPoint()), QColor(Qt::black));
    std::vector<geom::EntityPtr> many;
    for (int i = 0; i < 599; ++i) many.push_back(geom::drill_mark({50.0 + i, 50}, 0.1));
    doc.add(many);
    img = overlay(*canvas, [&](QPainter& qp) { canvas->draw_drill_labels(qp); });
    EXPECT_EQ(img.pixelColor(label_box_at({10, 10}, 0.7).toPoint()), QColor(Qt::black));
}

TEST_F(CanvasTest, SnapMarkersDrawTheirGlyphs) {
    struct Case {
        const char* kind;
        QPoint probe;  // offset from the snap point
        bool lit;
    };
    const Case cases[] = {
        {"end", {0, 0}, false},   {"end", {-7, 0}, true}, {"insert", {0, 0}, true},
        {"center", {7, 0}, true}, {"int", {0, 0}, true},  {"grid", {3, 0}, true},
        {"grid", {0, 0}, false},  {"perp", {0, 7}, true}, {"END", {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QPointF at(100, 100);
        const QImage img =
            overlay(*canvas, [&](QPainter& qp) { Canvas::draw_snap(qp, at, QString::fromLatin1(c.kind)); });
        const QColor seen = img.pixelColor(at.toPoint() + c.probe);
        // Lit pixels carry the snap green (antialiased edges only part of it).
        EXPECT_EQ(seen.green() > 40 && seen.green() > 2 * seen.red(), c.lit) << seen.name().toStdString();
    }
}

TEST_F(CanvasTest, SelectedDimensionLabelsTurnWhite) {
    view(20, 50, 500);
    const auto dim = std::make_shared<annotate::Dim>("horizontal", Pt{2, 2}, Pt{12, 2}, Pt{7, 4});
    doc.add({dim});
    const QPointF text = canvas->w2s(dim->layout().text_pos) + QPointF(0, -6);
    const auto brightest_near = [&](const QImage& img) {
        int best = 0;
        for (int dx = -30; dx <= 30; ++dx)
            for (int dy = -6; dy <= 6; ++dy) {
                const QColor c = img.pixelColor(text.toPoint() + QPoint(dx, dy));
                best = std::max(best, c.blue());
            }
        return best;
    };
    // Plain: "#ffd27a" text (blue 122 at most); selected: white.
    EXPECT_LT(brightest_near(overlay(*canvas, [&](QPainter& qp) { canvas->draw_dim_labels(qp); })), 130);
    canvas->set_selection({dim->id});
    EXPECT_GT(brightest_near(overlay(*canvas, [&](QPainter& qp) { canvas->draw_dim_labels(qp); })), 200);
}

}  // namespace
}  // namespace zorncad::canvas::testing

namespace zorncad::canvas::testing {
namespace {

std::uint32_t crc32_of(const QByteArray& data) {
    std::uint32_t crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= static_cast<unsigned char>(byte);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray big_endian(std::uint32_t v) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
    return out;
}

QByteArray png_chunk(const char* type, const QByteArray& body) {
    const QByteArray typed = QByteArray(type) + body;
    return big_endian(static_cast<std::uint32_t>(body.size())) + typed + big_endian(crc32_of(typed));
}

TEST(UnderlayImages, ReadsOnlyModestRegularFiles) {
    const QString dir = QStringLiteral(MENDREL_TEST_TMP) + QStringLiteral("/underlays");
    QDir().mkpath(dir);
    // A tiny file that claims 40000 by 40000 pixels: refused before any decoding.
    QByteArray header = big_endian(40000) + big_endian(40000);
    header.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    const QByteArray bomb = QByteArray("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header) + png_chunk("IEND", {});
    QFile file(dir + QStringLiteral("/bomb.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bomb);
    file.close();
    EXPECT_TRUE(read_underlay_image(file.fileName()).isNull());
    EXPECT_TRUE(read_underlay_image(dir).isNull());
    EXPECT_TRUE(read_underlay_image(dir + QStringLiteral("/missing.png")).isNull());
    EXPECT_TRUE(read_underlay_image(QStringLiteral("http://example.com/a.png")).isNull());
    QImage small(4, 4, QImage::Format_ARGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(dir + QStringLiteral("/small.png")));
    EXPECT_EQ(read_underlay_image(dir + QStringLiteral("/small.png")).size(), QSize(4, 4));
}

}  // namespace
}  // namespace zorncad::canvas::testing

namespace zorncad::canvas::testing {
namespace {

// A plate cut outside with a hole cut inside, moved together as the move
// commands move a selection, then the move undone.
TEST_F(PaintTest, AMovedSelectionKeepsItsCutSidesAndUndoBringsThemBack) {
    const QColor outside(0x3f, 0x8c, 0xff), inside(0xff, 0x3b, 0x3b);
    add<Poly>(std::vector<Pt>{{1, Y1}, {5, Y1}, {5, Y1 + 4}, {1, Y1 + 4}}, std::nullopt, true);
    add<Circle>(Pt{3, Y1 + 2}, 1.0);
    canvas->select_all();
    const auto shows = [&](double dx, const char* when) {
        SCOPED_TRACE(when);
        const QImage img = grab();
        // Away from the grips at the corners, the middles and the quadrants.
        EXPECT_LT(best_match(img, canvas->w2s({2.2 + dx, Y1}), outside), 60);
        EXPECT_LT(best_match(img, canvas->w2s({3 + dx + std::sqrt(0.5), Y1 + 2 - std::sqrt(0.5)}), inside), 60);
        const double away = dx == 0 ? 6 : 0;  // where it is not
        EXPECT_EQ(img.pixelColor(canvas->w2s({3 + away, Y1}).toPoint()), SHEET);
    };
    shows(0, "before");
    std::vector<std::pair<geom::EntityPtr, geom::EntityPtr>> swaps;
    for (const geom::EntityPtr& e : canvas->selected()) {
        geom::MutableEntityPtr image = e->transformed(geom::Affine::translate(6, 0));
        image->id = e->id;
        swaps.emplace_back(e, std::move(image));
    }
    doc.update_entities(swaps);
    shows(6, "moved");
    doc.undo();
    shows(0, "undone");
    doc.redo();
    shows(6, "redone");
}

TEST_F(PaintTest, SelectionHighlightShowsOnEntitiesOfEverySize) {
    const QColor online(0x33, 0xdd, 0x66), dash(0xff, 0xff, 0xff);
    // A long line and, at 40 pixels per inch, lines of a pixel or two: more
    // than get grips, which would cover them.
    add<Line>(Pt{1, Y1}, Pt{15, Y1});
    std::vector<Pt> middles;
    for (int k = 0; k < 48; ++k) {
        const Pt a{1 + (k % 12) * 1.0, Y3 + (k / 12) * 1.5};
        add<Line>(a, Pt{a.x + 0.03, a.y});
        middles.push_back({a.x + 0.015, a.y});
    }
    canvas->select_all();
    const QImage img = grab();
    const auto pixel = [&](Pt p, int below = 0) {
        const QPointF s = canvas->w2s(p);
        return img.pixelColor(static_cast<int>(std::floor(s.x())), static_cast<int>(std::floor(s.y())) + below);
    };
    // The long line: its colour, widened, under white dashes along it.
    int white = 0, coloured = 0;
    for (double x = 2; x < 14; x += 0.025) {
        white += channel_distance(pixel({x, Y1}), dash) < 60;
        coloured += channel_distance(pixel({x, Y1}), online) < 60;
    }
    EXPECT_GT(white, 150);
    EXPECT_GT(coloured, 30);  // between the dashes
    // The row next to the line's own is covered by the wide line (a plain
    // line's pen covers a third of it).
    EXPECT_LT(channel_distance(pixel({5.3, Y1}, 1), online), 90);
    // Each short one: a white dash on its colour.
    for (std::size_t k = 0; k < middles.size(); ++k) {
        EXPECT_LT(channel_distance(pixel(middles[k]), dash), 60) << k;
        EXPECT_LT(channel_distance(pixel(middles[k], 1), online), 90) << k;
    }
}

TEST_F(PaintTest, KeptDrawingLayerFollowsEverythingItShows) {
    canvas->show_cut_colors = false;
    const auto line = add<Line>(Pt{1, Y1}, Pt{5, Y1});
    const QPointF on_line = canvas->w2s({3, Y1});
    EXPECT_LT(best_match(grab(), on_line, QColor(0xff, 0xb2, 0x3f)), 40);
    // A layer colour set in the table, without a document change.
    doc.layers.find("CUT")->color = "#00ff00";
    EXPECT_LT(best_match(grab(), on_line, QColor(0x00, 0xff, 0x00)), 40);
    canvas->hover = line;
    EXPECT_LT(best_match(grab(), on_line, HOVER), 40);
    canvas->hover.reset();
    canvas->show_cut_colors = true;
    EXPECT_LT(best_match(grab(), on_line, QColor(0x33, 0xdd, 0x66)), 40);
    canvas->cut_colors["online"] = QColor(0, 0, 255);
    EXPECT_LT(best_match(grab(), on_line, QColor(0, 0, 255)), 40);
    // A pan moves the drawing with it.
    canvas->ox += 7;
    EXPECT_LT(best_match(grab(), on_line + QPointF(7, 0), QColor(0, 0, 255)), 40);
    EXPECT_EQ(grab().pixelColor((canvas->w2s({0.5, Y1}) - QPointF(0, 0)).toPoint()), SHEET);
}

}  // namespace
}  // namespace zorncad::canvas::testing

namespace zorncad::canvas::testing {
namespace {

geos::Geometry square_marker(double x, double y, double side) {
    const std::vector<Pt> ring{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
    return geos::polygon(ring);
}

bool reddish(QColor c) { return c.red() > 150 && c.green() < 120 && c.blue() < 120; }

// The markers are painted once per view and kept: the kept picture must follow
// a pan, a new list and a cleared one, and a finding too small to see keeps its ring.
TEST_F(PaintTest, CutCheckMarkersFollowTheViewAndTheirList) {
    std::vector<geos::Geometry> found;
    found.push_back(square_marker(2, 2, 1));
    found.push_back(square_marker(6, 2, 0.001));
    canvas->set_markers(std::move(found));
    QImage img = grab();
    EXPECT_TRUE(reddish(img.pixelColor(canvas->w2s({2.5, 2.5}).toPoint())));
    EXPECT_FALSE(reddish(img.pixelColor(canvas->w2s({4.5, 2.5}).toPoint())));
    const QPointF tiny = canvas->w2s({6.0005, 2.0005});
    EXPECT_LT(best_match(img, tiny + QPointF(16, 0), QColor(0xff, 0x28, 0x28)), 60);

    canvas->ox += 80;  // two inches to the right
    img = grab();
    EXPECT_TRUE(reddish(img.pixelColor(canvas->w2s({2.5, 2.5}).toPoint())));
    EXPECT_FALSE(reddish(img.pixelColor(canvas->w2s({0.5, 2.5}).toPoint())));

    std::vector<geos::Geometry> moved;
    moved.push_back(square_marker(8, 2, 1));
    canvas->set_markers(std::move(moved));
    img = grab();
    EXPECT_FALSE(reddish(img.pixelColor(canvas->w2s({2.5, 2.5}).toPoint())));
    EXPECT_TRUE(reddish(img.pixelColor(canvas->w2s({8.5, 2.5}).toPoint())));

    canvas->clear_markers();
    img = grab();
    EXPECT_FALSE(reddish(img.pixelColor(canvas->w2s({8.5, 2.5}).toPoint())));
    EXPECT_TRUE(canvas->markers().empty());
}

// A marker round a point is a filled circle of its radius, beside the polygons.
TEST_F(PaintTest, CutCheckDiscMarkersCoverTheirRadius) {
    MarkerShapes shapes;
    shapes.discs.push_back({{3, 3}, 0.5});
    shapes.discs.push_back({{6, 3}, 0.25});
    canvas->set_markers(std::move(shapes));
    const QImage img = grab();
    for (const Pt inside : {Pt{3, 3}, Pt{3.4, 3}, Pt{6, 3.2}})
        EXPECT_TRUE(reddish(img.pixelColor(canvas->w2s(inside).toPoint()))) << inside.x << ", " << inside.y;
    for (const Pt outside : {Pt{3, 3.7}, Pt{4.5, 3}, Pt{6.6, 3}})
        EXPECT_FALSE(reddish(img.pixelColor(canvas->w2s(outside).toPoint()))) << outside.x << ", " << outside.y;
    canvas->clear_markers();
    EXPECT_FALSE(reddish(grab().pixelColor(canvas->w2s({3, 3}).toPoint())));
}

}  // namespace
}  // namespace zorncad::canvas::testing

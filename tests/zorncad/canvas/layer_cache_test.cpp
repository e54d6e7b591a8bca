// The kept drawing layer on big drawings: what a change repaints, that the
// kept picture always equals a fresh paint, and what the canvas keeps in memory.

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <nlohmann/json.hpp>

#include "paint_fixture.h"
#include "base/allocator.h"
#include "zorncad/canvas/band_masks.h"
#include "zorncad/canvas/band_painter.h"
#include "zorncad/canvas/coverage_cache.h"
#include "zorncad/canvas/flattened_arcs.h"
#include "zorncad/canvas/layer_job.h"
#include "zorncad/canvas/layer_painter.h"
#include "zorncad/canvas/small_strokes.h"
#include "geom/core/affine.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity_text.h"

namespace zorncad::canvas::testing {
namespace {

using geom::Arc;
using geom::Circle;
using geom::Line;
using geom::Poly;

// A line that counts how often its geometry is asked for (from any thread).
struct CountingLine : Line {
    CountingLine(Pt a, Pt b, std::atomic<int>& counter) : Line(a, b), calls(&counter) {}
    std::vector<geom::Path> paths() const override {
        ++*calls;
        return Line::paths();
    }
    std::atomic<int>* calls;
};

// The number of pixels whose colours differ by more than `slack` (sum of channels).
int differing_pixels(const QImage& a, const QImage& b, int slack = 6) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (channel_distance(a.pixelColor(x, y), b.pixelColor(x, y)) > slack) ++count;
    return count;
}

// The largest difference of any channel, alpha included, between two
// premultiplied pictures of one size: how much more or less of a colour
// any pixel got.
int largest_difference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            largest = std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
    }
    return largest;
}

class LayerCacheTest : public PaintTest {
protected:
    // What the canvas shows at once, waiting for no worker.
    QImage shows_now() {
        QImage image(canvas->size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        canvas->render(&image);
        return image;
    }
    // A picture of the same state painted by a canvas that kept nothing.
    QImage fresh() {
        Canvas other(doc);
        other.resize(canvas->size());
        other.scale = canvas->scale;
        other.ox = canvas->ox;
        other.oy = canvas->oy;
        other.grid_on = canvas->grid_on;
        other.show_cut_colors = canvas->show_cut_colors;
        other.cut_colors = canvas->cut_colors;
        other.set_selection(canvas->sel);
        other.hover = canvas->hover;
        return complete_picture(other);
    }
    // What one painter paints of these positions on an 800 by 600 picture of its own.
    static QImage painted(const LayerPainter& painter, const std::vector<std::size_t>& positions, const QRectF& keep) {
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter qp(&image);
        qp.setRenderHint(QPainter::Antialiasing, true);
        SmallStrokes strokes(image, QPoint(0, 0), 1.0, {image.rect()});
        painter.paint(qp, strokes, positions, keep);
        return image;
    }
    // Every entity of the drawing swapped for its image moved by (dx, dy), as tools replace entities.
    std::vector<std::pair<geom::EntityPtr, geom::EntityPtr>> moved_all(double dx, double dy) {
        std::vector<std::pair<geom::EntityPtr, geom::EntityPtr>> swaps;
        for (const geom::EntityPtr& e : doc.entities) {
            geom::MutableEntityPtr image = e->transformed(geom::Affine::translate(dx, dy));
            image->id = e->id;
            image->cut = e->cut;
            swaps.emplace_back(e, std::move(image));
        }
        return swaps;
    }
    // The fit, then zooms in and out about a point.
    std::vector<std::pair<const char*, std::function<void()>>> view_changes() {
        const QPointF at(400, 300);
        return {{"fit", [this] { canvas->zoom_extents(); }},
                {"3x", [this, at] { canvas->zoom_at(3, at); }},
                {"back", [this, at] { canvas->zoom_at(1 / 3.0, at); }},
                {"0.4x", [this, at] { canvas->zoom_at(0.4, at); }}};
    }
    // A mixed drawing: lines, bulged polylines, circles, arcs and drill marks,
    // from a pixel across to a few hundred.
    std::vector<geom::EntityPtr> mixed(int n) {
        std::vector<geom::EntityPtr> ents;
        for (int i = 0; i < n; ++i) {
            const double x = (i * 37 % 97) * 0.2, y = (i * 53 % 89) * 0.15, s = 0.05 + (i % 7) * 0.4;
            switch (i % 5) {
            case 0: ents.push_back(std::make_shared<Line>(Pt{x, y}, Pt{x + s, y + s / 2})); break;
            case 1:
                ents.push_back(std::make_shared<Poly>(std::vector<Pt>{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}},
                                                      std::vector<double>{0.3, 0, -0.2, 0}, true));
                break;
            case 2: ents.push_back(std::make_shared<Circle>(Pt{x, y}, s / 2)); break;
            case 3: ents.push_back(std::make_shared<Arc>(Pt{x, y}, s, 0.3, 2.5, "MARK")); break;
            default: ents.push_back(geom::drill_mark({x, y}, 0.1 + s / 4)); break;
            }
        }
        return ents;
    }
};

TEST_F(LayerCacheTest, KeptPictureFollowsEveryChangeLikeAFreshPaint) {
    std::vector<geom::EntityPtr> ents = mixed(400);
    // A big drill mark, whose cross reaches well beyond its circle.
    ents.push_back(geom::drill_mark({9, -3}, 8));
    doc.add(ents);
    canvas->grid_on = true;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const auto select = [&](std::vector<int> which) {
        std::vector<std::string> ids;
        for (int k : which) ids.push_back(ents[k]->id);
        canvas->set_selection(ids);
    };
    const auto pan = [&](double dx, double dy) {
        canvas->ox += dx;
        canvas->oy += dy;
    };
    const auto move = [&](const geom::EntityPtr& e, double dx, double dy) {
        auto moved = e->transformed(geom::Affine::translate(dx, dy));
        moved->id = e->id;
        doc.update_entities({{e->id, moved}});
    };
    const auto move_all = [&](double dx, double dy) { doc.update_entities(moved_all(dx, dy)); };
    const Step steps[] = {
        {"first paint", [] {}},
        {"hover a polyline", [&] { canvas->hover = ents[1]; }},
        {"hover moves to a drill mark", [&] { canvas->hover = ents[4]; }},
        {"hover gone", [&] { canvas->hover.reset(); }},
        {"select three",
         [&] {
             select({2, 3, 10});
         }},
        {"select one more, drop one",
         [&] {
             select({3, 10, 21});
         }},
        {"pan by whole pixels", [&] { pan(37, -12); }},
        {"pan back and up", [&] { pan(-50, 200); }},
        {"pan by a fraction", [&] { pan(0.4, 0); }},
        {"zoom", [&] { canvas->zoom_at(1.7, QPointF(300, 200)); }},
        {"move everything", [&] { move_all(0.1, -0.3); }},
        {"undo that", [&] { doc.undo(); }},
        {"move everything as the move commands do", [&] { doc.move_entities({{}, {-0.2, 0.15}}); }},
        {"undo that move", [&] { doc.undo(); }},
        {"redo it", [&] { doc.redo(); }},
        {"move three as the move commands do", [&] { doc.move_entities({{2, 5, 9}, {0.3, 0}}); }},
        {"a layer's colour", [&] { doc.layers.find("CUT")->color = "#20c0f0"; }},
        {"its layer hidden", [&] { doc.layers.find("CUT")->visible = false; }},
        {"shown again", [&] { doc.layers.find("CUT")->visible = true; }},
        {"pan by whole pixels again", [&] { pan(-9, 4); }},
        {"select many", [&] { canvas->select_all(); }},
        {"hover while all are selected", [&] { canvas->hover = ents[7]; }},
        {"move a polyline", [&] { move(ents[6], 0.6, -0.4); }},
        {"move a drill mark", [&] { move(ents[9], -1.1, 0.3); }},
        {"undo", [&] { doc.undo(); }},
        {"redo", [&] { doc.redo(); }},
        {"add a circle", [&] { doc.add({std::make_shared<Circle>(Pt{4, -2}, 1.5)}); }},
        {"a contour closed round others changes their cut sides",
         [&] {
             doc.add({std::make_shared<Poly>(std::vector<Pt>{{-1, -1}, {8, -1}, {8, 6}, {-1, 6}}, std::nullopt, true)});
         }},
        {"delete one", [&] { doc.remove({doc.entities[12]}); }},
        {"cut colours off", [&] { canvas->show_cut_colors = false; }},
        {"move one with cut colours off", [&] { move(doc.entities[16], 0.2, 0.2); }},
        {"pan far", [&] { pan(5000, 0); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(differing_pixels(grab(), fresh()), 0);
    }
}

// Long lines are stroked a piece at a time: the pieces follow the path, so
// after a pan the kept picture still matches a fresh paint, and the line is
// drawn whole, closed or open.
TEST_F(LayerCacheTest, LongLinesStrokedInPiecesMatchAFreshPaint) {
    std::vector<Pt> zigzag;  // strokes across and back, each crossing the ones before
    for (int k = 0; k < 400; ++k) zigzag.push_back({(k % 2) * 20.0, k * 0.03 + (k % 3) * 0.4});
    doc.add({std::make_shared<Poly>(zigzag, std::nullopt, true),
             std::make_shared<Poly>(std::vector<Pt>(zigzag.begin(), zigzag.begin() + 150), std::nullopt, false, "MARK")});
    canvas->zoom_extents();
    const QImage first = grab();
    EXPECT_EQ(differing_pixels(first, fresh()), 0);
    QImage empty(first.size(), QImage::Format_ARGB32);
    empty.fill(Qt::black);
    EXPECT_GT(differing_pixels(first, empty), 10000) << "the lines are drawn";
    for (const QPointF step : {QPointF(37, -12), QPointF(-50, 200), QPointF(-9, 4)}) {
        SCOPED_TRACE(step.x());
        canvas->ox += step.x();
        canvas->oy += step.y();
        EXPECT_EQ(differing_pixels(grab(), fresh()), 0);
    }
}

TEST_F(LayerCacheTest, BandsPaintWhatOnePainterPaints) {
    // Entities of every size cross the seams between bands.
    doc.add(mixed(600));
    canvas->set_selection({doc.entities[3]->id, doc.entities[8]->id});
    const geom::Box vis{-2.5, -12.5, 17.5, 2.5};  // the 800 by 600 view at 40 px per inch
    const LayerPainter painter(*canvas, doc.entities, nullptr, vis, 1.0);
    const QRectF keep(-16, -16, 832, 632);
    const std::vector<std::size_t> all = canvas->index().near({-5, -15, 20, 5});
    const QImage whole = painted(painter, all, keep);
    QImage banded(800, 600, QImage::Format_ARGB32_Premultiplied);
    banded.fill(Qt::transparent);
    BandPainter bands;
    bands.paint(banded, 13, [&](QImage& rows, QPoint origin, int) {
        QPainter qp(&rows);
        qp.translate(-QPointF(origin));
        qp.setRenderHint(QPainter::Antialiasing, true);
        SmallStrokes strokes(rows, origin, 1.0, {QRect(origin, rows.size())});
        painter.paint(qp, strokes, all, keep);
    });
    EXPECT_EQ(differing_pixels(whole, banded, 0), 0);
}

TEST_F(LayerCacheTest, WhatIsKeptShowsWhatStrokingShows) {
    doc.add(mixed(600));
    const QRectF keep(-16, -16, 832, 632);
    BandPainter workers;
    struct Zoom {
        const char* what;
        double scale, ox, oy;
        // Kept coverage is the strokes' own. Kept outlines cut arcs into
        // other chords: each flattening lies within its tolerance of the arc
        // (0.2 and 0.1 pixels), so edge pixels are shaded differently by at
        // most the sum, 0.3 of a full pixel.
        int slack;
        bool outlines;  // outlines are kept at this zoom, else coverage
    };
    // At 2 pixels per inch the mixed entities are up to five pixels across,
    // at 40 up to a hundred: the larger keep their arcs flattened.
    for (const Zoom& zoom :
         {Zoom{"coverage", 2, 300, 400, 2, false}, Zoom{"outlines", 40, 100, 500, 77, true}}) {
        view(zoom.scale, zoom.ox, zoom.oy);
        const Pt top_left = canvas->s2w({0, 0}), bottom_right = canvas->s2w({800, 600});
        const geom::Box vis{top_left.x, bottom_right.y, bottom_right.x, top_left.y};
        const std::vector<std::size_t> all = canvas->index().near({vis.x0 - 1, vis.y0 - 1, vis.x1 + 1, vis.y1 + 1});
        const auto picture = [&](const LayerPainter& painter) { return painted(painter, all, keep); };
        for (const bool colours : {true, false}) {
            SCOPED_TRACE(std::string(zoom.what) + (colours ? ", cut colours" : ", layer colours"));
            canvas->show_cut_colors = colours;
            const CutSideTable* sides = colours ? canvas->side_table() : nullptr;
            CoverageCache masks;
            FlattenedArcs arcs;
            masks.sync(CoverageCache::view_of(canvas->scale, canvas->ox, canvas->oy, 1.0), 0, canvas->index());
            arcs.sync(FlattenedArcs::band_of(canvas->scale), 0, canvas->index());
            LayerPainter keeping(*canvas, doc.entities, sides, vis, 1.0);
            keeping.keep_details(all, masks, arcs, keep, workers);
            EXPECT_GT(zoom.outlines ? arcs.bytes() : masks.bytes(), 0u);
            EXPECT_LE(largest_difference(picture(LayerPainter(*canvas, doc.entities, sides, vis, 1.0)), picture(keeping)), zoom.slack);
            // Other colours, the same kept coverage and outlines.
            doc.layers.find("CUT")->color = colours ? "#40ff40" : "#ff40ff";
            canvas->cut_colors["inside"] = colours ? QColor(0x20, 0x20, 0xff) : QColor(0xff, 0x3b, 0x3b);
            LayerPainter recoloured(*canvas, doc.entities, sides, vis, 1.0);
            const std::size_t bytes = masks.bytes() + arcs.bytes();
            recoloured.keep_details(all, masks, arcs, keep, workers);
            EXPECT_EQ(masks.bytes() + arcs.bytes(), bytes) << "nothing made anew";
            EXPECT_LE(largest_difference(picture(LayerPainter(*canvas, doc.entities, sides, vis, 1.0)), picture(recoloured)),
                      zoom.slack);
        }
    }
}

// What a band records of the kept coverage it lays on (at its second paint
// of that coverage) is laid on again, in the looks of the moment, exactly as
// the cache would lay it, across the seams of the bands; a change that makes
// the coverage anew records anew.
TEST_F(LayerCacheTest, ABandsRecordOfTheKeptCoverageLaysOnWhatTheCacheWould) {
    doc.add(mixed(600));
    view(2, 300, 400);  // the mixed entities up to five pixels across: most keep their coverage
    const QRectF keep(-16, -16, 832, 632);
    const Pt top_left = canvas->s2w({0, 0}), bottom_right = canvas->s2w({800, 600});
    const geom::Box vis{top_left.x, bottom_right.y, bottom_right.x, top_left.y};
    const std::vector<std::size_t> all = canvas->index().near({vis.x0 - 1, vis.y0 - 1, vis.x1 + 1, vis.y1 + 1});
    CoverageCache masks;
    FlattenedArcs arcs;
    masks.sync(CoverageCache::view_of(canvas->scale, canvas->ox, canvas->oy, 1.0), 0, canvas->index());
    arcs.sync(FlattenedArcs::band_of(canvas->scale), 0, canvas->index());
    constexpr int BANDS = 13;
    BandPainter bands;
    std::vector<BandMasks> records(BANDS);
    std::atomic<int> read{0};  // bands painted from their record, counted on the painting threads
    // The bands painted through their records (made where missing), or from the cache alone.
    const auto banded = [&](const LayerPainter& painter, bool recorded) {
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        bands.paint(image, BANDS, [&](QImage& rows, QPoint origin, int band) {
            QPainter qp(&rows);
            qp.translate(-QPointF(origin));
            qp.setRenderHint(QPainter::Antialiasing, true);
            SmallStrokes strokes(rows, origin, 1.0, {QRect(origin, rows.size())});
            if (!recorded) return painter.paint(qp, strokes, all, keep);
            BandMasks& record = records[static_cast<std::size_t>(band)];
            const BandMasks::Key key{masks.generation(), CoverageCache::anchor_of(canvas->ox, canvas->oy, 1.0),
                                     QRect(origin, rows.size())};
            record.prepare(key);
            if (record.reading()) ++read;
            painter.paint(qp, strokes, all, keep, nullptr, &record);
            record.finish();
        });
        return image;
    };
    struct Change {
        const char* what;
        std::function<void()> change;
        bool reads;  // the records stand: the coverage kept is the same
    };
    const Change changes[] = {
        {"painted once", [] {}, false},
        {"painted again, recorded", [] {}, false},
        {"a layer's colour", [&] { doc.layers.find("CUT")->color = "#40ff40"; }, true},
        // Entities 7 and 21 are dots under a pixel, recorded as such.
        {"selected and hovered", [&] {
             canvas->set_selection({doc.entities[5]->id, doc.entities[16]->id, doc.entities[7]->id});
             canvas->hover = doc.entities[20];
         }, true},
        {"a dot hovered", [&] { canvas->hover = doc.entities[21]; }, true},
        {"a layer hidden", [&] { doc.layers.find("MARK")->visible = false; }, true},
        {"cut colours, another pen", [&] { canvas->show_cut_colors = true; }, false},
        {"a side's colour, recorded", [&] { canvas->cut_colors["inside"] = QColor(0x20, 0x20, 0xff); }, false},
        {"another side's colour", [&] { canvas->cut_colors["outside"] = QColor(0xff, 0x20, 0x20); }, true},
    };
    canvas->show_cut_colors = false;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.change();
        LayerPainter painter(*canvas, doc.entities, canvas->show_cut_colors ? canvas->side_table() : nullptr, vis, 1.0);
        painter.keep_details(all, masks, arcs, keep, bands);
        read = 0;
        const QImage through_records = banded(painter, true);
        EXPECT_EQ(read.load(), change.reads ? BANDS : 0);
        EXPECT_EQ(largest_difference(through_records, banded(painter, false)), 0);
    }
    EXPECT_GT(records[6].masks().size(), 10u);
}

TEST_F(LayerCacheTest, AtFitEveryEntityShowsInItsColourOfTheMomentWhereItIs) {
    // 1200 entities 1 to 6 pixels across, 1.8 inches apart at 10 pixels per
    // inch: more than the index follows one by one when all of them move.
    std::vector<geom::EntityPtr> ents;
    std::vector<Pt> on;  // a point on each outline
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 30; ++j) {
            const Pt p{i * 1.8, -j * 1.8};
            const double s = 0.1 + ((i + j) % 6) * 0.1;
            switch ((i * 7 + j) % 3) {
            case 0: ents.push_back(std::make_shared<Line>(p, Pt{p.x + s, p.y + s / 2})); break;
            case 1:
                ents.push_back(std::make_shared<Poly>(std::vector<Pt>{p, {p.x + s, p.y}, {p.x + s / 2, p.y + s}},
                                                      std::vector<double>{0.3, 0.0, 0.0}, true));
                break;
            default: ents.push_back(std::make_shared<Circle>(Pt{p.x + s / 2, p.y}, s / 2)); break;
            }
            on.push_back(p);
        }
    doc.add(ents);
    ASSERT_GT(ents.size(), EntityIndex::FOLLOW_LIMIT);
    view(10, 20, 20);
    grab();
    // The same view in other colours: every entity shows in them where it lies.
    canvas->show_cut_colors = false;
    doc.layers.find("CUT")->color = "#00ff00";
    const QColor green(0, 0xff, 0);
    QImage img = grab();
    for (std::size_t k = 0; k < on.size(); ++k) ASSERT_LT(best_match(img, canvas->w2s(on[k]), green, 1), 60) << k;
    // Everything moved: each shows where it went, and nothing where it was.
    doc.update_entities(moved_all(0.9, 0.0));
    img = grab();
    for (std::size_t k = 0; k < on.size(); ++k) {
        ASSERT_LT(best_match(img, canvas->w2s({on[k].x + 0.9, on[k].y}), green, 1), 60) << k;
        ASSERT_GT(best_match(img, canvas->w2s(on[k]), green, 1), 200) << k;
    }
}

TEST_F(LayerCacheTest, HoverAndPansRepaintOnlyWhatTheyTouch) {
    // A grid of short lines over the view, 0.7 inch apart.
    std::atomic<int> calls{0};
    std::vector<geom::EntityPtr> ents;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 20; ++j)
            ents.push_back(
                std::make_shared<CountingLine>(Pt{i * 0.7, j * 0.7}, Pt{i * 0.7 + 0.5, j * 0.7 + 0.3}, calls));
    // A frame round most of the view, whose box covers most of the picture.
    const auto frame = std::make_shared<Poly>(std::vector<Pt>{{1, 1}, {16, 1}, {16, 11}, {1, 11}}, std::nullopt, true);
    ents.push_back(frame);
    doc.add(ents);
    grab();
    const int all = calls.exchange(0);
    EXPECT_GE(all, 600);
    canvas->hover = ents[45];
    grab();
    EXPECT_LE(calls.exchange(0), 12) << "a hover change repaints only around the two entities";
    canvas->hover = ents[300];
    grab();
    EXPECT_LE(calls.exchange(0), 12);
    canvas->hover = frame;
    grab();
    EXPECT_LE(calls.exchange(0), 200) << "hovering a long thin outline repaints along it, not its box";
    canvas->ox += 8;  // 8 pixels uncovered on the left
    grab();
    EXPECT_LE(calls.exchange(0), 40) << "a pan paints only the strip it uncovers";
    canvas->ox += 0.5;  // a fraction of a pixel: the picture cannot be shifted
    grab();
    EXPECT_GE(calls.exchange(0), 500);
    // An edit: only where the entity was and where it is now. (The cut sides
    // of a small drawing are made at once, reading every entity: off here.)
    canvas->show_cut_colors = false;
    grab();
    calls = 0;
    auto moved = std::make_shared<CountingLine>(Pt{0.7, 0.7 * 19}, Pt{1.2, 0.7 * 19 + 0.3}, calls);
    moved->id = ents[40]->id;
    doc.update_entities({{ents[40]->id, moved}});
    grab();
    EXPECT_LE(calls.exchange(0), 20) << "an edit repaints only around the entity before and after";
    doc.undo();
    grab();
    EXPECT_LE(calls.exchange(0), 20) << "so does its undo";
}

TEST_F(LayerCacheTest, EntitiesUnderAPixelAreDotsWithoutTheirGeometry) {
    std::atomic<int> calls{0};
    std::vector<geom::EntityPtr> ents;
    const auto place = [](int i) { return Pt{(i % 50) * 0.3, (i / 50) * 0.3}; };
    for (int i = 0; i < 2000; ++i)
        ents.push_back(std::make_shared<CountingLine>(place(i), Pt{place(i).x + 0.01, place(i).y + 0.005}, calls));
    doc.add(ents);
    canvas->show_cut_colors = false;
    canvas->index();  // its boxes come from the geometry
    calls = 0;
    view(40, 100, 500);  // 0.4 pixels long
    const QImage img = grab();
    EXPECT_EQ(calls.load(), 0);
    // Each is still drawn, as a dot of the layer's colour where it lies.
    for (int i : {0, 777, 1999})
        EXPECT_LT(best_match(img, canvas->w2s(place(i)), QColor(0xff, 0xb2, 0x3f), 1), 150) << i;
    view(400, 100, 500);  // 4 pixels long: drawn from their geometry
    grab();
    EXPECT_GT(calls.load(), 0);
}

// A big drawing's whole repaints after a change of the view, the drawing or
// its looks are painted on a worker: meanwhile the window shows the last
// picture (none for a drawing just opened) and answers, and the picture,
// once complete, is the one a canvas that kept nothing paints, at every zoom.
TEST_F(LayerCacheTest, ABigDrawingPaintedOnAWorkerEndsAsAFreshPaint) {
    canvas->show_cut_colors = false;
    const QImage empty = grab();
    doc.add(mixed(int(Canvas::BACKGROUND_INDEX_MIN) + 500));
    canvas->finish_index();
    const QImage opened = shows_now();
    ASSERT_TRUE(canvas->painting_pending());
    EXPECT_EQ(differing_pixels(opened, empty, 0), 0);
    EXPECT_NE(canvas->hit({0.025, 0.0125}), nullptr);
    document::Layer* cut = doc.layers.find("CUT");
    const std::string colour = cut->color;
    for (const auto& [name, change] : view_changes()) {
        SCOPED_TRACE(name);
        change();
        shows_now();
        ASSERT_TRUE(canvas->painting_pending());
        const QImage at_view = grab();
        EXPECT_EQ(differing_pixels(at_view, fresh(), 0), 0);
        cut->color = "#20c0ff";
        const QImage recoloured = grab();
        EXPECT_GT(differing_pixels(recoloured, at_view), 1000);
        cut->color = colour;
        const QImage meanwhile = shows_now();
        ASSERT_TRUE(canvas->painting_pending());
        EXPECT_EQ(differing_pixels(meanwhile, recoloured, 0), 0);
        canvas->hover = doc.entities[7];  // painted over the new picture once it lands
        shows_now();
        EXPECT_TRUE(canvas->painting_pending());
        canvas->hover = nullptr;
        canvas->finish_painting();
        EXPECT_EQ(differing_pixels(shows_now(), at_view, 0), 0);
    }
}

// Below the size that goes to the worker, a change of the view alone is
// painted at once, as a canvas that kept nothing paints it.
TEST_F(LayerCacheTest, ASmallDrawingsViewChangeIsPaintedAtOnce) {
    canvas->show_cut_colors = false;
    doc.add(mixed(int(Canvas::BACKGROUND_INDEX_MIN) / 4));
    grab();
    for (const auto& [name, change] : view_changes()) {
        SCOPED_TRACE(name);
        change();
        const QImage at_once = shows_now();
        ASSERT_FALSE(canvas->painting_pending());
        EXPECT_EQ(differing_pixels(at_once, fresh(), 0), 0);
    }
}

// A big drawing just opened shows each band of its picture as soon as the
// worker has finished it: all of them show before the picture is taken over.
TEST_F(LayerCacheTest, AJustOpenedBigDrawingShowsEachBandWhenFinished) {
    canvas->show_cut_colors = false;
    doc.add(mixed(int(Canvas::BACKGROUND_INDEX_MIN) + 500));
    const QImage wanted = fresh();
    canvas->finish_index();
    shows_now();
    ASSERT_TRUE(canvas->painting_pending());
    // No event is handled here, so the finished picture is not taken over:
    // what shows comes from the bands alone.
    int renders = 0;
    while (shows_now() != wanted) ASSERT_LT(++renders, 20000);
    EXPECT_TRUE(canvas->painting_pending());
    canvas->finish_painting();
    EXPECT_EQ(differing_pixels(shows_now(), wanted, 0), 0);
}

// A zoom, a pan or a change of looks while a big drawing's picture is
// painted on a worker waits for nothing: the picture shown moves with the
// view at once, the stale one is dropped, and the one that lands is that of
// the moment, as a fresh paint.
TEST_F(LayerCacheTest, AChangeWhileAWorkerPaintsShowsAtOnceAndEndsAsAFreshPaint) {
    canvas->show_cut_colors = false;
    view(40, 100, 300);
    std::vector<geom::EntityPtr> ents = mixed(int(Canvas::BACKGROUND_INDEX_MIN) + 500);
    // A short line alone below the rest, to find in the pictures.
    const Pt mark{5, -3};
    ents.push_back(std::make_shared<Line>(Pt{mark.x - 0.5, mark.y}, Pt{mark.x + 0.5, mark.y}));
    doc.add(ents);
    // A layer with nothing on it changing colour has the drawing repainted
    // on the worker, to the same picture.
    document::Layer* spare = &doc.layers.set("SPARE", document::new_layer_record("SPARE"));
    const QColor cut(0xff, 0xb2, 0x3f);
    const QPointF at(300, 450);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"zoom in", [&] { canvas->zoom_at(3, at); }},
        {"zoom out", [&] { canvas->zoom_at(0.4, at); }},
        {"pan", [&] { canvas->ox += 37, canvas->oy -= 21; }},
        {"two notches, the second while the first is painted", [&] {
             canvas->zoom_at(1.2, at);
             shows_now();
             canvas->zoom_at(1.2, at);
         }},
        {"a layer's colour", [&] { doc.layers.find("CUT")->color = "#20c0ff"; }},
    };
    int k = 0;
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        grab();
        const QPointF was = canvas->w2s(mark);
        spare->color = k++ % 2 ? "#102030" : "#405060";
        // The repaint thread is held until the change is made, so that the
        // change always comes while the worker paints, however busy the machine.
        std::promise<void> gate;
        const QFuture<void> holding = QtConcurrent::run(&layer_pool(), [held = gate.get_future().share()] { held.wait(); });
        shows_now();
        ASSERT_TRUE(canvas->painting_pending());
        change();
        const QPointF is = canvas->w2s(mark);
        const QImage meanwhile = shows_now();
        EXPECT_TRUE(canvas->painting_pending());
        // The last picture shows where the new view puts it (zoomed out, the
        // line is fainter than it will be).
        if (is != was) {
            EXPECT_LT(best_match(meanwhile, is, cut) + 50, best_match(meanwhile, was, cut));
        }
        gate.set_value();
        canvas->finish_painting();
        EXPECT_EQ(differing_pixels(shows_now(), fresh(), 0), 0);
    }
}

TEST_F(LayerCacheTest, TextsWhoseOutlinesFailAreNotAskedAgainByThePaint) {
    // The outlines are built with the spatial index, and a text whose
    // outlines fail has no box, so no band asks for them again, on any of
    // the painting threads.
    std::atomic<int> bad_calls{0};
    geom::set_text_builder([&](const geom::Record& params) {
        if (params.value("text", "") == "bad") {
            ++bad_calls;
            throw std::runtime_error("no such glyph");
        }
        return geom::Rings{{{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}};
    });
    std::vector<geom::EntityPtr> texts;
    for (int i = 0; i < 200; ++i) {
        geom::Record params = {{"text", i % 2 ? "bad" : "ok"}};
        texts.push_back(
            std::make_shared<geom::Text>(params, geom::Affine::translate((i % 20) * 0.8, Y1 + (i / 20) * 0.8)));
    }
    doc.add(texts);
    canvas->show_cut_colors = false;
    const QImage img = grab();
    const int asked = bad_calls.load();
    const QPointF good_edge = canvas->w2s({0.25, Y1});
    canvas->ox += 10;
    grab();
    canvas->scale *= 1.3;
    grab();
    geom::set_text_builder({});
    EXPECT_GT(asked, 0);
    EXPECT_EQ(bad_calls.load(), asked);
    // The good ones show.
    EXPECT_LT(best_match(img, good_edge, QColor(0xff, 0xb2, 0x3f), 2), 60);
}

TEST_F(LayerCacheTest, PaintingKeepsFarLessThanTheDrawing) {
    canvas->resize(400, 300);
    const std::size_t before_drawing = base::allocated_bytes();
    doc.add(mixed(40000));
    const std::size_t drawing = base::allocated_bytes() - before_drawing;
    canvas->zoom_extents();
    // The index and the cut sides serve more than painting.
    canvas->index();
    canvas->cut_sides();
    canvas->side_table();
    canvas->finish_cut_sides();  // made on a worker for a drawing this big
    const std::size_t before_paint = base::allocated_bytes();
    grab();
    canvas->ox += 3;
    canvas->hover = doc.entities[5];
    grab();
    const std::size_t kept = base::allocated_bytes() - before_paint;
    // A few pictures and the cut side of each path; no painter path per entity.
    EXPECT_LT(kept, drawing / 2) << kept << " bytes kept for a drawing of " << drawing;
}

}  // namespace
}  // namespace zorncad::canvas::testing

/*
 * Checks the icons that icon() hands out by painting them and looking at the pixels. picture()
 * turns an icon into a 24 or 48 pixel image, and the tests then count its ink, compare it whole
 * with another picture or sample single spots through at_grid(). Keys without a drawing are held
 * against lettered(), which paints the expected letters separately with caption(). Two of the
 * tests walk DRAWN_KEYS, so a new drawing is held to their rules once its key is in that list.
 */
#include "zorncad/icons/icons.h"
#include "zorncad/icons/primitives.h"

#include "icon_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorncad::icons {
namespace {

using namespace detail;

using testing::at_grid;
using testing::DRAWN_KEYS;
using testing::inked_pixels;
using testing::paint_on_grid;
using testing::picture;

// What a key without a drawing must look like: its lettering, bold, size 10, centred.
QImage lettered(const QString& lettering, int size) {
    // The integer division gives scale 1 for 24 and 2 for 48. A size that is not a multiple of 24
    // would be cut down to a smaller picture.
    return paint_on_grid(size / 24, [&](QPainter& p) { caption(p, lettering, 10); });
}

TEST(IconFactory, HoldsBothSizesAndPaintsOnce) {
    const QIcon first = icon(QStringLiteral("line"));
    EXPECT_EQ(first.availableSizes(), (QList<QSize>{QSize(24, 24), QSize(48, 48)}));
    // Copies of one QIcon share a cache key while separately built icons do not, so equal keys
    // show that the second call returned the icon made by the first.
    EXPECT_EQ(icon(QStringLiteral("line")).cacheKey(), first.cacheKey());
    const QIcon unknown = icon(QStringLiteral("hatch"));
    EXPECT_EQ(icon(QStringLiteral("hatch")).cacheKey(), unknown.cacheKey());
}

TEST(IconFactory, EveryKeyHasItsOwnDrawingAtBothSizes) {
    for (const QString& key : DRAWN_KEYS) {
        SCOPED_TRACE(key.toStdString());
        const QIcon drawn = icon(key);
        // The drawn keys are lower case and matching is case-sensitive, so the upper-case key
        // falls back to letters. This catches a listed key that has no drawing of its own.
        const QIcon letters = icon(key.toUpper());  // no drawing: lettered
        for (const int size : {24, 48}) {
            const QImage image = picture(drawn, size);
            ASSERT_EQ(image.size(), QSize(size, size));
            // Asks for more inked pixels than the picture is wide, so a blank picture or a few
            // stray specks fail.
            EXPECT_GT(inked_pixels(image), size);
            EXPECT_NE(image, picture(letters, size));
        }
        // Strokes are twice as wide in the large picture: about four times the ink.
        const double ink_ratio = double(inked_pixels(picture(drawn, 48))) / inked_pixels(picture(drawn, 24));
        // The range is wide because inked_pixels() counts faint edge pixels in full. They weigh
        // more in the small picture and move the ratio away from an exact 4.
        EXPECT_GT(ink_ratio, 2.8);
        EXPECT_LT(ink_ratio, 5.0);
    }
}

TEST(IconFactory, NoTwoDrawingsAlikeButGearAndSprocket) {
    QList<QImage> pictures;
    for (const QString& key : DRAWN_KEYS) {
        // Pictures are stored in the order of DRAWN_KEYS, so one index serves both lists below.
        pictures.append(picture(icon(key), 48));
    }
    for (qsizetype i = 0; i < DRAWN_KEYS.size(); ++i) {
        for (qsizetype j = i + 1; j < DRAWN_KEYS.size(); ++j) {
            // Checking one order is enough: j is greater than i, and gear stands before sprocket
            // in DRAWN_KEYS. The comparison below also demands that these two really are
            // identical.
            const bool same_wheel = DRAWN_KEYS[i] == "gear" && DRAWN_KEYS[j] == "sprocket";
            EXPECT_EQ(pictures[i] == pictures[j], same_wheel)
                << DRAWN_KEYS[i].toStdString() << " vs " << DRAWN_KEYS[j].toStdString();
        }
    }
}

TEST(IconFactory, KeysWithoutDrawingAreLettered) {
    struct Case {
        QString key;
        QString lettering;
    };
    const Case cases[] = {
        {"hatch", "HA"},
        {"Line", "LI"},         // case matters
        {"line ", "LI"},        // so does a trailing blank
        {"x", "X"},             // one character
        {"Cut_inside", "CU"},   // the cut prefix is case-sensitive too
        {"lib", "LI"},          // a part of library is not library
        {"librarysave", "LI"},  // nor is a key running on past it
        {"Library", "LI"},
        {"drill list", "DR"},
        {QString::fromUtf8("\xc3\xa4rger"), QString::fromUtf8("\xc3\x84R")},                // characters, not bytes
        {QString::fromUtf8("\xf0\x9d\x90\x80zz"), QString::fromUtf8("\xf0\x9d\x90\x80Z")},  // a pair is one character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        for (const int size : {24, 48}) {
            // The match is pixel for pixel, so a difference in font, weight, size or position
            // fails as well as a wrong letter.
            EXPECT_EQ(picture(icon(c.key), size), lettered(c.lettering, size));
        }
    }
}

// An empty key has no letters to paint, yet it must still yield an icon with both sizes, and that
// icon is kept for the next call like the others.
TEST(IconFactory, EmptyKeyGivesTransparentPictures) {
    const QIcon empty = icon(QString());
    EXPECT_EQ(empty.availableSizes().size(), 2);
    EXPECT_EQ(inked_pixels(picture(empty, 24)), 0);
    EXPECT_EQ(inked_pixels(picture(empty, 48)), 0);
    EXPECT_EQ(icon(QString()).cacheKey(), empty.cacheKey());
}

TEST(IconFactory, EveryCutKeyIsACutSide) {
    // The bare prefix with nothing after it serves as the reference for a cut side without a
    // recognised ending.
    const QImage plain = picture(icon(QStringLiteral("cut_")), 48);
    EXPECT_EQ(picture(icon(QStringLiteral("cut_whatever")), 48), plain);
    EXPECT_NE(plain, lettered(QStringLiteral("CU"), 48));
    EXPECT_NE(picture(icon(QStringLiteral("cut_online")), 48), plain);  // same shape, green
    // Grid point (6, 12) lies on the part outline, which shows in the plain foreground colour
    // here; cut_online covers the same spot with green.
    EXPECT_EQ(at_grid(plain, 6, 12, 2).rgb(), FG.rgb());
}

TEST(IconFactory, LibsaveIsLibraryWithAGreenMark) {
    const QImage library = picture(icon(QStringLiteral("library")), 48);
    const QImage libsave = picture(icon(QStringLiteral("libsave")), 48);
    const QPointF mark(40, 40);  // (20, 20) on the grid
    int changed = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            if (library.pixel(x, y) != libsave.pixel(x, y)) {
                ++changed;
                // Adding 0.5 measures from the pixel's centre. The mark's radius of 1.8 grid units
                // is 3.6 pixels at this size, and one more pixel is allowed for its soft edge, so
                // a change 4.6 pixels or further from the mark fails.
                EXPECT_LT(std::hypot(x + 0.5 - mark.x(), y + 0.5 - mark.y()), 2 * 1.8 + 1) << x << "," << y;
            }
        }
    }
    // A disc of radius 3.6 covers about 40 pixels, so the lower bound of 20 proves a real mark
    // while leaving room for pixels that already had its colour.
    EXPECT_GT(changed, 20);
    EXPECT_EQ(at_grid(libsave, 20, 20, 2).rgb(), QColor("#3dff8a").rgb());
}

// Spots where a drawing must show a given colour (or nothing), sampled in the 48 pixel picture.
TEST(IconFactory, DrawingsPutTheirColoursInPlace) {
    // Coordinates are in the 24 unit grid, not in pixels. Rows for translucent tints widen
    // alpha_tolerance to 6, while opaque colours keep the default of 2.
    struct Probe {
        const char* key;
        double x, y;
        QColor colour;  // Qt::transparent: nothing painted there
        int alpha_tolerance = 2;
    };
    const QColor background("#16191f");
    const QColor gold("#e8c547");
    const Probe probes[] = {
        {"line", 12, 12, FG},
        {"line", 4, 19, ACC},
        {"mirror", 12, 3, QColor("#3fa9ff")},
        {"rotate", 12, 20, FG},
        {"rotate", 18.5, 8, Qt::transparent},  // the upper-right quarter stays open
        {"text", 12, 21, ACC},
        {"trim", 17, 12, QColor("#ff4d4d")},
        {"union", 12, 12, QColor(255, 122, 26, 70), 6},  // even tint, no outline across the overlap
        {"subtract", 5, 12, QColor(255, 122, 26, 70), 6},
        {"subtract", 12, 12, Qt::transparent},  // the bite
        {"intersect", 12, 12, QColor(255, 122, 26, 90), 6},
        {"bridge", 12, 3, background},  // the block hides the ring's top
        {"bridge", 10.5, 5, ACC},
        {"check", 10, 18, QColor("#3dff8a")},
        {"delete", 12, 12, QColor("#ff5c5c")},
        {"cut_auto", 3, 12, QColor("#3f8cff")},
        {"cut_auto", 16.5, 12, QColor("#ff3b3b")},
        {"cut_inside", 8.5, 12, QColor("#ff3b3b")},
        {"cut_outside", 3, 12, QColor("#3f8cff")},
        {"cut_online", 6, 12, QColor("#33dd66")},  // covers the part outline
        {"gear", 21.5, 12, FG},
        {"flange", 18, 10.8, ACC},
        {"backer", 2.5, 14, QColor("#c46bff")},
        {"punch", 12, 12, QColor("#45c8ff")},
        {"sign", 4.5, 7.5, FG},
        {"join", 10, 8, QColor("#3fa9ff")},
        {"kerf", 4.5, 12, QColor(255, 122, 26, 140), 6},
        {"kerf", 12, 12, background},
        {"drill", 12, 12, gold},
        {"drill", 3, 12, gold},
        {"drillconvert", 22.5, 12, gold},
        {"drilllist", 8, 8, gold},
        {"drilllist", 14, 12.5, FG},
        {"dots", 10.2, 10.2, ACC},
        {"dots", 6.5 + 1.2, 6.5, Qt::transparent},  // corner dots are small (0.76)
        {"clock", 12, 8, ACC},
        {"firering", 12, 20, FG},
        {"firering", 12, 14, Qt::transparent},  // the bottom rim's upper half is not drawn
        {"catalog", 17, 17, ACC},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(std::string(probe.key) + " at " + std::to_string(probe.x) + ", " + std::to_string(probe.y));
        // Two pixels cover one grid unit, and the product is cut to a whole number: (18.5, 8)
        // reads pixel (37, 16).
        const QColor seen = at_grid(picture(icon(QString::fromLatin1(probe.key)), 48), probe.x, probe.y, 2);
        // A fully transparent pixel has no meaningful colour, so the channel checks are skipped
        // for it.
        if (probe.colour.alpha() == 0) {
            EXPECT_EQ(seen.alpha(), 0);
            continue;
        }
        EXPECT_NEAR(seen.alpha(), probe.colour.alpha(), probe.alpha_tolerance);
        // Colours get a little slack because painting stores them multiplied by their alpha. At
        // alpha 70 one stored step is worth about 255 / 70, or 3.6, once converted back.
        EXPECT_NEAR(seen.red(), probe.colour.red(), 4);
        EXPECT_NEAR(seen.green(), probe.colour.green(), 4);
        EXPECT_NEAR(seen.blue(), probe.colour.blue(), 4);
    }
}

}  // namespace
}  // namespace zorncad::icons

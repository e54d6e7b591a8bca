// Pictures as brightness grids: how they are read, shrunk and sampled.
#include "zorncad/generators/decorative/brightness.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "base/errors.h"

namespace zorncad::generators::decorative {
namespace {

// With no format given, Qt picks one from the suffix of the name. The file lives only as long as
// dir, which deletes its folder when destroyed.
std::string saved(const QTemporaryDir& dir, const QImage& image, const QString& name, const char* format = nullptr) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path.toStdString();
}

// A new QImage holds uninitialised pixels, so the fill is needed. Transparent colours need a
// format with alpha, which the default RGB32 lacks.
QImage filled(int w, int h, QColor colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

TEST(LoadGray, PicturesAreShrunkToTheirLongestSideButNeverBelowOnePixel) {
    QTemporaryDir dir;
    struct Case {
        int w, h, max_side;
        int want_w, want_h;
    };
    // The longer side sets the scale and nothing is enlarged: 1200 x 600 at 900 is scaled by 0.75
    // to 900 x 450, while 600 x 400 stays. For 2000 x 1 the height would be 0.45 of a row, so it
    // is held at 1.
    const Case cases[] = {
        {1200, 600, 900, 900, 450}, {600, 400, 900, 600, 400},
        {900, 900, 900, 900, 900},  {3, 5, 900, 3, 5},  // rows shorter than their stored, padded length
        {2000, 1, 900, 900, 1},                         // would shrink to no row at all
        {1, 2000, 500, 1, 500},
    };
    for (const Case& c : cases) {
        const BrightnessGrid g = load_gray(saved(dir, filled(c.w, c.h, Qt::white), "pic.png"), c.max_side);
        EXPECT_EQ(g.width, c.want_w) << c.w << " x " << c.h;
        EXPECT_EQ(g.height, c.want_h) << c.w << " x " << c.h;
        // One value per pixel: the padding Qt adds to stored rows must not get into the grid.
        EXPECT_EQ(g.values.size(), static_cast<std::size_t>(c.want_w) * c.want_h);
    }
}

TEST(LoadGray, ValuesAreGreyLevelsFromTheTopRowDown) {
    QTemporaryDir dir;
    // A photo as a camera program writes it: JPEG, white above black.
    QImage photo = filled(40, 20, Qt::white);
    // The temporary painter is destroyed at the end of the statement, which ends the painting
    // before the image is saved.
    QPainter(&photo).fillRect(0, 10, 40, 10, Qt::black);
    const BrightnessGrid jpeg = load_gray(saved(dir, photo, "photo.jpg", "JPG"));
    // JPEG is lossy, so these values get a tolerance and are read well away from the edge at row
    // 10. The PNG and BMP values below are compared exactly.
    EXPECT_NEAR(jpeg.at(20, 2), 1.0, 0.02);
    EXPECT_NEAR(jpeg.at(20, 17), 0.0, 0.02);

    // Transparent parts are white: no holes where the picture has nothing.
    QImage cut_out = filled(10, 10, Qt::transparent, QImage::Format_ARGB32);
    QPainter(&cut_out).fillRect(0, 0, 5, 10, Qt::black);
    const BrightnessGrid png = load_gray(saved(dir, cut_out, "logo.png"));
    EXPECT_EQ(png.at(1, 5), 0.0);
    EXPECT_EQ(png.at(8, 5), 1.0);

    const BrightnessGrid grey = load_gray(saved(dir, filled(3, 3, QColor(51, 51, 51)), "grey.bmp"));
    for (const double v : grey.values) EXPECT_EQ(v, 51 / 255.0);
}

TEST(LoadGray, FilesThatAreNoPicturesAreRefused) {
    QTemporaryDir dir;
    QFile text(dir.filePath("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture\n");
    text.close();
    // A text file with a picture's suffix, a missing file and a folder must all end in the same
    // message.
    for (const QString& path : {text.fileName(), dir.filePath("missing.png"), dir.path()}) {
        try {
            load_gray(path.toStdString());
            ADD_FAILURE() << path.toStdString() << " was read";
        } catch (const base::ValueError& e) {
            EXPECT_STREQ(e.what(), "Can't open that picture.");
        }
    }
}

TEST(Sample, MeansTheBlockAroundThePositionCutAtTheEdges) {
    // Value of column x, row y: x + 10 * y.
    BrightnessGrid g{5, 5, {}};
    for (int y = 0; y < 5; ++y) {
        // Values go in row by row from the top, the order the grid stores them in.
        for (int x = 0; x < 5; ++x) g.values.push_back(x + 10.0 * y);
    }
    struct Case {
        double u, v, want;
    };
    // The position maps to column u * 4 and row v * 4, cut to whole numbers, and the block reaches
    // one cell each way. For (0.5, 0.0) that is columns 1 to 3 of rows 0 and 1, as the row above
    // is missing: 42 / 6 = 7.
    const Case cases[] = {
        {0.0, 0.0, (0 + 1 + 10 + 11) / 4.0},    // top-left 2 by 2
        {1.0, 1.0, (33 + 34 + 43 + 44) / 4.0},  // bottom-right 2 by 2
        {0.5, 0.5, 22.0},                       // the 3 by 3 block around (2, 2)
        {0.5, 0.0, (1 + 2 + 3 + 11 + 12 + 13) / 6.0},
        {-0.2, 0.0, (0 + 1 + 10 + 11) / 4.0},  // outside acts as the nearest edge
        {1.0, 1.5, (33 + 34 + 43 + 44) / 4.0},
        {0.99, 0.5, 23.0},  // 0.99 * 4 is cut to column 3 ...
        {0.74, 0.5, 22.0},  // ... and 2.96 to column 2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::_sample(g, c.u, c.v), c.want) << c.u << ", " << c.v;
    }
    // A single pixel is its own block, so every position gives its value.
    const BrightnessGrid one{1, 1, {0.25}};
    EXPECT_EQ(detail::_sample(one, 0.7, -3), 0.25);
}

TEST(LoadGray, ADamagedPictureSaysSo) {
    QTemporaryDir dir;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage photo(60, 40, QImage::Format_RGB32);
    // Varied pixels give the JPEG plenty of picture data to lose when it is halved. The product
    // can pass 255, hence the remainder.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 4, y * 6, (x * y) % 256));
    ASSERT_TRUE(photo.save(&buffer, "JPG"));
    QFile cut(dir.filePath("face.jpg"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(jpeg.left(jpeg.size() / 2));
    cut.close();
    try {
        load_gray(cut.fileName().toStdString());
        ADD_FAILURE() << "a truncated picture was read";
    } catch (const base::ValueError& e) {
        // A picture cut short is told apart from a file that is no picture, which gets the other
        // message.
        EXPECT_STREQ(e.what(), "The picture is damaged: its data ends before the picture does.");
    }
}

}  // namespace
}  // namespace zorncad::generators::decorative

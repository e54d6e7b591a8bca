// Pictures whose files are cut short or broken are told as damaged before a
// decoder makes do with them (a JPEG cut short decodes over a grey remainder).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <string>

#include "scratch_path.h"
#include "zorncad/files/picture_check.h"
#include "zorncad/files/trace.h"

namespace zorncad::files {
namespace {

// A picture with detail everywhere, so a cut lands in the middle of its data.
QImage busy_picture() {
    QImage image(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y) % 256));
    return image;
}

QByteArray encoded(const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(busy_picture().save(&buffer, format)) << format;
    return bytes;
}

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(MENDREL_FIXTURES "/images/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QString written(const char* name, const QByteArray& bytes) {
    const QString path = testing::scratch_path(QString::fromUtf8(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

}  // namespace

TEST(PictureCheck, WholePicturesPassAndCutOnesAreDamaged) {
    const std::vector<std::pair<const char*, QByteArray>> pictures = {
        {"JPEG", encoded("JPG")},  {"PNG", encoded("PNG")},      {"BMP", encoded("BMP")},
        {"WebP", encoded("WEBP")}, {"GIF", fixture("ring.gif")},
    };
    for (const auto& [kind, bytes] : pictures) {
        ASSERT_GT(bytes.size(), 100) << kind;
        EXPECT_EQ(picture_damage(bytes), std::nullopt) << kind;
        for (const qsizetype kept : {bytes.size() * 6 / 10, bytes.size() - 1}) {
            EXPECT_EQ(picture_damage(bytes.left(kept)), "its data ends before the picture does")
                << kind << " cut to " << kept << " of " << bytes.size() << " bytes";
        }
    }
    // Bytes after a JPEG's end do not make it damaged; a segment that is no marker does.
    const QByteArray jpeg = encoded("JPG");
    EXPECT_EQ(picture_damage(jpeg + "trailing bytes"), std::nullopt);
    const qsizetype after_first_segment = 4 + (static_cast<uchar>(jpeg[4]) << 8 | static_cast<uchar>(jpeg[5]));
    EXPECT_EQ(picture_damage(jpeg.left(after_first_segment) + "xx" + jpeg.mid(after_first_segment)),
              "its structure is broken");
    // Kinds without a check are left to their decoders.
    EXPECT_EQ(picture_damage("II*\0 a TIFF header"), std::nullopt);
}

TEST(PictureCheck, ATruncatedJpegIsRefusedBeforeItIsTraced) {
    const QString path = written("truncated.jpg", encoded("JPG").chopped(400));
    try {
        load_gray(path);
        ADD_FAILURE() << "a truncated picture was read";
    } catch (const DamagedPicture& e) {
        EXPECT_STREQ(e.what(), "The picture is damaged: its data ends before the picture does.");
    }
}

}  // namespace zorncad::files

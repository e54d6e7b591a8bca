// The splash picture: the logo scaled into its 132-pixel box, texts without it.
#include <QImage>
#include <gtest/gtest.h>

#include "zorncad/startup/splash.h"

namespace zorncad::startup {
namespace {

TEST(Splash, LogoKeepsItsAspectInsideTheBox) {
    const QString file = QStringLiteral(MENDREL_TEST_TMP "/wide_logo.png");
    QImage logo(264, 132, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(file));
    const QImage pic = splash_picture(file).toImage();
    EXPECT_EQ(pic.size(), QSize(560, 300));
    EXPECT_EQ(pic.pixelColor(36 + 66, 64 + 33), QColor(Qt::red));
    EXPECT_EQ(pic.pixelColor(36 + 66, 64 + 100), QColor("#14171c"));  // below the 66-pixel-high logo
    EXPECT_EQ(pic.pixelColor(2, 296).red(), 0xff);                    // the accent bar
}

TEST(Splash, MissingPictureLeavesItsBoxEmpty) {
    const QImage pic = splash_picture(QStringLiteral(MENDREL_TEST_TMP "/no_such.png")).toImage();
    EXPECT_EQ(pic.pixelColor(36 + 66, 64 + 66), QColor("#14171c"));
}

}  // namespace
}  // namespace zorncad::startup

/*
 * Checks which picture becomes the program's icon. Each table case fills a temporary program
 * folder with an assets folder whose two files are good, unreadable or absent, then asks
 * app_icon_from for the icon. A file is recognised by the colour of its centre pixel, the fallback
 * by sharing its cache key with the drawn star. The last test asks app_icon, which takes no
 * folder, and relies on the test program having no assets beside it.
 */
#include "zorncad/icons/icons.h"

#include "icon_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zorncad::icons {
namespace {

using testing::picture;

// The two colours must differ, as they alone tell which file was loaded.
const QColor ICO_COLOUR(200, 0, 0);
const QColor PNG_COLOUR(0, 0, 200);

enum class Asset { missing, good, unreadable };

// A missing asset matches neither branch and writes nothing. A failed ASSERT here returns from
// this helper only, not from the calling test.
void write_asset(const QDir& assets, const char* name, const char* format, Asset asset, const QColor& colour) {
    const QString path = assets.filePath(QString::fromLatin1(name));
    if (asset == Asset::good) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, format));
    } else if (asset == Asset::unreadable) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a picture");
    }
}

TEST(AppIcon, PrefersIcoThenPngThenTheDrawnStar) {
    struct Case {
        const char* name;
        Asset ico, png;
        QColor expected;  // invalid: the drawn star
    };
    const Case cases[] = {
        {"both files", Asset::good, Asset::good, ICO_COLOUR},
        {"only the png", Asset::missing, Asset::good, PNG_COLOUR},
        {"unreadable ico, good png", Asset::unreadable, Asset::good, PNG_COLOUR},
        {"only the ico", Asset::good, Asset::missing, ICO_COLOUR},
        {"neither", Asset::missing, Asset::missing, QColor()},
        {"both unreadable", Asset::unreadable, Asset::unreadable, QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no file of an earlier one can be picked up.
        QTemporaryDir program_dir;
        ASSERT_TRUE(program_dir.isValid());
        const QDir dir(program_dir.path());
        ASSERT_TRUE(dir.mkdir(QStringLiteral("assets")));
        const QDir assets(dir.filePath(QStringLiteral("assets")));
        write_asset(assets, "mendrel.ico", "ICO", c.ico, ICO_COLOUR);
        write_asset(assets, "mendrel.png", "PNG", c.png, PNG_COLOUR);

        const QIcon found = app_icon_from(program_dir.path());
        ASSERT_FALSE(found.isNull());
        if (c.expected.isValid()) {
            EXPECT_EQ(picture(found, 32).pixelColor(16, 16), c.expected);
        } else {
            // Copies of one QIcon share a cache key, so this holds only if icon() hands out the
            // same star each time.
            EXPECT_EQ(found.cacheKey(), icon(QStringLiteral("star")).cacheKey());
        }
    }
}

TEST(AppIcon, AFolderNamedLikeTheFileIsNoIcon) {
    QTemporaryDir program_dir;
    // mkpath makes a directory with the icon's name, so the path exists but holds no picture.
    ASSERT_TRUE(QDir(program_dir.path()).mkpath(QStringLiteral("assets/mendrel.ico")));
    EXPECT_EQ(app_icon_from(program_dir.path()).cacheKey(), icon(QStringLiteral("star")).cacheKey());
}

TEST(AppIcon, LooksBesideTheProgram) {
    // The test program has no assets folder beside it, so the drawn star stands in.
    ASSERT_FALSE(QDir(QCoreApplication::applicationDirPath()).exists(QStringLiteral("assets")));
    EXPECT_EQ(app_icon().cacheKey(), icon(QStringLiteral("star")).cacheKey());
}

}  // namespace
}  // namespace zorncad::icons

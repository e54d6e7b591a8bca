#include "zorncad/text/fonts.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace zorncad::text {
namespace {

const QString LIBERATION = "/usr/share/fonts/truetype/liberation2/";
const QString DEJAVU = "/usr/share/fonts/truetype/dejavu/";

// A failed ASSERT leaves only this helper and not the calling test, which then goes on without the
// file.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

void copy_file(const QString& from, const QString& to) { ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString(); }

TEST(FontRegistry, LoadFontFileRemembersEachAbsolutePath) {
    const QString path = LIBERATION + "LiberationSerif-Italic.ttf";
    EXPECT_EQ(load_font_file(path), QString("Liberation Serif"));

    const QString old_cwd = QDir::currentPath();
    // The same file is now named by a relative path with a detour through "..", which must lead to
    // the same absolute path.
    ASSERT_TRUE(QDir::setCurrent(LIBERATION));
    const auto again = load_font_file("./../liberation2/LiberationSerif-Italic.ttf");
    // Put back before the result is checked, so that the current folder is right for later tests
    // whatever the outcome.
    QDir::setCurrent(old_cwd);
    EXPECT_EQ(again, QString("Liberation Serif"));
}

TEST(FontRegistry, FilesThatAreNotFontsGiveNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString junk = dir.filePath("junk.ttf");
    write_file(junk, "this is not a font");
    EXPECT_EQ(load_font_file(junk), std::nullopt);
    // Remembered as a failure: a later good file at the same path is not retried.
    QFile::remove(junk);
    // The path now holds a good font, so a second attempt at reading it would succeed; getting
    // nothing shows that the first answer was kept.
    copy_file(LIBERATION + "LiberationSans-Regular.ttf", junk);
    EXPECT_EQ(load_font_file(junk), std::nullopt);
}

TEST(FontRegistry, OnlyRegularLocalFontFilesUnderTheCapAreOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = LIBERATION + "LiberationSans-Regular.ttf";
    // Good font data under the wrong extension, to show that the name is checked as well as the
    // content.
    copy_file(real, dir.filePath("font.txt"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ttf"));
    {
        QFile big(dir.filePath("big.ttf"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte above the limit, the smallest size that must be refused.
        ASSERT_TRUE(big.resize(MAX_FONT_FILE_BYTES + 1));  // sparse, costs no disk
    }
    ASSERT_TRUE(QFile::link(real, dir.filePath("link.ttf")));
    copy_file(real, dir.filePath("UPPER.TTF"));

    // The name is used only in the failure message, to tell which row of the table went wrong.
    struct Case {
        const char* name;
        QString path;
        bool accepted;
    };
    const Case cases[] = {
        {"installed font", real, true},
        {"symlink to a font", dir.filePath("link.ttf"), true},
        {"upper-case extension", dir.filePath("UPPER.TTF"), true},
        {"empty path", "", false},
        {"missing file", dir.filePath("missing.ttf"), false},
        {"font under another extension", dir.filePath("font.txt"), false},
        {"folder with a font name", dir.filePath("folder.ttf"), false},
        {"larger than the cap", dir.filePath("big.ttf"), false},
        {"url", "http://example.com/font.ttf", false},
        {"network share", "//server/share/font.ttf", false},
        {"device", "/dev/zero", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_acceptable_font_file(c.path), c.accepted) << c.name;
    }
    // The loader must apply the same rules as the check above; font.txt holds a font that would
    // load if only its content counted.
    EXPECT_EQ(load_font_file(dir.filePath("big.ttf")), std::nullopt);
    EXPECT_EQ(load_font_file(dir.filePath("font.txt")), std::nullopt);
}

TEST(FontRegistry, LoadFontFolderRegistersFontFilesDirectlyInIt) {
    // Registered files must outlive the test: Qt opens them when it draws.
    static QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two files count: A.TTF, whose extension is in upper case, and b.otf, which holds TrueType
    // data under another accepted extension. The broken collection gives no font, .woff and .txt
    // are not taken, and the font in the subfolder is not reached.
    copy_file(LIBERATION + "LiberationMono-Regular.ttf", dir.filePath("A.TTF"));
    copy_file(DEJAVU + "DejaVuSerif.ttf", dir.filePath("b.otf"));
    write_file(dir.filePath("c.ttc"), "broken collection");
    copy_file(DEJAVU + "DejaVuSansMono.ttf", dir.filePath("d.woff"));
    write_file(dir.filePath("notes.txt"), "notes");
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    copy_file(DEJAVU + "DejaVuSans.ttf", dir.filePath("sub/e.ttf"));

    EXPECT_EQ(load_font_folder(dir.path()), 2);
    EXPECT_EQ(load_font_folder(dir.path()), 2);  // already registered, still counted
}

TEST(FontRegistry, UnusableFoldersGiveZero) {
    // An empty name, a folder that does not exist and a path that is a file: each gives 0 and not
    // an error.
    for (const QString& folder : {QString(), QString("/no/such/folder"), LIBERATION + "LiberationSans-Regular.ttf"}) {
        EXPECT_EQ(load_font_folder(folder), 0) << folder.toStdString();
    }
}

TEST(FontRegistry, FamiliesAreUniqueInCodePointOrder) {
    load_font_file(LIBERATION + "LiberationSans-Regular.ttf");  // also installed: listed once
    const QStringList names = families();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_TRUE(names.contains("Liberation Sans"));
    // Strictly less than the one before proves two things at once: the names are sorted and none
    // appears twice.
    for (qsizetype i = 1; i < names.size(); ++i) {
        EXPECT_LT(names[i - 1], names[i]);
    }
}

TEST(FontRegistry, StylesListTheFamilyOrRegular) {
    // An unknown family still offers one style, so a style list is never left empty for it.
    EXPECT_EQ(styles("No Such Family 12345"), QStringList{"Regular"});
    const QStringList liberation = styles("Liberation Sans");
    EXPECT_TRUE(liberation.contains("Bold"));
    EXPECT_TRUE(liberation.contains("Italic"));
    // The default family of a text offers the styles of the face standing in for it.
    EXPECT_EQ(styles("Arial"), liberation);
}

TEST(FontRegistry, WindowsFamiliesResolveToInstalledStandIns) {
    EXPECT_EQ(resolve_family("Arial"), "Liberation Sans");
    EXPECT_EQ(resolve_family("arial"), "Liberation Sans");
    EXPECT_EQ(resolve_family("Segoe UI"), "DejaVu Sans");
    EXPECT_EQ(resolve_family("Consolas"), "DejaVu Sans Mono");
    EXPECT_EQ(resolve_family("DejaVu Serif"), "DejaVu Serif");
    EXPECT_EQ(resolve_family("No Such Family 12345"), "No Such Family 12345");
}

TEST(FontRegistry, MakeFontGivesTheRealFaceOfEachStyle) {
    struct Case {
        const char* family;
        const char* style;
        const char* face_family;
        const char* face_style;
    };
    const Case cases[] = {
        {"Arial", "Regular", "Liberation Sans", "Regular"},
        {"Arial", "Bold", "Liberation Sans", "Bold"},
        {"Arial", "Italic", "Liberation Sans", "Italic"},
        {"Arial", "Bold Italic", "Liberation Sans", "Bold Italic"},
        {"liberation sans", "bold", "Liberation Sans", "Bold"},
        {"DejaVu Sans", "Regular", "DejaVu Sans", "Book"},
        {"DejaVu Sans", "Italic", "DejaVu Sans", "Oblique"},
        {"DejaVu Sans", "Bold Italic", "DejaVu Sans", "Bold Oblique"},
        {"Segoe UI", "Bold", "DejaVu Sans", "Bold"},
    };
    for (const Case& c : cases) {
        // QFontInfo describes the face Qt really matched; the QFont itself would only repeat what
        // was asked for.
        const QFontInfo face(make_font(c.family, c.style));
        EXPECT_EQ(face.family(), c.face_family) << c.family << " / " << c.style;
        EXPECT_EQ(face.styleName(), c.face_style) << c.family << " / " << c.style;
    }
}

TEST(FontRegistry, MakeFontIsSetUpForOutlines) {
    // The settings must hold for an unknown family too, not only when a face is found.
    for (const QFont& font : {make_font("Liberation Sans", "Bold"), make_font("No Such Family 12345", "Bold")}) {
        EXPECT_EQ(font.pointSizeF(), BASE_PT);
        EXPECT_TRUE(font.kerning());
        EXPECT_EQ(font.hintingPreference(), QFont::PreferNoHinting);
        // Kept as an integer so that each flag can be tested as a bit, since several are set
        // together.
        const int strategy = font.styleStrategy();
        EXPECT_TRUE(strategy & QFont::PreferOutline);
        EXPECT_TRUE(strategy & QFont::NoFontMerging);
        EXPECT_TRUE(strategy & QFont::PreferQuality);
    }
    // The font keeps the requested name even though Qt has to draw it with some other face.
    EXPECT_EQ(make_font("No Such Family 12345", "Bold").family(), "No Such Family 12345");
}

}  // namespace
}  // namespace zorncad::text

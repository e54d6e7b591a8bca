// The part library folder: names made safe as file names, paths that stay in
// the folder, the listing and the stored part's position and content.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "base/errors.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/document/document.h"
#include "zorncad/files/native_file.h"
#include "zorncad/shop/part_library.h"

namespace zorncad::shop {
namespace {

// Runs the part library against temporary folders, from a typed name to a stored drawing.
// clean_part_name drops what a file name may not hold, part_file_path refuses unsuitable names
// instead of repairing them, and library_files with part_name_of turn folder entries back into
// names. The last test saves a part and loads it again to compare its position, units and records
// with the drawing it came from.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(PartLibrary, CleansNames) {
    // Separators and control characters are dropped, not replaced, so the text on either side
    // joins up. Leading dots and spaces go as well, but a dot inside a name stays, as in "v-1.2".
    const std::vector<std::pair<QString, QString>> cases{
        {"  Gate/Panel: rev 2  ", "GatePanel rev 2"},
        {"Caf\u00e9 #3 (big)_v-1.2", "Caf\u00e9 #3 (big)_v-1.2"},
        {"***", ""},
        {"..", ""},
        {"../../etc/passwd", "etcpasswd"},
        {".hidden", "hidden"},
        {". . x", "x"},
        {"a\tb\nc\x01"
         "d\\e\"f'g",
         "abcdefg"},
        {"C:\\temp", "Ctemp"},
        {"\xd9\xa3 \xe2\x85\xa7", "\xd9\xa3 \xe2\x85\xa7"},  // an Arabic-Indic digit and a Roman numeral are numbers
    };
    for (const auto& [typed, clean] : cases) EXPECT_EQ(clean_part_name(typed), clean) << typed.toStdString();

    // Cut so that name + ".zorncad" fits 255 bytes, never inside a character.
    const QString long_name = clean_part_name(QString(300, QChar(0x00e9)));
    EXPECT_EQ(long_name.toUtf8().size(), 246);
    EXPECT_LE((long_name + PART_EXTENSION).toUtf8().size(), 255);
    EXPECT_EQ(clean_part_name(QString(300, 'a')).size(), 247);
}

TEST(PartLibrary, PathsStayInsideTheFolder) {
    QTemporaryDir dir, elsewhere;
    EXPECT_EQ(part_file_path(dir.path(), "Gate"), dir.filePath("Gate.zorncad"));
    EXPECT_THROW(part_file_path(dir.path(), "../Gate"), base::ValueError);
    EXPECT_THROW(part_file_path(dir.path(), ""), base::ValueError);
    touch(elsewhere.filePath("x.zorncad"));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("x.zorncad"), dir.filePath("Link.zorncad")));
    // The name itself is acceptable here; it is refused because the existing entry resolves to a
    // file in another folder.
    EXPECT_THROW(part_file_path(dir.path(), "Link"), base::ValueError) << "a link of that name points out";
}

TEST(PartLibrary, ListsPartEntriesByCharacterCode) {
    QTemporaryDir dir;
    for (const char* name :
         {"gear2.zorncad", "Gear.ZORNCAD", "notes.txt", "old.zorncad.bak", ".zorncad", "arm.zorncad", "Zed.zorncad"})
        touch(dir.filePath(name));
    // Capitals sort before small letters, so "Zed" precedes "arm". The extension matches in any
    // case but has to end the name, which excludes "old.zorncad.bak".
    EXPECT_EQ(library_files(dir.path()),
              (QStringList{".zorncad", "Gear.ZORNCAD", "Zed.zorncad", "arm.zorncad", "gear2.zorncad"}));
    EXPECT_TRUE(library_files(dir.filePath("missing")).isEmpty());
    // An entry that is nothing but the extension keeps its full text, since removing it would
    // leave an empty name.
    const std::vector<std::pair<QString, QString>> names{
        {"Gear.ZORNCAD", "Gear"}, {".zorncad", ".zorncad"}, {"a.b.zorncad", "a.b"}, {"..x.zorncad", "..x"}};
    for (const auto& [entry, name] : names) EXPECT_EQ(part_name_of(entry), name) << entry.toStdString();
}

TEST(PartLibrary, SavedPartSitsAtTheOriginWithTheDrawingsTables) {
    QTemporaryDir dir;
    document::Document drawing;
    drawing.units = "mm";
    (*drawing.meta)["job"] = {{"customer", "Ada"}};
    const geom::EntityPtr square =
        std::make_shared<geom::Poly>(std::vector<geom::Pt>{{5, 7}, {6, 7}, {6, 8}, {5, 8}}, std::nullopt, true);
    drawing.add({square});
    const QString path = dir.filePath("Sq.zorncad");
    save_part(path, drawing, {square});
    const files::NativeContent part = files::load_native(path);
    ASSERT_EQ(part.entities.size(), 1u);
    const geom::Box box = part.entities[0]->bbox();
    // The lower left corner moves from (5, 7) to (0, 0) and the size stays 1 x 1; whole numbers
    // make the exact comparison possible.
    EXPECT_EQ(std::vector<double>({box.x0, box.y0, box.x1, box.y1}), std::vector<double>({0, 0, 1, 1}));
    EXPECT_EQ(part.units, "mm");
    EXPECT_TRUE(part.meta.empty()) << "the drawing's records stay in the drawing";
    // Compares pointers: the drawing must still hold the very entity it was given.
    EXPECT_EQ(drawing.entities.front(), square) << "the drawing is not changed";
}

}  // namespace
}  // namespace zorncad::shop

/*
 * Runs the catalog folder against real files: saving a design, listing the folder, editing a
 * record and deleting a design. A design is a group of files sharing one base name, which
 * safe_name derives from the typed name: the .zorncad drawing, a .json record and, if there is
 * something to draw, a .png thumbnail. The tests save or write such files, then check both the raw
 * bytes on disk and what catalog_items makes of them. The drawing alone decides whether an item is
 * listed; record and thumbnail are optional. Each test works in its own folder, emptied at the
 * start.
 */
#include "zorncad/catalog/catalog_folder.h"

#include <QDate>
#include <QFile>
#include <QImageReader>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/json_text.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "zorncad/catalog/catalog_scratch.h"
#include "zorncad/files/native_file.h"

namespace zorncad::catalog {
namespace {

using geom::Pt;
using testing::fresh_folder;
using testing::write_bytes;

// Keeps the listing order, so comparing the result checks the sorting as well as the names.
QStringList names_of(const std::vector<Item>& items) {
    QStringList names;
    for (const Item& item : items) names << item_text(item, "name");
    return names;
}

QByteArray read_all(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives empty bytes, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CatalogSafeName, KeepsWhitelistDropsTheRest) {
    // Characters outside the whitelist are dropped, not replaced, so "Eagle / Flag" keeps both
    // spaces. Leading dots and outer spaces go too, which turns "../../etc/passwd" into
    // "etcpasswd" and leaves nothing of ". .."; an empty result becomes "design". A dot at the end
    // stays, as in "co.".
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("///"), QStringLiteral("design")},
        {QString(), QStringLiteral("design")},
        {QStringLiteral(" Eagle / Flag: big "), QStringLiteral("Eagle  Flag big")},
        {QStringLiteral("Caf\u00e9 #3 (large) & co."), QStringLiteral("Caf\u00e9 #3 (large) & co.")},
        {QStringLiteral("x\u00b2 \u0414\u043e\u043c"), QStringLiteral("x\u00b2 \u0414\u043e\u043c")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("etcpasswd")},
        {QStringLiteral(".hidden"), QStringLiteral("hidden")},
        {QStringLiteral(". .."), QStringLiteral("design")},
        {QStringLiteral("a\\b\tc\"d'e,f*g?h\u0000i"), QStringLiteral("abcdefghi")},
        {QString(200, QLatin1Char('w')), QString(MAX_BASE_NAME_CHARS, QLatin1Char('w'))},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(safe_name(name), want) << name.toStdString();
}

TEST(CatalogSave, MovesDesignWritesRecordAndThumbnail) {
    const QString folder = fresh_folder();
    // The circle reaches from (-4.5, -3.5) to (-1.5, -0.5) and the line on to x = 1.5, so together
    // they measure 6 by 3 with the lower left corner at (-4.5, -3.5). Saving has to shift by that
    // corner to reach the origin.
    auto square = std::make_shared<geom::Circle>(Pt{-3, -2}, 1.5);
    square->cut = "outside";
    square->lead = geom::Record{{"kind", "arc"}};
    auto mark = std::make_shared<geom::Line>(Pt{-4.5, -3.5}, Pt{1.5, -0.5}, "MARK");
    const std::vector<geom::EntityPtr> ents{mark, square};

    const QString path = save_to_catalog(ents,
                                         {QStringLiteral("Big \u00e9agle/2"),
                                          {},
                                          QStringLiteral(" $85 "),
                                          QStringLiteral("line 1\nline 2"),
                                          QStringLiteral("6 x 3 in")},
                                         folder);
    EXPECT_EQ(path, folder + QStringLiteral("/Big \u00e9agle2.zorncad"));
    EXPECT_EQ(square->bbox().x0, -4.5) << "the given entities stay where they are";

    const files::NativeContent saved = files::load_native(path);
    ASSERT_EQ(saved.entities.size(), 2u);
    const geom::Box moved = geom::entities_bbox(saved.entities);
    EXPECT_DOUBLE_EQ(moved.x0, 0.0);
    EXPECT_DOUBLE_EQ(moved.y0, 0.0);
    // Entities keep their order in the file: index 1 is the circle with its cut side and lead,
    // index 0 the line with the default cut.
    EXPECT_EQ(saved.entities[1]->cut, "outside");
    EXPECT_EQ(saved.entities[1]->lead, square->lead);
    EXPECT_EQ(saved.entities[0]->cut, "auto");
    EXPECT_EQ(saved.sheet, (document::Sheet{48.0, 96.0}));
    std::vector<std::string> layers;
    for (const auto& [name, layer] : saved.layers) {
        layers.push_back(name);
        EXPECT_EQ(layer.color, "#ffb23f");
    }
    // CUT is written although neither entity was given that layer by name here.
    EXPECT_EQ(layers, (std::vector<std::string>{"CUT", "MARK"}));

    // 6 by 3 inches: 100 dpi plus a quarter inch of margin each side.
    const QString thumb = folder + QStringLiteral("/Big \u00e9agle2.png");
    EXPECT_EQ(QImageReader(thumb).size(), QSize(650, 350));

    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    // The whole text is compared, so key order, the one-space indent and the missing final newline
    // all count. The name keeps the slash that the file name lost, the accented letter is escaped,
    // the price keeps its spaces, and the empty category becomes "Uncategorized".
    EXPECT_EQ(read_all(folder + QStringLiteral("/Big \u00e9agle2.json")).toStdString(),
              "{\n \"name\": \"Big \\u00e9agle/2\",\n \"category\": \"Uncategorized\",\n \"price\": \" $85 \",\n"
              " \"notes\": \"line 1\\nline 2\",\n \"w\": 6.0,\n \"h\": 3.0,\n \"size\": \"6 x 3 in\",\n"
              " \"saved\": \"" +
                  today + "\"\n}");

    const std::vector<Item> items = catalog_items(folder);
    ASSERT_EQ(items.size(), 1u);
    std::vector<std::string> keys;
    for (auto it = items[0].begin(); it != items[0].end(); ++it) keys.push_back(it.key());
    // Listing puts in the missing tags member at its fixed place and adds the two paths at the
    // end; neither paths nor tags were in the stored record.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "category", "price", "notes", "tags", "w", "h", "size", "saved",
                                              "file", "thumb"}));
    EXPECT_EQ(item_text(items[0], "file"), path);
    EXPECT_EQ(item_text(items[0], "thumb"), thumb);
}

TEST(CatalogSave, EmptyDesignHasNoPictureAndZeroSize) {
    const QString folder = fresh_folder();
    const QString path = save_to_catalog({}, {QStringLiteral("Blank")}, folder);
    EXPECT_TRUE(files::load_native(path).entities.empty());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Blank.png")));
    const Item record = base::json_loads(read_all(folder + QStringLiteral("/Blank.json")).toStdString());
    // An empty design stores the integer 0, whereas a measured size is written as a float such as
    // 6.0.
    EXPECT_TRUE(record["w"].is_number_integer() && record["w"] == 0);
    EXPECT_TRUE(record["h"].is_number_integer() && record["h"] == 0);
}

TEST(CatalogSave, EntitiesWithoutFiniteBoxDoNotMoveTheDesign) {
    const double inf = std::numeric_limits<double>::infinity();
    const QString folder = fresh_folder();
    // An end point at infinity leaves this line without a finite box.
    const auto wild = std::make_shared<geom::Line>(Pt{0, 0}, Pt{inf, 0});
    const auto ring = std::make_shared<geom::Circle>(Pt{5, 5}, 1.0);
    // The ring alone decides the box; the line cannot widen it.
    EXPECT_NO_THROW(save_to_catalog({ring}, {QStringLiteral("Ring")}, folder));
    Item record = base::json_loads(read_all(folder + QStringLiteral("/Ring.json")).toStdString());
    // A radius of 1 gives a width of 2; the mixed design below must come to the same size.
    EXPECT_EQ(record["w"], 2.0);
    save_to_catalog({wild, ring}, {QStringLiteral("Mixed")}, folder);
    record = base::json_loads(read_all(folder + QStringLiteral("/Mixed.json")).toStdString());
    EXPECT_EQ(record["w"], 2.0);
    EXPECT_EQ(record["h"], 2.0);
    // Only an unbounded entity: the design stays where it was.
    save_to_catalog({wild}, {QStringLiteral("Wild")}, folder);
    record = base::json_loads(read_all(folder + QStringLiteral("/Wild.json")).toStdString());
    EXPECT_EQ(record["w"], 0);
}

TEST(CatalogSave, NeverReplacesSilently) {
    const QString folder = fresh_folder();
    const std::vector<geom::EntityPtr> ring{std::make_shared<geom::Circle>(Pt{0, 0}, 1.0)};
    // "Eagle/Flag" and "EagleFlag" both become the base name EagleFlag, so the second save
    // collides although the typed names differ.
    save_to_catalog(ring, {QStringLiteral("Eagle/Flag")}, folder);
    const QByteArray first = read_all(folder + QStringLiteral("/EagleFlag.json"));
    EXPECT_THROW(save_to_catalog(ring, {QStringLiteral("EagleFlag")}, folder), base::ValueError);
    EXPECT_EQ(read_all(folder + QStringLiteral("/EagleFlag.json")), first);
    // The last argument allows replacing; the folder still holds one design, now under the new
    // name.
    save_to_catalog(ring, {QStringLiteral("EagleFlag")}, folder, true);
    const std::vector<Item> items = catalog_items(folder);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(item_text(items[0], "name"), QStringLiteral("EagleFlag"));
}

TEST(CatalogSave, RefusesMissingFolderAndLinksLeadingOutside) {
    const QString folder = fresh_folder();
    const std::vector<geom::EntityPtr> ring{std::make_shared<geom::Circle>(Pt{0, 0}, 1.0)};
    // A missing folder is an error; saving does not create it.
    EXPECT_THROW(save_to_catalog(ring, {QStringLiteral("X")}, folder + QStringLiteral("/missing")), std::runtime_error);

    // Within one test fresh_folder returns the same path again, so this file lies beside the
    // folder, not in it.
    const QString outside = fresh_folder() + QStringLiteral("_outside.json");
    write_bytes(outside, "keep");
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/Evil.json")));
    // Permission to replace does not extend to a link that leads out of the folder. The refusal
    // also leaves no drawing behind, as checked below.
    EXPECT_THROW(save_to_catalog(ring, {QStringLiteral("Evil")}, folder, true), std::runtime_error);
    EXPECT_EQ(read_all(outside), QByteArray("keep"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Evil.zorncad")));
}

TEST(CatalogItems, ListsByCodePointWithDefaultsForBrokenRecords) {
    const QString folder = fresh_folder();
    // The drawings hold only "{}", since the listing goes by file names and records.
    for (const char* name : {"apple", "Zebra", "A", "A b", "A1", "Broken", "Bom", "Latin1", "Array", "Typed", "Extra"})
        write_bytes(folder + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".zorncad"), "{}");
    write_bytes(folder + QStringLiteral("/Caps.ZORNCAD"), "{}");
    // A directory with the right suffix is listed as well, whereas Lonely has no drawing and must
    // not appear.
    QDir(folder).mkdir(QStringLiteral("Sub.zorncad"));
    write_bytes(folder + QStringLiteral("/Lonely.png"), "x");
    write_bytes(folder + QStringLiteral("/Lonely.json"), R"({"name": "Lonely"})");
    // Four records that cannot be used: cut-off JSON, a leading byte order mark, a byte that is
    // not UTF-8, and a JSON array instead of an object. Each falls back to the file's base name
    // and the default members.
    write_bytes(folder + QStringLiteral("/Broken.json"), R"({"name": "Bro)");
    write_bytes(folder + QStringLiteral("/Bom.json"), "\xef\xbb\xbf{\"name\": \"B\"}");
    write_bytes(folder + QStringLiteral("/Latin1.json"), "{\"name\": \"caf\xe9\"}");
    write_bytes(folder + QStringLiteral("/Array.json"), R"(["name", "Array!"])");
    // This record is valid, so its odd types are taken as they are: the name reads as "42", and a
    // null category becomes empty text, not "Uncategorized".
    write_bytes(folder + QStringLiteral("/Typed.json"), R"({"name": 42, "category": null, "price": 85})");
    write_bytes(folder + QStringLiteral("/Extra.json"),
                R"({"name": "Big Extra", "tags": "deer", "maker": "cam", "file": "/etc/passwd"})");

    const std::vector<Item> items = catalog_items(folder);
    // The order is that of the file names with their suffix, by code point: space, dot and "1"
    // rise in that order, hence "A b", "A", "A1". "Big Extra" therefore stands at Extra and "42"
    // at Typed, and lower-case apple comes last.
    EXPECT_EQ(names_of(items), (QStringList{"A b", "A", "A1", "Array", "Bom", "Broken", "Caps", "Big Extra", "Latin1",
                                            "Sub", "42", "Zebra", "apple"}));
    for (const Item& item : items) {
        const QString name = item_text(item, "name");
        if (name == QStringLiteral("Big Extra")) {
            EXPECT_EQ(item["tags"], "deer");
            EXPECT_EQ(item["maker"], "cam");
            // The path found on disk wins over the file member stored in the record.
            EXPECT_EQ(item_text(item, "file"), folder + QStringLiteral("/Extra.zorncad"));
        } else if (name == QStringLiteral("42")) {
            EXPECT_EQ(item["category"], "");
            EXPECT_EQ(item_text(item, "price"), QStringLiteral("85"));
        } else {
            EXPECT_EQ(item["category"], "Uncategorized") << name.toStdString();
            EXPECT_EQ(item["price"], "");
            EXPECT_EQ(item["tags"], "");
        }
        if (name == QStringLiteral("Caps")) {
            EXPECT_EQ(item_text(item, "file"), folder + QStringLiteral("/Caps.ZORNCAD"));
        }
    }
    // A missing folder lists as empty instead of throwing.
    EXPECT_TRUE(catalog_items(folder + QStringLiteral("/missing")).empty());
    EXPECT_TRUE(catalog_items(fresh_folder()).empty());
}

TEST(CatalogMaintenance, EditKeepsOtherMembersAndDeleteRemovesTheFiles) {
    const QString folder = fresh_folder();
    const std::vector<geom::EntityPtr> ring{std::make_shared<geom::Circle>(Pt{0, 0}, 1.0)};
    save_to_catalog(ring, {QStringLiteral("Deer"), QStringLiteral("Signs"), QStringLiteral("$5")}, folder);
    write_bytes(folder + QStringLiteral("/Bare.zorncad"), "{}");

    // Bare has no record yet, so this edit creates one. Category and price are trimmed, and a
    // blank category turns into "Uncategorized"; notes are kept to the character.
    for (const Item& item : catalog_items(folder))
        write_edited_record(item, QStringLiteral("  "), QStringLiteral(" $9 "), QStringLiteral(" keep\n "));
    std::vector<Item> items = catalog_items(folder);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["name"], "Bare");
    EXPECT_EQ(items[0]["tags"], "");
    EXPECT_EQ(items[1]["name"], "Deer");
    // The size was not part of the edit and has to survive it.
    EXPECT_EQ(items[1]["w"], 2.0);
    for (const Item& item : items) {
        EXPECT_EQ(item["category"], "Uncategorized");
        EXPECT_EQ(item["price"], "$9");
        EXPECT_EQ(item["notes"], " keep\n ");
    }
    const Item stored = base::json_loads(read_all(folder + QStringLiteral("/Deer.json")).toStdString());
    // The listing works out both paths anew, so they must not leak into the stored record.
    EXPECT_FALSE(stored.contains("file") || stored.contains("thumb"));

    QFile::remove(folder + QStringLiteral("/Deer.png"));
    // With the thumbnail already gone, only the drawing and the record are left to delete; the
    // result counts files really removed.
    EXPECT_EQ(delete_design(items[1]), 2);
    EXPECT_EQ(names_of(catalog_items(folder)), QStringList{"Bare"});
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Deer.json")));
}

}  // namespace
}  // namespace zorncad::catalog

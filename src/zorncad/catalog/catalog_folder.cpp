/*
 * Keeps each design as a set of files sharing a base name. Listing builds an item from a drawing's
 * entry name and the record beside it; saving writes drawing, thumbnail and record in that order;
 * editing and deleting work back from an item's "file" to the same set. Nothing is cached, so a
 * listing shows what the folder held when it was read. The path members of a listed item come from
 * the listing, not from the stored record.
 */
#include "zorncad/catalog/catalog_folder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/errors.h"
#include "base/json_text.h"
#include "geom/core/affine.h"
#include "geom/entities/entity.h"
#include "zorncad/document/document.h"
#include "zorncad/files/native_file.h"
#include "zorncad/files/print_png.h"
#include "zorncad/files/save_file.h"

namespace zorncad::catalog {

namespace {

const QString DRAWING_SUFFIX = QStringLiteral(".zorncad");
const QString THUMB_SUFFIX = QStringLiteral(".png");
const QString RECORD_SUFFIX = QStringLiteral(".json");
const char* const LAYER_COLOR = "#ffb23f";

// The drawing path of an item without its suffix.
QString base_of(const Item& item) {
    const QString file = item_text(item, "file");
    return file.endsWith(DRAWING_SUFFIX, Qt::CaseInsensitive) ? file.chopped(DRAWING_SUFFIX.size()) : file;
}

// The design record beside a drawing, or nothing usable.
std::optional<Item> read_record(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MAX_RECORD_BYTES) return std::nullopt;
    const QByteArray bytes = file.read(MAX_RECORD_BYTES + 1);
    try {
        Item record = base::json_loads(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        // Valid JSON that is an array, a number or text is no record; it falls through to the same
        // result as a parse error.
        if (record.is_object()) return record;
    } catch (const base::ValueError&) {
    }
    return std::nullopt;
}

Item item_from(const QString& folder, const QString& entry) {
    const QString base_name = entry.left(entry.size() - DRAWING_SUFFIX.size());
    const QString base = QDir(folder).filePath(base_name);
    // The defaults go in first because the ordered object keeps a member's place when its value is
    // replaced: record values override them in position, and the record's further members follow.
    Item item = {{"name", base_name.toStdString()},
                 {"category", UNCATEGORIZED.toStdString()},
                 {"price", ""},
                 {"notes", ""},
                 {"tags", ""}};
    if (const std::optional<Item> record = read_record(base + RECORD_SUFFIX)) {
        for (auto it = record->begin(); it != record->end(); ++it) item[it.key()] = it.value();
        // Later code can then rely on text here: a stored 7 becomes "7", and null becomes empty
        // text.
        for (const char* key : {"name", "category"})
            if (!item[key].is_string()) item[key] = item_text(item, key).toStdString();
    }
    // A record's own "file" or "thumb" must not survive, since write_edited_record and
    // delete_design act on the path in "file". Erasing before setting also moves both members to
    // the end.
    item.erase("file");
    item.erase("thumb");
    // The entry as it is named: on a case-sensitive disk a lower-cased suffix
    // would name no file.
    item["file"] = QDir(folder).filePath(entry).toStdString();
    item["thumb"] = (base + THUMB_SUFFIX).toStdString();
    return item;
}

// An infinite or NaN corner would spoil the shift and the size that save_to_catalog derives from
// the box.
bool finite(const geom::Box& b) {
    return !b.empty() && std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

// The box of the entities that have a finite one; nothing when none has.
std::optional<geom::Box> finite_box(const std::vector<geom::EntityPtr>& ents) {
    std::optional<geom::Box> box;
    for (const geom::EntityPtr& e : ents) {
        const geom::Box b = e->bbox();
        if (finite(b)) box = box ? base::merged(*box, b) : b;
    }
    return box;
}

document::Document design_document(const std::vector<geom::EntityPtr>& moved) {
    document::Document doc;
    doc.units = "in";
    doc.sheet = {48.0, 96.0};
    doc.current_layer = "CUT";
    document::Layer layer;
    layer.color = LAYER_COLOR;
    doc.layers = document::LayerTable();
    doc.layers.set("CUT", layer);
    // Each layer the entities name gets an entry with the same settings as CUT, which is present
    // even for an empty design.
    for (const geom::EntityPtr& e : moved)
        if (!doc.layers.contains(e->layer)) doc.layers.set(e->layer, layer);
    doc.meta = nlohmann::ordered_json::object();
    doc.entities = moved;
    return doc;
}

// Thumbnail resolution: about 600 pixels along the longer side, 20 to 150 dpi.
double thumb_dpi(double w, double h) {
    // The floor of 1 inch keeps the division defined for an empty design. A longest side of 10
    // gives 60 dpi; 96 gives 6, raised to 20; 2 gives 300, cut to 150.
    const double longest = std::max({w, h, 1.0});
    return std::max(20.0, std::min(150.0, std::floor(600.0 / longest)));
}

// Refuses a target that resolves outside the folder (a planted link).
void check_inside(const QString& folder, const QString& path) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo target(path);
    // A target still to be written has no canonical path, so its directory is resolved and the
    // name appended. A dangling link takes the first branch, resolves to empty text and is refused
    // below.
    const QString resolved =
        target.exists() || target.isSymLink()
            ? target.canonicalFilePath()
            : QFileInfo(target.absolutePath()).canonicalFilePath() + QLatin1Char('/') + target.fileName();
    // The slash matters: without it a folder /a/stock would also accept /a/stock2/x.
    if (root.isEmpty() || resolved.isEmpty() || !resolved.startsWith(root + QLatin1Char('/')))
        throw std::runtime_error("Design file lies outside the catalog folder: '" + path.toStdString() + "'");
}

}  // namespace

QString safe_name(const QString& name) {
    static const QString extra = QStringLiteral(" -_#.()&");
    QString kept;
    const std::u32string chars = name.toStdU32String();
    int count = 0;
    // Walking code points rather than UTF-16 units keeps characters beyond the basic plane whole
    // and counts each as one. " ..Gate/2" becomes "Gate2".
    for (char32_t c : chars) {
        const bool ok = QChar::isLetterOrNumber(c) || (c < 128 && extra.contains(QChar(c)));
        if (!ok) continue;
        if (count == 0 && (c == U'.' || QChar::isSpace(c))) continue;
        if (count == MAX_BASE_NAME_CHARS) break;
        kept += QString::fromUcs4(&c, 1);
        ++count;
    }
    // Trimmed after the cut, because the length limit can leave a blank as the last character.
    kept = kept.trimmed();
    return kept.isEmpty() ? QStringLiteral("design") : kept;
}

std::vector<Item> catalog_items(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists()) return {};
    QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::vector<std::pair<QByteArray, QString>> keyed;  // UTF-8 order is code point order
    for (const QString& entry : entries)
        if (entry.endsWith(DRAWING_SUFFIX, Qt::CaseInsensitive)) keyed.emplace_back(entry.toUtf8(), entry);
    // Pairs compare by their UTF-8 key first, so the order is the same in every locale:
    // "Z.zorncad" comes before "a.zorncad".
    std::sort(keyed.begin(), keyed.end());
    std::vector<Item> items;
    items.reserve(keyed.size());
    for (const auto& [key, entry] : keyed) items.push_back(item_from(folder, entry));
    return items;
}

QString item_text(const Item& item, const char* key) {
    const auto found = item.find(key);
    if (found == item.end() || found->is_null()) return {};
    if (found->is_string()) return QString::fromStdString(found->get<std::string>());
    return QString::fromStdString(base::json_dumps(*found));
}

QString design_path(const QString& folder, const QString& name) {
    return QDir(folder).filePath(safe_name(name) + DRAWING_SUFFIX);
}

QString save_to_catalog(const std::vector<geom::EntityPtr>& ents, const DesignInfo& info, const QString& folder,
                        bool replace) {
    if (!QFileInfo(folder).isDir())
        throw std::runtime_error("Catalog folder not found: '" + folder.toStdString() + "'");
    // The name passes through safe_name, so different names can mean the same files: "Gate/2" and
    // "Gate2" do.
    const QString drawing = design_path(folder, info.name);
    const QString base = drawing.chopped(DRAWING_SUFFIX.size());
    // All three targets are checked before the first write, so a refusal leaves the folder as it
    // was.
    for (const QString& suffix : {DRAWING_SUFFIX, THUMB_SUFFIX, RECORD_SUFFIX}) check_inside(folder, base + suffix);
    if (!replace && QFileInfo::exists(drawing))
        throw base::ValueError("A design named '" + safe_name(info.name).toStdString() + "' is already in the catalog");

    const std::optional<geom::Box> box = finite_box(ents);
    // A box from (3, -2) to (8, 4) is shifted by (-3, 2), giving w = 5 and h = 6 below and a 100
    // dpi thumbnail. Without a finite box the entities stay where they are.
    const geom::Affine move = box ? geom::Affine::translate(-box->x0, -box->y0) : geom::Affine::translate(0, 0);
    std::vector<geom::EntityPtr> moved;
    moved.reserve(ents.size());
    for (const geom::EntityPtr& e : ents) {
        geom::MutableEntityPtr copy = e->transformed(move);
        // The copy takes these two from its source explicitly, whatever the transform does with
        // them.
        copy->cut = e->cut;
        copy->lead = e->lead;
        moved.push_back(std::move(copy));
    }
    // The drawing goes first because the listing is built from drawings. If writing the record
    // throws later, the design is already listed, with its earlier record or the defaults.
    files::save_native(drawing, design_document(moved));

    const double w = box ? box->x1 - box->x0 : 0.0;
    const double h = box ? box->y1 - box->y0 : 0.0;
    try {
        files::export_png(base + THUMB_SUFFIX, moved, thumb_dpi(w, h), true, true, 0.25);
    } catch (const std::exception&) {
        // A design without a picture is still a design; an earlier picture stays.
    }

    Item record = {{"name", info.name.toStdString()},
                   {"category", (info.category.isEmpty() ? UNCATEGORIZED : info.category).toStdString()},
                   {"price", info.price.toStdString()},
                   {"notes", info.notes.toStdString()}};
    // Zero stands for no measurable size; the catalog PDF prints no size for a zero width.
    record["w"] = box ? Item(w) : Item(0);
    record["h"] = box ? Item(h) : Item(0);
    record["size"] = info.size.toStdString();
    record["saved"] = QDate::currentDate().toString(Qt::ISODate).toStdString();
    files::save_file_atomically(base + RECORD_SUFFIX, design_record_text(record));
    return drawing;
}

std::string design_record_text(const Item& record) { return base::json_dumps_indented(record, 1); }

void write_edited_record(const Item& item, const QString& category, const QString& price, const QString& notes) {
    // Starts from the whole item so that members the dialog does not edit, such as "w" or "saved",
    // survive the rewrite. The paths are dropped because each listing derives them anew.
    Item record = item;
    record.erase("file");
    record.erase("thumb");
    const QString cat = category.trimmed();
    record["category"] = (cat.isEmpty() ? UNCATEGORIZED : cat).toStdString();
    record["price"] = price.trimmed().toStdString();
    record["notes"] = notes.toStdString();
    files::save_file_atomically(base_of(item) + RECORD_SUFFIX, design_record_text(record));
}

int delete_design(const Item& item) {
    const QString base = base_of(item);
    int removed = 0;
    // The drawing is removed by its listed path, which keeps a suffix such as ".ZORNCAD" as
    // spelled; the other two names are built from the base.
    for (const QString& path : {item_text(item, "file"), base + THUMB_SUFFIX, base + RECORD_SUFFIX})
        if (QFile::remove(path)) ++removed;
    return removed;
}

}  // namespace zorncad::catalog

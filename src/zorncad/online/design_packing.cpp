#include "zorncad/online/design_packing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cmath>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/entities/entity_record.h"
#include "zorncad/catalog/catalog_folder.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/files/svg_import.h"
#include "zorncad/online/gzip_bytes.h"

namespace zorncad::online {

namespace {

using Json = nlohmann::ordered_json;

bool finite_box(const geom::Entity& e) {
    const geom::Box b = e.bbox();
    return !b.empty() && std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

QByteArray read_all(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read '" + path.toStdString() + "': " + file.errorString().toStdString() + ".");
    return file.readAll();
}

// The record's number as Python's float() of a set value; 0.0 when not set.
double size_of(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return 0.0;
    return it->get<double>();
}

std::vector<geom::EntityPtr> imported(const QByteArray& raw, const QString& kind) {
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("mendrel-design-XXXXXX.") + kind));
    if (!file.open()) throw std::runtime_error("Cannot make a temporary file for the design.");
    if (file.write(raw) != raw.size() || !file.flush()) throw std::runtime_error("Cannot write the design's file.");
    file.close();
    std::vector<geom::EntityPtr> ents;
    if (kind == QLatin1String("dxf")) {
        ents = files::import_dxf(file.fileName(), "in").entities;
    } else {
        for (auto& poly : files::import_svg(file.fileName())) ents.push_back(std::move(poly));
    }
    return ents;  // the temporary file goes with `file`
}

// Moves the entities so the lowest x and lowest y over their boxes become 0;
// entities without geometry take no part, and with none of that kind the list
// stays as it is.
std::vector<geom::EntityPtr> to_origin(std::vector<geom::EntityPtr> ents) {
    double mx = INFINITY, my = INFINITY;
    for (const geom::EntityPtr& e : ents) {
        if (!finite_box(*e)) continue;
        const geom::Box b = e->bbox();
        mx = std::min(mx, b.x0);
        my = std::min(my, b.y0);
    }
    if (!std::isfinite(mx) || !std::isfinite(my)) return ents;
    const geom::Affine shift = geom::Affine::translate(-mx, -my);
    std::vector<geom::EntityPtr> moved;
    moved.reserve(ents.size());
    for (const geom::EntityPtr& e : ents) moved.push_back(e->transformed(shift));
    return moved;
}

std::vector<geom::EntityPtr> native_entities(const QByteArray& raw) {
    const Json file = Json::parse(raw.begin(), raw.end(), nullptr, false);
    if (file.is_discarded()) throw base::ValueError("The design file is not a readable drawing (bad JSON or UTF-8).");
    if (!file.is_object()) throw base::ValueError("The design file is not a drawing.");
    const auto list = file.find("entities");
    if (list == file.end()) return {};
    if (!list->is_array()) throw base::ValueError("The design file's \"entities\" is not a list.");
    std::vector<geom::EntityPtr> ents;
    for (const Json& record : *list)
        if (geom::MutableEntityPtr e = geom::entity_from_dict(record)) ents.push_back(std::move(e));
    return ents;
}

}  // namespace

DesignPayload pack(const std::vector<geom::EntityPtr>& ents, const QString& name) {
    std::vector<geom::EntityPtr> drawable;
    for (const geom::EntityPtr& e : ents)
        if (e && finite_box(*e)) drawable.push_back(e);
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("mendrel-pack-XXXXXX")));
    if (!folder.isValid()) throw std::runtime_error("Cannot make a temporary folder to pack the design.");
    catalog::DesignInfo info;
    info.name = name.isEmpty() ? QStringLiteral("design") : name;
    const QString drawing = catalog::save_to_catalog(drawable, info, folder.path());
    const QFileInfo where(drawing);
    const QString stem = where.dir().filePath(where.completeBaseName());
    DesignPayload out;
    out.gz = gzip_compress(read_all(drawing));
    if (QFileInfo::exists(stem + QStringLiteral(".png"))) out.png = read_all(stem + QStringLiteral(".png"));
    const QByteArray record_text = read_all(stem + QStringLiteral(".json"));
    const Json record = Json::parse(record_text.begin(), record_text.end());
    out.w = size_of(record, "w");
    out.h = size_of(record, "h");
    return out;
}

std::vector<geom::EntityPtr> unpack(const QByteArray& gz, const QString& kind) {
    const QByteArray raw = gzip_decompress(gz);
    if (kind == QLatin1String("dxf") || kind == QLatin1String("svg")) return to_origin(imported(raw, kind));
    return native_entities(raw);
}

}  // namespace zorncad::online

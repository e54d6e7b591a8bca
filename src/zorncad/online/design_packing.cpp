#include "zorncad/online/design_packing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cmath>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/json_reader.h"
#include "dxf/error.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_record.h"
#include "zorncad/catalog/catalog_folder.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/files/native_stream.h"
#include "zorncad/files/svg_import.h"
#include "zorncad/online/gzip_bytes.h"

namespace zorncad::online {

namespace {

using Json = nlohmann::ordered_json;

// A DXF or SVG design is a file for an importer, which takes many times its
// size in memory while it reads: such designs are kept far below UNPACK_CAP.
// Real designs (a part, a sign) are a few MiB at most.
constexpr qint64 IMPORTED_DESIGN_CAP = 32LL * 1024 * 1024;

// What a DXF design may make: a tenth of what File > Open allows, with the
// reader's own memory bounded below the design's size cap's worst case.
const files::ConversionLimits DESIGN_DXF_LIMITS{
    .points = 2'000'000,
    .bytes = std::size_t{96} << 20,
    .expanded_entities = 200'000,
    .read_bytes = std::size_t{64} << 20,
};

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

// A design that a limit cut short is refused, not shown in part as if whole.
void refuse_if_cut(const Json& report) {
    std::size_t cut = 0;
    for (const auto& [key, count] : report["skipped"].items())
        if (std::string_view(key).ends_with(" (limit)")) cut += count.get<std::size_t>();
    if (cut > 0)
        throw dxf::LimitError("The design is too large to read whole: " + std::to_string(cut) +
                              " of its objects pass the limits for a design.");
}

std::vector<geom::EntityPtr> imported(const QByteArray& gz, const QString& kind, base::Progress* progress) {
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("mendrel-design-XXXXXX.") + kind));
    if (!file.open()) throw std::runtime_error("Cannot make a temporary file for the design.");
    GzipReader content(gz, IMPORTED_DESIGN_CAP);
    for (std::string_view piece = content.next(); !piece.empty(); piece = content.next()) {
        if (progress) progress->check();
        const auto size = static_cast<qint64>(piece.size());
        if (file.write(piece.data(), size) != size) throw std::runtime_error("Cannot write the design's file.");
    }
    if (!file.flush()) throw std::runtime_error("Cannot write the design's file.");
    file.close();
    std::vector<geom::EntityPtr> ents;
    if (kind == QLatin1String("dxf")) {
        files::DxfImport design = files::import_dxf(file.fileName(), "in", progress, DESIGN_DXF_LIMITS);
        refuse_if_cut(design.report);
        ents = std::move(design.entities);
    } else {
        for (auto& poly : files::import_svg(file.fileName(), 96.0, progress)) ents.push_back(std::move(poly));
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
    for (geom::EntityPtr& e : ents) {
        moved.push_back(e->transformed(shift));
        e.reset();  // the design is held once, not twice, while it moves
    }
    return moved;
}

// The unpacked content as JSON text; a byte-order mark before it is passed
// over. Each piece first asks `progress` whether to go on.
class UnpackedText : public base::JsonSource {
public:
    UnpackedText(GzipReader& content, base::Progress* progress) : content_(content), progress_(progress) {}

    std::string_view next() override {
        if (progress_) progress_->check();
        if (started_) return content_.next();
        started_ = true;
        while (head_.size() < 3) {
            const std::string_view piece = content_.next();
            if (piece.empty()) break;
            head_.append(piece);
        }
        std::string_view head = head_;
        if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
        return head.empty() ? content_.next() : head;
    }

private:
    GzipReader& content_;
    base::Progress* progress_;
    bool started_ = false;
    std::string head_;  // the first pieces, until they hold three bytes
};

// The records become entities while the content is unpacked and read, so no
// more than one record is ever held as a tree.
UnpackedDesign native_entities(const QByteArray& gz, base::Progress* progress) {
    GzipReader content(gz);
    UnpackedText text(content, progress);
    files::NativeStream stream([](const Json& record, std::size_t) { return geom::entity_from_dict(record); });
    try {
        base::read_json(text, stream);
    } catch (const base::InvalidJson& e) {
        throw base::ValueError(std::string("The design file is not a readable drawing: ") + e.what());
    }
    const Json members = stream.take_members();
    if (!members.is_object()) throw base::ValueError("The design file is not a drawing.");
    if (members.contains("entities")) throw base::ValueError("The design file's \"entities\" is not a list.");
    UnpackedDesign design{stream.take_entities(), stream.unread()};
    if (stream.records() > 0 && design.entities.empty())
        throw base::ValueError("None of the design's " + std::to_string(stream.records()) +
                               " objects could be read.");
    return design;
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

UnpackedDesign unpack(const QByteArray& gz, const QString& kind, base::Progress* progress) {
    if (kind == QLatin1String("dxf") || kind == QLatin1String("svg"))
        return {to_origin(imported(gz, kind, progress)), 0};
    return native_entities(gz, progress);
}

}  // namespace zorncad::online

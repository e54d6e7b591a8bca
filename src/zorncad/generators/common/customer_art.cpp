/*
 * Turns a drawing file into art in two stages. load_customer_entities identifies the file's
 * current version, then either returns the cached list or reads, filters and joins the entities
 * and caches the result. file_art_region takes the closed entities of that list, forms one region
 * and hands it to place_art, which uses neither file nor cache and so serves regions from
 * elsewhere too. The cached list is const and shared between callers, and a mutex guards the cache
 * itself.
 */
#include "zorncad/generators/common/customer_art.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "base/errors.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geos/ops.h"
#include "geom/core/affine.h"
#include "geom/edit/join.h"
#include "geom/regions/region_transform.h"
#include "geom/regions/regions.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/files/native_file.h"
#include "zorncad/files/svg_import.h"
#include "zorncad/text/lru_cache.h"

namespace zorncad::generators::common {

namespace fs = std::filesystem;

namespace {

// Open pieces whose ends lie closer than this (inches) are chained.
constexpr double JOIN_TOL = 0.005;
// Smallest own height an art region is scaled from.
constexpr double MIN_ART_HEIGHT = 1e-9;

// Held for a lookup or an insertion but not while a file is read, so a slow import does not block
// other loads; two threads that miss on the same file may both read it.
std::mutex cache_mutex;
// Hands out an unguarded reference, so callers hold cache_mutex for as long as they use it.
text::LruCache<std::string, ArtEntities>& cache() {
    static text::LruCache<std::string, ArtEntities> entries(ART_CACHE_FILES);
    return entries;
}

// The extension of the last path component, lower-cased ASCII; a name that
// starts with its only dot has none.
std::string lower_extension(const fs::path& p) {
    std::string ext = p.extension().string();
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes of non-ASCII names can be where char is signed.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Which file version a cache entry holds: the same file by any path text, and
// a new entry whenever the file is saved again or changes size.
std::string file_version_key(const fs::path& p, const std::string& shown) {
    // The error_code form keeps a failed status call from throwing its own error, so it ends in
    // the same message as an absent file.
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (ec || !fs::exists(st)) throw std::runtime_error("No such file or directory: '" + shown + "'");
    if (!fs::is_regular_file(st)) throw std::runtime_error("Not a regular file: '" + shown + "'");
    const fs::path canonical = fs::canonical(p);
    const auto mtime = fs::last_write_time(p).time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(mtime).count();
    // The line breaks keep the numbers apart: time 12 with size 3 and time 1 with size 23 would
    // otherwise give the same key.
    return canonical.string() + '\n' + std::to_string(ns) + '\n' + std::to_string(fs::file_size(p));
}

std::vector<geom::EntityPtr> read_art_file(const QString& path, const std::string& ext) {
    if (ext == ".dxf") return files::import_dxf(path, "in").entities;
    if (ext == ".zorncad") return files::load_native(path).entities;
    // What is left is SVG, since load_customer_entities refuses other extensions before calling
    // this.
    const auto contours = files::import_svg(path);
    return {contours.begin(), contours.end()};
}

bool is_annotation_layer(const std::string& layer) {
    const QString upper = QString::fromStdString(layer).toUpper();
    return upper.startsWith(QLatin1String("DIM")) || upper.startsWith(QLatin1String("REFERENCE"));
}

// Loose pieces chained into polylines after the entities they leave alone;
// the list as it is when nothing joins or the joining fails.
std::vector<geom::EntityPtr> joined(std::vector<geom::EntityPtr> ents) {
    geom::JoinResult join;
    try {
        join = geom::join_entities(ents, JOIN_TOL);
    } catch (const std::exception&) {
        return ents;
    }
    if (join.result.empty()) return ents;
    std::vector<geom::EntityPtr> out;
    for (const geom::EntityPtr& e : ents) {
        // Consumed pieces are matched by pointer, not by shape, so a separate entity with the same
        // geometry stays in the list.
        if (std::find(join.consumed.begin(), join.consumed.end(), e) == join.consumed.end()) out.push_back(e);
    }
    out.insert(out.end(), join.result.begin(), join.result.end());
    return out;
}

}  // namespace

bool is_file_art(std::string_view art) { return art.starts_with(FILE_ART_PREFIX); }

ArtEntities load_customer_entities(const std::string& path) {
    const fs::path p(path);
    // The key is taken before the file is read: if the file is saved again meanwhile, the entry
    // stays under the old version and the next load misses it and reads afresh.
    const std::string key = file_version_key(p, path);
    {
        const std::lock_guard lock(cache_mutex);
        // The shared pointer is copied while the lock is held, so the caller's list outlives a
        // later eviction from the cache.
        if (const ArtEntities* hit = cache().find(key)) return *hit;
    }
    const std::string ext = lower_extension(p);
    if (ext != ".dxf" && ext != ".svg" && ext != ".zorncad")
        throw base::ValueError("Customer art must be a DXF, SVG or Mendrel file.");
    if (fs::file_size(p) > MAX_ART_FILE_BYTES)
        throw base::ValueError("The customer file is too large: '" + path + "' is over " +
                               std::to_string(MAX_ART_FILE_BYTES >> 20) + " MB.");

    std::vector<geom::EntityPtr> kept;
    for (geom::EntityPtr& e : read_art_file(QString::fromStdString(path), ext)) {
        // Annotation goes before joining, or dimension lines that end near an outline could be
        // chained into it. Null entries go here too, as later loops call through the pointers
        // unchecked.
        if (e && !is_annotation_layer(e->layer)) kept.push_back(std::move(e));
    }
    auto loaded = std::make_shared<const std::vector<geom::EntityPtr>>(joined(std::move(kept)));
    const std::lock_guard lock(cache_mutex);
    cache().put(key, loaded);
    return loaded;
}

geos::Geometry file_art_region(const std::string& path, double height, bool mirror) {
    const ArtEntities ents = load_customer_entities(path);
    std::vector<geom::EntityPtr> closed;
    for (const geom::EntityPtr& e : *ents) {
        if (e->is_closed()) closed.push_back(e);
    }
    const std::optional<geom::Region> region = geom::region_of(closed);
    if (!region || region->is_empty())
        throw base::ValueError("The customer file has no closed shapes (check it in Cut Check).");
    return place_art(*region, height, mirror);
}

geos::Geometry place_art(const geos::GeomRef& region, double height, bool mirror) {
    geos::Geometry art = geos::buffer(region, 0.0);
    if (art.is_empty()) return art;
    if (mirror) art = geom::transformed_region(art, geom::Affine::scale(-1.0, 1.0));
    const base::Box b = art.bounds();
    // A box from y = 2 to y = 4 asked to be 4 high gives s = 2 and then spans 4 to 8. Scaling
    // about the origin moves the corner, so the box is measured again before the shift, here by
    // -4.
    const double s = height / std::max(b.y1 - b.y0, MIN_ART_HEIGHT);
    art = geom::transformed_region(art, geom::Affine::scale(s));
    const base::Box placed = art.bounds();
    return geom::transformed_region(art, geom::Affine::translate(-placed.x0, -placed.y0));
}

}  // namespace zorncad::generators::common

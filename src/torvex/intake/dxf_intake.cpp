/*
 * Turns a DXF document into a LoadResult in inches: polylines to cut, bridge polygons, drill
 * points, stats and warnings. load_dxf reads the file, falling back to a recovering read when it
 * is damaged, and hands the document to load_doc, which runs a DocReader over it. The reader's
 * Intake settles units and tolerance first, then has each batch of entities decomposed and sorts
 * every resulting entity by layer and kind; curves are flattened, scaled and kept. One allowance
 * of points and one set of counters run through all batches, and finish, called once after the
 * last batch, turns the counters into stats and warnings.
 */
#include "torvex/intake/dxf_intake.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/numbers.h"
#include "dxf/error.h"
#include "dxf/flatten.h"
#include "dxf/reader.h"
#include "geos/stop.h"
#include "torvex/intake/chaining.h"

namespace torvex::intake {
namespace {

using rules::CutRules;

// Kinds that are no cut geometry and that the user is told about by name.
constexpr std::array<std::string_view, 5> REPORTED_KINDS{"HATCH", "SOLID", "3DFACE", "IMAGE", "MESH"};
// Kinds left out without a count.
constexpr std::array<std::string_view, 4> SILENT_KINDS{"POINT", "DIMENSION", "INSERT", "VIEWPORT"};

bool one_of(std::string_view word, std::span<const std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Counts by name in the order the names first came.
class Counter {
public:
    void add(const std::string& name) {
        const auto [it, added] = index_.try_emplace(name, counts_.size());
        if (added) counts_.emplace_back(name, 0);
        ++counts_[it->second].second;
    }
    // Looks the name up without adding it, so asking for an absent name gives 0 and leaves the
    // stats unchanged.
    std::size_t count(std::string_view name) const {
        const auto it = index_.find(std::string(name));
        return it == index_.end() ? 0 : counts_[it->second].second;
    }
    bool empty() const { return counts_.empty(); }
    const std::vector<std::pair<std::string, std::size_t>>& items() const { return counts_; }
    nlohmann::ordered_json to_json() const {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const auto& [name, n] : counts_) out[name] = n;
        return out;
    }

private:
    // Positions in counts_, not pointers, so they hold when the vector reallocates; counts_ only
    // grows, so a position stays valid.
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<std::pair<std::string, std::size_t>> counts_;
};

// $INSUNITS as a whole number, 0 when absent or empty; as Python's int() reads it.
// A value the recovering read could not read is no absent unit: a drawing cut
// at a guessed scale would be wrong by the factor between the two.
std::int64_t units_code(const dxf::Document& doc) {
    if (doc.header_unreadable("$INSUNITS"))
        throw dxf::DxfError("The DXF header variable $INSUNITS could not be read.");
    const dxf::HeaderValue* value = doc.header_value("$INSUNITS");
    if (!value) return 0;
    if (const auto* whole = std::get_if<std::int64_t>(value)) return *whole;
    // The cast drops the fraction, so 4.7 reads as 4. The bound of 9e18 lies just under the
    // largest 64-bit integer, beyond which the cast would be undefined; NaN, infinities and larger
    // values fall through to the error below.
    if (const auto* real = std::get_if<double>(value); real && std::isfinite(*real) && std::fabs(*real) < 9e18)
        return static_cast<std::int64_t>(*real);
    if (const auto* text = std::get_if<std::string>(value)) {
        if (text->empty()) return 0;
        if (const std::optional<std::int64_t> parsed = base::try_parse_int(*text)) return *parsed;
    }
    throw dxf::DxfError("The DXF header variable $INSUNITS is not a whole number.");
}

double distance(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

namespace detail {

// The state of one load. It keeps a reference to the document, which must therefore outlive it,
// but its own copy of the rules.
class Intake {
public:
    Intake(const dxf::Document& doc, const CutRules& rules, const std::vector<std::string>& ignore_layers,
           const IntakeLimits& limits)
        : doc_(doc), rules_(rules), max_points_(limits.points), points_left_(limits.points),
          budget_(limits.expanded_entities, limits.points) {
        // Upper-cased here and again in take(), so ignored layers match whatever the case of their
        // ASCII letters.
        for (const std::string& name : ignore_layers) ignored_.insert(dxf::ascii_upper(name));
        read_units();
        // Written as a negated comparison so that NaN is refused too. This comes before the
        // division below and before anything is flattened.
        if (!(rules_.flatten_tol > 0.0) || !std::isfinite(rules_.flatten_tol))
            throw base::ValueError("The flattening tolerance must be above 0, not " +
                                   base::py_repr(rules_.flatten_tol) + ".");
        // The rule's tolerance is in inches while curves are flattened in drawing units, so
        // read_units() must have set the scale by now. At 0.5 inches per unit, a tolerance of
        // 0.001 inches becomes 0.002 units.
        tolerance_ = rules_.flatten_tol / out_.scale;
    }

    void take_all(const std::vector<dxf::Entity>& entities) {
        dxf::decompose(
            doc_, entities, [this](const dxf::Entity& e) { take(e); }, budget_);
    }

    // Moves the result out, so nothing may be taken and finish() may not be called again
    // afterwards.
    LoadResult finish() {
        summarise();
        return std::move(out_);
    }

private:
    void read_units() {
        const std::int64_t code = units_code(doc_);
        const auto row =
            std::find_if(DXF_UNITS.begin(), DXF_UNITS.end(), [&](const DxfUnit& u) { return u.code == code; });
        if (row != DXF_UNITS.end()) {
            out_.scale = row->inches;
            out_.units = row->name;
            return;
        }
        out_.scale = 1.0;
        out_.units = "code " + std::to_string(code) + " (assumed inches)";
        out_.warnings.push_back("Unsupported DXF units code " + std::to_string(code) + "; treating drawing as inches.");
    }

    // The first test that fits decides, so their order matters: an ignored layer wins over an
    // annotation layer, and both win over the kind of entity. Text on an annotation layer is thus
    // counted as annotation and not in the warning about uncut text.
    void take(const dxf::Entity& e) {
        // The job's cancel, looked at every so many entities.
        if (++taken_ % 256 == 0) geos::stop_if_cancelled();
        const std::string& type = e.type;
        // An entity that names no layer belongs to layer "0", as DXF has it.
        const std::string layer = e.layer.empty() ? std::string("0") : e.layer;
        const std::string upper = dxf::ascii_upper(layer);
        if (ignored_.count(upper)) {
            ignored_layers_.add(layer);
            return;
        }
        if (rules::layer_in_class(layer, rules::ANNOTATION_LAYERS)) {
            annotations_.add(layer);
        } else if (one_of(type, TEXT_TYPES)) {
            skipped_.add(type);
        } else if (type == "POINT" && rules::is_drill_layer(layer)) {
            if (const auto* point = e.get<dxf::PointData>())
                out_.drill_points.push_back({point->location.x * out_.scale, point->location.y * out_.scale, layer});
        } else if (!one_of(type, CURVE_TYPES)) {
            if (!one_of(type, SILENT_KINDS)) skipped_.add(type);
        } else {
            // Counted before flattening, so the stats also include curves that then turn out
            // unreadable.
            entities_.add(type);
            if (std::optional<std::vector<dxf::FlatPath>> paths = flatten(e, layer)) keep(*paths, layer);
        }
    }

    // The entity's pieces, or nothing when it cannot be read (with a warning).
    std::optional<std::vector<dxf::FlatPath>> flatten(const dxf::Entity& e, const std::string& layer) {
        const auto cannot_read = [&](std::string_view why) {
            out_.warnings.push_back("Could not read " + e.type + " on layer " + layer + ": " + std::string(why));
        };
        if (const auto* poly = e.get<dxf::PolylineData>();
            poly && (poly->flags & (dxf::PolylineData::POLYGON_MESH | dxf::PolylineData::POLYFACE_MESH))) {
            cannot_read("a polygon or polyface mesh is a surface, not an outline.");
            return std::nullopt;
        }
        // Whichever of the two limits is smaller tells the LimitError handler below what was
        // exceeded: the rest of the drawing's allowance or the limit for a single curve.
        const std::size_t cap = std::min(points_left_, dxf::MAX_CURVE_POINTS);
        try {
            std::vector<dxf::FlatPath> paths = dxf::flatten_entity(e, tolerance_, cap);
            std::size_t points = 0;
            for (const dxf::FlatPath& path : paths) points += path.points.size();
            // One entity can give several paths, so their sum is checked: with 100 points left,
            // two paths of 60 do not fit. The check must precede the subtraction, as points_left_
            // is unsigned and would wrap around.
            if (points > points_left_) too_large();
            points_left_ -= points;
            return paths;
        } catch (const dxf::LimitError& limit) {
            // With a cap below MAX_CURVE_POINTS the drawing's allowance ran out, and the whole
            // load stops; the exception thrown here is not caught by the handler below. Otherwise
            // only this curve is too fine, and it is left out with a warning.
            if (cap < dxf::MAX_CURVE_POINTS) too_large();
            cannot_read(limit.what());
        } catch (const dxf::DxfError& error) {
            cannot_read(error.what());
        }
        return std::nullopt;
    }

    [[noreturn]] void too_large() const {
        throw dxf::LimitError("The drawing is too large for the cutting engine: its curves flatten to more than " +
                              std::to_string(max_points_) + " points.");
    }

    // Sorts flattened paths by layer: a bridge layer's closed shapes become polygons and never
    // reach out_.polylines, while shapes on other layers become polylines, open or closed.
    void keep(const std::vector<dxf::FlatPath>& paths, const std::string& layer) {
        const bool bridge = rules::layer_in_class(layer, rules::BRIDGE_LAYERS);
        for (const dxf::FlatPath& path : paths) {
            Points pts;
            pts.reserve(path.points.size());
            // Scaled before any distance is measured, because join_tol is in inches; the z
            // coordinate is dropped.
            for (const dxf::Vec3& v : path.points) pts.push_back({v.x * out_.scale, v.y * out_.scale});
            if (pts.size() < 2) continue;
            const bool ends_meet = distance(pts.front(), pts.back()) <= rules_.join_tol;
            const bool closed = path.closed || ends_meet;
            // A closed polyline implies its last edge, so the repeated end point goes: a square
            // given as five points is kept as four. A path flagged closed whose ends lie apart
            // keeps all its points, since the last one is a real corner. The size test keeps at
            // least two points.
            if (closed && ends_meet && pts.size() > 2) pts.pop_back();
            if (!bridge) {
                out_.polylines.push_back({std::move(pts), closed, layer});
            } else if (closed && pts.size() >= 3) {
                if (std::optional<geos::Geometry> polygon = make_polygon(pts)) {
                    out_.bridges.push_back(std::move(*polygon));
                    bridge_layers_.add(layer);
                }
            } else {
                out_.warnings.push_back("Open shape on bridge layer " + layer + " ignored.");
            }
        }
    }

    // Runs after all entities are taken, so its warnings follow those raised along the way, and
    // its totals cover every batch.
    void summarise() {
        out_.stats = nlohmann::ordered_json::object();
        (*out_.stats)["entities"] = entities_.to_json();
        (*out_.stats)["skipped"] = skipped_.to_json();
        (*out_.stats)["annotation_skipped"] = annotations_.to_json();
        // Every shape left uncut by its layer is told, with the layers.
        if (!annotations_.empty())
            out_.warnings.push_back(listed(annotations_) + " entities on annotation layers (" + names(annotations_) +
                                    ") were ignored (markup, not cut).");
        if (!ignored_layers_.empty())
            out_.warnings.push_back(listed(ignored_layers_) + " entities on ignored layers (" + names(ignored_layers_) +
                                    ") were left out (not cut).");
        if (!bridge_layers_.empty())
            out_.warnings.push_back(listed(bridge_layers_) + " closed shape(s) on bridge layers (" +
                                    names(bridge_layers_) + ") were kept as bridges (not cut).");
        std::size_t texts = 0;
        for (std::string_view type : TEXT_TYPES) texts += skipped_.count(type);
        if (texts > 0)
            out_.warnings.push_back(std::to_string(texts) +
                                    " text entities were not cut. Explode/convert text to outlines (curves) in your "
                                    "drawing program first.");
        // Other skipped kinds get no warning here and show only in the "skipped" stats.
        for (std::string_view kind : REPORTED_KINDS)
            if (const std::size_t n = skipped_.count(kind))
                out_.warnings.push_back(std::to_string(n) + " " + std::string(kind) +
                                        " entities ignored (not cut geometry).");
    }

    // The total count, as text.
    static std::string listed(const Counter& counter) {
        std::size_t total = 0;
        for (const auto& [name, n] : counter.items()) total += n;
        return std::to_string(total);
    }

    // The counted names sorted and joined with ", ".
    static std::string names(const Counter& counter) {
        // Sorts a copy, because the counter itself keeps its names in the order they were met.
        std::vector<std::string> sorted;
        for (const auto& [name, n] : counter.items()) sorted.push_back(name);
        std::sort(sorted.begin(), sorted.end());  // UTF-8 bytes sort as code points
        std::string joined;
        for (const std::string& name : sorted) joined += (joined.empty() ? "" : ", ") + name;
        return joined;
    }

    const dxf::Document& doc_;
    const CutRules rules_;  // a copy: a reader outlives the call that made it
    std::set<std::string> ignored_;
    std::size_t max_points_;
    // Shared by all entities of the load and lowered by each one flattened; max_points_ keeps the
    // starting value for the error message.
    std::size_t points_left_;
    std::size_t taken_ = 0;  // entities seen
    dxf::ExpansionBudget budget_;
    double tolerance_ = 0.0;  // of flattening, in drawing units
    // The first two count by entity type, the other three by layer name as spelled in the drawing.
    Counter entities_, skipped_, annotations_, ignored_layers_, bridge_layers_;
    // Its scale is set in the constructor and used for every point, so it must not change once
    // entities are being taken.
    LoadResult out_;
};

}  // namespace detail

namespace {

// One line on a file that had to be recovered: why, and what was left out.
std::string recovery_warning(const std::string& damage, const dxf::AuditReport& audit) {
    // With 2 LINE and 1 ARC dropped, the line ends "leaving out unreadable entities: 2 LINE, 1
    // ARC."; with nothing dropped it ends after "recovery mode".
    std::string line = "The DXF file is damaged (" + damage + "); it was read in recovery mode";
    std::string dropped;
    for (const auto& [type, n] : audit.dropped)
        dropped += (dropped.empty() ? "" : ", ") + std::to_string(n) + " " + type;
    return line + (dropped.empty() ? "." : ", leaving out unreadable entities: " + dropped + ".");
}

// A progress for a read that only looks at the job's cancel at each step,
// leaving the job's own bar where the job put it.
class JobCancelLook : public base::Progress {
public:
    void step(std::uint64_t, std::uint64_t) override { geos::stop_if_cancelled(); }
};

}  // namespace

LoadResult load_doc(const dxf::Document& doc, const CutRules& rules, const std::vector<std::string>& ignore_layers,
                    const IntakeLimits& limits) {
    DocReader reader(doc, rules, ignore_layers, limits);
    reader.take(doc.modelspace());
    return reader.finish();
}

// The head's units are read at once, and a bad unit value or tolerance throws from here. The head
// must stay alive as long as the reader, which goes on using it to decompose entities.
DocReader::DocReader(const dxf::Document& head, const CutRules& rules, const std::vector<std::string>& ignore_layers,
                     const IntakeLimits& limits)
    : intake_(std::make_unique<detail::Intake>(head, rules, ignore_layers, limits)) {}
// The moves and the destructor are defaulted here, where detail::Intake is a complete type, as
// unique_ptr needs it to delete one. A reader that was moved from holds no Intake and must not be
// used until another is assigned to it.
DocReader::DocReader(DocReader&&) noexcept = default;
DocReader& DocReader::operator=(DocReader&&) noexcept = default;
DocReader::~DocReader() = default;

// May be called several times, for a drawing handed over in batches: the limits and counts carry
// on from one call to the next.
void DocReader::take(const std::vector<dxf::Entity>& entities) { intake_->take_all(entities); }

LoadResult DocReader::finish() { return intake_->finish(); }

LoadResult load_dxf(const std::string& filename, const CutRules& rules, const std::vector<std::string>& ignore_layers,
                    const IntakeLimits& limits) {
    // Set only when the recovering read was used. It holds a copy of the message, as the exception
    // is gone once its handler ends.
    std::optional<std::string> recovered_from;
    dxf::Recovered read;
    try {
        JobCancelLook look;
        dxf::ReadOptions options;
        options.progress = &look;
        read.document = dxf::read_file(filename, options);
    } catch (const dxf::LimitError&) {
        throw;  // recovery would only meet the same limit
    } catch (const dxf::DxfError& damage) {  // a file that cannot be opened is no DxfError, and goes to the caller
        // An exception thrown by the recovery itself leaves load_dxf, since the handlers here
        // cover only the first read.
        read = dxf::recover_file(filename);
        recovered_from = damage.what();
    }
    // Kept outside the try block, so that an error from the intake, such as an unreadable unit,
    // goes to the caller and is not taken for a damaged file to recover.
    LoadResult result = load_doc(read.document, rules, ignore_layers, limits);
    // Put first, so that the user learns of the damage before the warnings about single entities.
    if (recovered_from) result.warnings.insert(result.warnings.begin(), recovery_warning(*recovered_from, read.audit));
    return result;
}

}  // namespace torvex::intake

#include "zorncad/files/svg_import.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <unordered_set>

#include <QStringList>

#include "base/errors.h"
#include "geom/entities/entity_poly.h"
#include "svg/document.h"
#include "zorncad/files/svg_clip.h"
#include "zorncad/files/svg_sampling.h"
#include "geom/core/arc_fit.h"
#include "geom/core/simplify.h"
#include "geom/entities/working_range.h"

namespace zorncad::files {

namespace {

constexpr double ARC_FIT_TOLERANCE_IN = 0.0006;
// Sample points one import may take: about ten seconds of thinning and arc fitting.
constexpr std::uint64_t MAX_SAMPLE_POINTS = 10'000'000;
// Reading the file takes this part of the progress bar; sampling and fitting the rest.
constexpr double READ_SHARE = 0.15;

// A contour made, with the tag of the element it came from.
struct Made {
    const std::string* tag;
    std::shared_ptr<geom::Poly> poly;
};

// Appends the contours of one shape; stops at the first subpath that fails, keeping
// those before it. A shape whose data had an error or whose conversion failed is
// counted as skipped, or as cut short when it gave some contours.
// Only the part of a shape within its clips comes in: what the file hides is
// not cut.
void import_shape(const svg::Element& element, double ppi, SvgClipper& clipper, std::vector<Made>& made,
                  SvgImport& out) {
    const std::size_t before = made.size();
    bool whole = element.path.error.empty();
    try {
        const ClipRegion* visible = element.clips.empty() ? nullptr : &clipper.visible(element.clips);
        for (const svg::Subpath& subpath : element.to_path().subpaths) {
            auto sampled = sample_subpath(subpath, ppi);
            if (!sampled) continue;
            std::vector<SampledContour> pieces;
            if (visible) pieces = clip_contour(std::move(*sampled), *visible);
            else pieces.push_back(std::move(*sampled));
            for (const SampledContour& piece : pieces) {
                std::vector<geom::Pt> pts = geom::simplify_poly_pts(piece.pts, piece.closed, THIN_TOLERANCE_IN);
                if (pts.size() < 2) continue;
                geom::ArcFit fitted = geom::arc_fit(pts, piece.closed, ARC_FIT_TOLERANCE_IN);
                made.push_back({&element.tag, std::make_shared<geom::Poly>(std::move(fitted.pts),
                                                                           std::move(fitted.bulges), piece.closed)});
            }
        }
    } catch (const base::Cancelled&) {
        throw;  // the job's Cancel, which also ends a long overlay with a clip
    } catch (const std::exception&) {
        whole = false;  // the rest of this shape is left out; the rest of the file is read
    }
    if (!whole) ++(made.size() == before ? out.skipped : out.cut_short)[element.tag];
}

// Leaves out, and counts by tag, the contours beyond the working range.
void drop_beyond_range(std::vector<Made>& made, SvgImport& out) {
    std::erase_if(made, [&out](const Made& m) {
        if (geom::within_working_range(m.poly->bbox())) return false;
        ++out.beyond_range[*m.tag];
        return true;
    });
}

// The sample points each shape may take, counted before any is sampled; throws when
// the whole file would take more than the limit.
// A clip shared by many elements is counted once, with the first.
std::vector<std::uint64_t> sampling_work(const svg::Document& doc, double ppi) {
    std::vector<std::uint64_t> work(doc.elements.size(), 0);
    std::uint64_t total = 0;
    std::unordered_set<const svg::Clip*> clips_counted;
    for (std::size_t i = 0; i < doc.elements.size(); ++i) {
        if (!doc.elements[i].is_shape()) continue;
        for (const svg::Subpath& subpath : doc.elements[i].to_path().subpaths)
            work[i] += sample_count_bound(subpath, ppi);
        for (const svg::ClipPtr& clip : doc.elements[i].clips)
            if (clips_counted.insert(clip.get()).second) work[i] += clip_sample_bound(*clip, ppi);
        total += work[i];
        if (total > MAX_SAMPLE_POINTS)
            throw svg::SvgError("SVG file needs more than " + std::to_string(MAX_SAMPLE_POINTS) +
                                " points to import; it is too detailed.");
    }
    return work;
}

QString entries(const std::map<std::string, std::size_t>& counts) {
    QStringList out;
    for (const auto& [tag, count] : counts)
        out << QString::number(count) + QLatin1Char(' ') + QString::fromStdString(tag);
    return out.join(QStringLiteral(", "));
}

}  // namespace

SvgImport import_svg_counted(const QString& path, double ppi, base::Progress* progress) {
    if (!(ppi > 0.0) || !std::isfinite(ppi)) throw base::ValueError("Pixels per inch must be above 0.");
    const svg::ProgressShare bar(progress);
    svg::Document doc = svg::parse_file(path, ppi, bar.part(0.0, READ_SHARE));
    const std::vector<std::uint64_t> work = sampling_work(doc, ppi);
    const svg::ProgressShare sampling = bar.part(READ_SHARE, 1.0);
    std::uint64_t total = 0;
    for (std::uint64_t w : work) total += w;

    SvgImport result;
    result.skipped = doc.skipped;
    result.unclipped = doc.unclipped;
    SvgClipper clipper(ppi);
    std::vector<Made> made;
    std::uint64_t done = 0;
    for (std::size_t i = 0; i < doc.elements.size(); ++i) {
        if (!doc.elements[i].is_shape()) continue;
        sampling.step(done, total);
        import_shape(doc.elements[i], ppi, clipper, made, result);
        doc.elements[i].path = svg::Path();  // its memory goes as soon as its contours are made
        done += work[i];
    }
    sampling.step(total, total);
    // Far-off contours are left out before the lift, so they cannot carry the rest
    // away; what the lift itself takes past the range goes after it.
    drop_beyond_range(made, result);
    if (made.empty()) return result;

    double lowest = std::numeric_limits<double>::infinity();
    for (const Made& m : made) lowest = std::min(lowest, m.poly->bbox().y0);
    const geom::Affine lift = geom::Affine::translate(0.0, -lowest);
    for (Made& m : made) m.poly = std::static_pointer_cast<geom::Poly>(m.poly->transformed(lift));
    drop_beyond_range(made, result);
    result.contours.reserve(made.size());
    for (Made& m : made) result.contours.push_back(std::move(m.poly));
    return result;
}

std::vector<std::shared_ptr<geom::Poly>> import_svg(const QString& path, double ppi, base::Progress* progress) {
    return import_svg_counted(path, ppi, progress).contours;
}

QString svg_import_history_line(const SvgImport& import) {
    QString line = QStringLiteral("Imported %1 contours from SVG").arg(import.contours.size());
    QStringList losses;
    if (!import.skipped.empty()) losses << QStringLiteral("skipped: ") + entries(import.skipped);
    if (!import.cut_short.empty()) losses << QStringLiteral("cut short: ") + entries(import.cut_short);
    if (!import.unclipped.empty()) losses << QStringLiteral("clip-path not applied: ") + entries(import.unclipped);
    if (!import.beyond_range.empty())
        losses << QStringLiteral("beyond the working range: ") + entries(import.beyond_range);
    if (!losses.isEmpty()) line += QStringLiteral(" (") + losses.join(QStringLiteral("; ")) + QLatin1Char(')');
    return line;
}

}  // namespace zorncad::files

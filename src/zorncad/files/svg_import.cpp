#include "zorncad/files/svg_import.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "base/errors.h"
#include "svg/document.h"
#include "zorncad/files/svg_sampling.h"
#include "zorncad/geom/arc_fit.h"
#include "zorncad/geom/simplify.h"

namespace zorncad::files {

namespace {

constexpr double THIN_TOLERANCE_IN = 0.0003;
constexpr double ARC_FIT_TOLERANCE_IN = 0.0006;

// Appends the contours of one shape; stops at the first subpath that fails, keeping
// those before it, and at an error in the shape's path data.
void import_shape(const svg::Element& element, double ppi, std::vector<std::shared_ptr<geom::Poly>>& out)
{
    try {
        for (const svg::Subpath& subpath : element.to_path().subpaths) {
            auto sampled = sample_subpath(subpath, ppi);
            if (!sampled) continue;
            std::vector<geom::Pt> pts = geom::simplify_poly_pts(sampled->pts, sampled->closed, THIN_TOLERANCE_IN);
            if (pts.size() < 2) continue;
            geom::ArcFit fitted = geom::arc_fit(pts, sampled->closed, ARC_FIT_TOLERANCE_IN);
            out.push_back(
                std::make_shared<geom::Poly>(std::move(fitted.pts), std::move(fitted.bulges), sampled->closed));
        }
    } catch (const std::exception&) {
        // A shape that cannot be converted is left out from that point; the rest of the file is read.
    }
}

}  // namespace

std::vector<std::shared_ptr<geom::Poly>> import_svg(const QString& path, double ppi, base::Progress* progress)
{
    if (!(ppi > 0.0) || !std::isfinite(ppi)) throw base::ValueError("Pixels per inch must be above 0.");
    const svg::Document doc = svg::parse_file(path, ppi);
    std::vector<std::shared_ptr<geom::Poly>> result;
    std::uint64_t done = 0;
    for (const svg::Element& element : doc.elements) {
        if (progress) progress->step(done++, doc.elements.size());
        if (element.is_shape()) import_shape(element, ppi, result);
    }
    if (result.empty()) return result;

    double lowest = std::numeric_limits<double>::infinity();
    for (const auto& poly : result) lowest = std::min(lowest, poly->bbox().y0);
    const geom::Affine lift = geom::Affine::translate(0.0, -lowest);
    for (auto& poly : result) poly = std::static_pointer_cast<geom::Poly>(poly->transformed(lift));
    return result;
}

}  // namespace zorncad::files

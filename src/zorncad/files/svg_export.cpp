#include "zorncad/files/svg_export.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "base/numbers.h"
#include "geom/core/segments.h"
#include "geom/entities/entity.h"
#include "zorncad/files/save_file.h"
#include "zorncad/files/units.h"
#include "geom/core/points.h"
#include "zorncad/tolerances.h"

namespace zorncad::files {

namespace {

// Entities written between two reports to the progress.
constexpr std::size_t PROGRESS_EVERY = 256;

// Width of the outlines, inches.
constexpr double STROKE_IN = 0.01;

// Where a drawing point goes in the picture: origin at the extents' top left, Y down.
struct Placement {
    double x0;
    double y1;
    double k;  // output units per inch

    std::string point(geom::Pt p) const {
        return base::format_fixed((p.x - x0) * k, 5) + "," + base::format_fixed((y1 - p.y) * k, 5);
    }
};

std::string arc_command(double r, bool large, bool clockwise, const std::string& to) {
    const std::string radius = base::format_fixed(r, 5);
    return "A" + radius + "," + radius + " 0 " + (large ? "1" : "0") + " " + (clockwise ? "1" : "0") + " " + to;
}

std::string path_data(const geom::Path& path, const Placement& place) {
    std::string d = "M" + place.point(geom::start(path.segs.front()));
    for (const geom::Seg& seg : path.segs) {
        d += ' ';
        if (const auto* line = std::get_if<geom::LineSeg>(&seg)) {
            d += "L" + place.point(line->end());
            continue;
        }
        const auto& arc = std::get<geom::ArcSeg>(seg);
        const double r = arc.r * place.k;
        const bool clockwise = !(arc.sw > 0.0);
        if (std::fabs(std::fabs(arc.sw) - geom::TAU) < ANGLE_SLACK) {
            // One arc command cannot draw a full turn: two halves, through the middle.
            d += arc_command(r, false, clockwise, place.point(arc.mid())) + " " +
                 arc_command(r, false, clockwise, place.point(arc.end()));
        } else {
            d += arc_command(r, std::fabs(arc.sw) > std::numbers::pi, clockwise, place.point(arc.end()));
        }
    }
    if (path.closed) d += " Z";
    return d;
}

// The stroke colour goes into an attribute: markup characters in it are escaped so the
// file stays well-formed whatever the caller passes.
std::string xml_attribute_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

int export_svg(const QString& path, const std::vector<geom::EntityPtr>& entities, const std::string& units,
               const std::string& stroke, base::Progress* progress) {
    geom::Box ext = geom::entities_bbox(entities);
    if (std::isinf(ext.x0) && ext.x0 > 0) ext = {0.0, 0.0, 1.0, 1.0};
    // A picture without width or height is not drawn at all: a straight horizontal or
    // vertical drawing gets a stroke's width across.
    if (ext.x1 - ext.x0 <= 0.0) ext = {ext.x0 - STROKE_IN / 2, ext.y0, ext.x1 + STROKE_IN / 2, ext.y1};
    if (ext.y1 - ext.y0 <= 0.0) ext = {ext.x0, ext.y0 - STROKE_IN / 2, ext.x1, ext.y1 + STROKE_IN / 2};
    const double k = 1.0 / UNIT_TO_IN.at(units);
    const double width = (ext.x1 - ext.x0) * k;
    const double height = (ext.y1 - ext.y0) * k;
    const Placement place{ext.x0, ext.y1, k};

    std::vector<std::string> lines;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        if (progress != nullptr && i % PROGRESS_EVERY == 0) progress->step(i, entities.size());
        for (const geom::Path& p : entities[i]->paths())
            if (!p.segs.empty()) lines.push_back("  <path d=\"" + path_data(p, place) + "\"/>");
    }

    const std::string w = base::format_fixed(width, 5);
    const std::string h = base::format_fixed(height, 5);
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + units + "\" height=\"" + h + units +
            "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    text += "<g fill=\"none\" stroke=\"" + xml_attribute_text(stroke) + "\" stroke-width=\"" +
            base::format_fixed(STROKE_IN * k, 4) + "\">\n";
    for (const std::string& line : lines) text += line + "\n";
    if (lines.empty()) text += "\n";
    text += "</g>\n</svg>\n";

    save_file_atomically(path, text, progress);
    return static_cast<int>(lines.size());
}

}  // namespace zorncad::files

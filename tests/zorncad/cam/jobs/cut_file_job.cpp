// One outside drawing through the program as a shop uses it, with no window:
// opened by the program's own DXF or SVG import, exported as DXF with cut
// sides and as a cut file at the export dialogs' defaults, each written
// beside the others for the outside checker (cut_file_check.py).
//
//   cut_file_job DRAWING BASE [SIZE]
//
// With SIZE (inches), a drawing smaller than that is first scaled up until
// its larger side is SIZE, as a shop sizes clipart to the plate.
//
// writes BASE.ngc (the cut file), BASE.linuxcnc.ngc (the same plan for the
// controller LinuxCNC's interpreter reads), BASE.sides.dxf (the DXF export with cut
// sides), BASE.dxf (the drawing as imported, curves as fine chords) and
// BASE.json ({"kerf", "notes", "bridges", "import"}). The job stays at the
// drawing's own coordinates, so the checker can lay the cuts on the drawing.
// Exit status: 0 made; 2 the import refused the file; 3 nothing to cut; 1
// any other error. The one-line reason goes to stderr.
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/core/affine.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/cut_sides.h"
#include "torvex/gcode/options.h"
#include "torvex/gcode/plan_gcode.h"
#include "torvex/leads/lead_settings.h"
#include "zorncad/cam/cut_plan.h"
#include "zorncad/cam/gcode_export.h"
#include "zorncad/document/document.h"
#include "zorncad/files/dxf_export.h"
#include "zorncad/files/dxf_import.h"
#include "zorncad/files/svg_import.h"

namespace {

using namespace zorncad;

struct Imported {
    std::vector<geom::EntityPtr> entities;
    QString summary;
};

// The drawing as the program's Open reads it.
Imported read_drawing(const QString& path) {
    Imported read;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        const files::SvgImport svg = files::import_svg_counted(path);
        read.entities.assign(svg.contours.begin(), svg.contours.end());
        read.summary = files::svg_import_history_line(svg);
    } else {
        files::DxfImport dxf = files::import_dxf(path, "in");
        read.summary = files::import_summary(dxf);
        read.entities = std::move(dxf.entities);
    }
    return read;
}

// The drawing scaled about the origin until its larger side is `size`; a
// drawing already that large is kept.
std::vector<geom::EntityPtr> sized(const std::vector<geom::EntityPtr>& entities, double size) {
    const geom::Box box = geom::entities_bbox(entities);
    const double side = std::max(box.x1 - box.x0, box.y1 - box.y0);
    if (!(side > 0.0) || side >= size) return entities;
    const geom::Affine up = geom::Affine::scale(size / side);
    std::vector<geom::EntityPtr> out;
    for (const geom::EntityPtr& e : entities) out.push_back(e->transformed(up));
    return out;
}

// Every imported layer with the record Open gives it: visible and exported.
void add_drawing(document::Document& doc, const std::vector<geom::EntityPtr>& entities) {
    std::unordered_set<std::string> seen;
    for (const geom::EntityPtr& e : entities)
        if (seen.insert(e->layer).second && !doc.layers.contains(e->layer))
            doc.layers.set(e->layer, {"#ffb23f", true, false, true});
    doc.add(entities);
}

int make_job(const QString& drawing, const std::string& base, double size) {
    document::Document doc;
    QString summary;
    try {
        Imported read = read_drawing(drawing);
        summary = read.summary;
        add_drawing(doc, size > 0.0 ? sized(read.entities, size) : read.entities);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    const std::vector<geom::EntityPtr> ents = doc.export_entities();
    cam::PlanRequest request;
    request.sides = geom::classify_cuts(ents);
    request.leads = torvex::leads::LeadSettings();
    cam::GCodeChoices choices;
    choices.corner = false;
    cam::GCodeText made;
    try {
        made = cam::make_text(doc, choices, request);
    } catch (const base::ValueError& e) {
        if (!std::string(e.what()).starts_with("Nothing to cut")) throw;
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    std::ofstream(base + ".ngc") << made.text;
    std::ofstream(base + ".linuxcnc.ngc") << torvex::gcode::plan_to_gcode(
        made.plan, torvex::gcode::options_for_profile("LinuxCNC", {{"feed", choices.feed}}), "cut_file_job");

    files::DxfExportOptions with_sides;  // the Export DXF dialog's defaults
    with_sides.sides = request.sides;
    files::export_dxf(QString::fromStdString(base + ".sides.dxf"), ents, doc.layers, with_sides);
    files::DxfExportOptions plain;
    plain.flatten = 0.0005;
    files::export_dxf(QString::fromStdString(base + ".dxf"), ents, doc.layers, plain);

    nlohmann::json info{{"kerf", choices.kerf},
                        {"notes", made.notes},
                        {"bridges", nlohmann::json::array()},
                        {"import", summary.toStdString()},
                        {"sides", base + ".sides.dxf"}};
    // The bridges the plan keeps as steel.
    bool bridged = false;
    for (const std::string& note : made.notes) bridged = bridged || note.find("ridge") != std::string::npos;
    if (bridged)
        for (const geos::Geometry& b : made.bridges) info["bridges"].push_back(b.wkt());
    std::ofstream(base + ".json") << info.dump();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: cut_file_job DRAWING BASE [SIZE]\n");
        return 1;
    }
    try {
        return make_job(QString::fromLocal8Bit(argv[1]), argv[2], argc == 4 ? base::parse_float(argv[3]) : 0.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

/*
 * Keeps the first pick in pts, and at the second sends the measurements as a canvas message and
 * clears pts, so the next pick starts a new measurement.
 */
#include "zorncad/tools/create/measure_tool.h"

#include <QPainter>
#include <cmath>

#include "base/angles.h"
#include "base/numbers.h"
#include "zorncad/canvas/canvas.h"

namespace zorncad::tools {

MeasureTool::MeasureTool(canvas::Canvas& cv) : Tool(cv, "Measure") {}

std::string MeasureTool::prompt() const { return pts.empty() ? "Specify first point" : "Specify second point"; }

void MeasureTool::on_point(Pt p) {
    if (pts.empty()) {
        pts.push_back(p);
        return;
    }
    const Pt a = pts.front();
    const double dx = p.x - a.x;
    const double dy = p.y - a.y;
    // Differences are signed, second point minus first, and the angle runs from -180 to 180
    // degrees: (0, 0) to (3, -3) gives -45. Two equal points give distance 0 and angle 0.
    const double deg = base::degrees(std::atan2(dy, dx));
    const std::string report = "Distance = " + cv.fmt(std::hypot(dx, dy)) + "   \u0394X = " + cv.fmt(dx) +
                               "   \u0394Y = " + cv.fmt(dy) + "   Angle = " + base::format_fixed(deg, 3) + "\u00b0";
    pts.clear();
    emit cv.message(QString::fromStdString(report));
}

void MeasureTool::paint(QPainter& qp) {
    if (pts.empty() || !cur) return;
    qp.setPen(pen(DIM, 1.2));
    qp.drawLine(QPointF(pts.front().x, pts.front().y), QPointF(cur->x, cur->y));
}

}  // namespace zorncad::tools

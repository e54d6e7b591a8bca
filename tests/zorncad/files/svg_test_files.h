#pragma once
// Fixtures, scratch files and areas shared by the SVG import tests.
#include <cmath>
#include <string>
#include <vector>

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include "scratch_path.h"
#include "geom/entities/entity_poly.h"
#include "geom/core/paths.h"

namespace zorncad::files::testing {

inline QString svg_fixture(const char* name) {
    return QStringLiteral(MENDREL_FIXTURES "/svg/") + QString::fromUtf8(name);
}

// A scratch file holding `body` inside a 2000 x 200 pixel <svg> root.
inline QString write_svg(const char* name, const std::string& body) {
    const QString path = scratch_path(QString::fromUtf8(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" height=\"200\">" + body + "</svg>";
    f.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

// The area a contour encloses, bulge arcs included, in square inches.
inline double area(const geom::Poly& poly) {
    const std::vector<geom::Pt> pts = geom::flatten_segs(poly.segs(), 1e-6);
    double twice = 0.0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) twice += pts[i].x * pts[i + 1].y - pts[i + 1].x * pts[i].y;
    return std::fabs(twice / 2.0);
}

}  // namespace zorncad::files::testing

#pragma once
// G-code read by LinuxCNC's standalone interpreter (rs274): the canonical
// moves with the torch (spindle) on and off, for tests of written files, and
// the geometry of what the torch cut: each run from its pierce to its stop as
// a polyline, its direction, on which side of a drawn contour it runs and on
// which hand the steel lies, where it pierced and how much steel two runs
// leave between them. Lengths are in
// the file's units.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/numbers.h"
#include "base/pt.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geos/prepared.h"

namespace zorncad::test_support {

// One feed move as the interpreter reports it: a straight line to `end`, or
// an arc to `end` about `centre`.
struct Move {
    base::Pt end;
    std::optional<base::Pt> centre;  // arcs only
    // Arcs: 1 counter-clockwise (G3), -1 clockwise (G2); a magnitude above 1
    // adds that many full turns less one.
    int rotation = 0;
};

// One run of the torch, from the pierce to the torch stop.
struct Cut {
    base::Pt pierce;
    std::vector<Move> moves;

    // The torch path: the pierce, then every move's end, arcs flattened to
    // chords that stray at most `tolerance` from them.
    std::vector<base::Pt> polyline(double tolerance = 0.0005) const {
        std::vector<base::Pt> pts{pierce};
        for (const Move& m : moves) {
            if (m.centre) append_arc(pts, m, tolerance);
            pts.push_back(m.end);
        }
        return pts;
    }

private:
    static void append_arc(std::vector<base::Pt>& pts, const Move& m, double tolerance) {
        const base::Pt from = pts.back();
        const base::Pt c = *m.centre;
        const double r = std::hypot(from.x - c.x, from.y - c.y);
        const double a0 = std::atan2(from.y - c.y, from.x - c.x);
        const double a1 = std::atan2(m.end.y - c.y, m.end.x - c.x);
        constexpr double tau = 2 * std::numbers::pi;
        const auto turn = [](double a) { return a - tau * std::floor(a / tau); };
        double sweep = m.rotation > 0 ? turn(a1 - a0) : -turn(a0 - a1);
        if (std::abs(sweep) < 1e-12) sweep = m.rotation > 0 ? tau : -tau;
        sweep += (m.rotation > 0 ? tau : -tau) * (std::abs(m.rotation) - 1);
        const double step = r > tolerance ? 2 * std::acos(1 - tolerance / r) : std::numbers::pi / 2;
        const int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / step)));
        for (int i = 1; i < n; ++i) {
            const double a = a0 + sweep * i / n;
            pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
    }
};

struct Interpreted {
    std::vector<base::Pt> feeds;     // pierce points and feed-move ends with the torch on, repeats dropped
    std::vector<base::Pt> traverse;  // every rapid end point
    std::vector<base::Pt> pierces;   // where the torch started
    std::vector<Cut> cuts;           // every torch run, in the order cut
    int starts = 0;
    int stops = 0;  // of a running torch
};

// Interprets text with rs274 and checks the torch: never started twice,
// never on during a rapid, off at the end.
inline Interpreted interpret(const std::string& text) {
    const QString rs274 = QStandardPaths::findExecutable("rs274");
    if (rs274.isEmpty()) {
        ADD_FAILURE() << "rs274 not found: scripts/install-deps installs linuxcnc-uspace";
        return {};
    }
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    std::ofstream(base + "/tool.tbl") << "T1 P1 D0.06 ;\n";
    std::ofstream(base + "/in.ngc") << text;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(rs274, {"-t", "tool.tbl", "-g", "in.ngc", "out.txt"});
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << p.readAllStandardOutput().toStdString()
                               << text;
    std::ifstream out(base + "/out.txt");
    const std::string num = R"(([-0-9.]+), ([-0-9.]+))";
    const std::regex move("(STRAIGHT_FEED|STRAIGHT_TRAVERSE|STRAIGHT_PROBE)\\(" + num + ",");
    const std::regex arc("ARC_FEED\\(" + num + ", " + num + ", (-?[0-9]+),");
    const auto pt = [](const std::ssub_match& x, const std::ssub_match& y) {
        return base::Pt{base::parse_float(x.str()), base::parse_float(y.str())};
    };
    Interpreted run;
    bool on = false;
    base::Pt at{0, 0};
    const auto fed = [&run](base::Pt end) {
        if (run.feeds.empty() || !(run.feeds.back() == end)) run.feeds.push_back(end);
    };
    for (std::string line; std::getline(out, line);) {
        std::smatch m;
        if (line.find("START_SPINDLE") != std::string::npos) {
            EXPECT_FALSE(on) << "torch started twice: " << line;
            on = true;
            ++run.starts;
            run.pierces.push_back(at);
            run.cuts.push_back({at, {}});
            if (!run.traverse.empty()) run.feeds.push_back(at);
        } else if (line.find("STOP_SPINDLE") != std::string::npos) {
            if (on) ++run.stops;
            on = false;
        } else if (line.find("PROGRAM_END") != std::string::npos) {
            break;
        } else if (std::regex_search(line, m, arc)) {
            EXPECT_TRUE(on) << "arc with the torch off: " << line;
            at = pt(m[1], m[2]);
            if (on) {
                run.cuts.back().moves.push_back({at, pt(m[3], m[4]), std::stoi(m[5].str())});
                fed(at);
            }
        } else if (std::regex_search(line, m, move)) {
            const base::Pt from = at;
            at = pt(m[2], m[3]);
            if (m[1] == "STRAIGHT_TRAVERSE") {
                EXPECT_FALSE(on) << "rapid with the torch on: " << line;
                run.traverse.push_back(at);
            } else if (on && m[1] == "STRAIGHT_FEED") {
                if (!(from == at)) run.cuts.back().moves.push_back({at, std::nullopt, 0});  // not a plunge
                fed(at);
            }
        }
    }
    EXPECT_FALSE(on) << "the torch is still on at the end";
    return run;
}

// The signed area enclosed by the polyline closed from its last
// point back to its first; positive when it runs counter-clockwise (y up).
inline double signed_area(const std::vector<base::Pt>& pts) {
    double sum = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const base::Pt& a = pts[i];
        const base::Pt& b = pts[(i + 1) % pts.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

// How much of a torch path runs along a drawn contour, by side: half a kerf
// outside its line, half a kerf inside it, or on it (each within an eighth
// of a kerf). Stretches farther off (leads, mitred corners) count nowhere.
struct Along {
    double outside = 0.0;
    double inside = 0.0;
    double on_line = 0.0;

    double total() const { return outside + inside + on_line; }
    // The side holding at least 90 % of the path along the contour:
    // "outside", "inside" or "on-line"; "mixed" when none does, "" when no
    // stretch runs along it.
    std::string side() const {
        if (total() <= 0.0) return "";
        if (outside >= 0.9 * total()) return "outside";
        if (inside >= 0.9 * total()) return "inside";
        if (on_line >= 0.9 * total()) return "on-line";
        return "mixed";
    }
};

// The rings of a polygon as lines, for distances to its boundary.
inline geos::Geometry boundary_of(const geos::GeomRef& polygon) {
    std::vector<geos::Geometry> rings;
    for (int i = 0; i < polygon.num_parts(); ++i) {
        const geos::GeomRef part = polygon.part(i);
        rings.push_back(geos::line_string(part.exterior().coords()));
        for (int h = 0; h < part.num_holes(); ++h) rings.push_back(geos::line_string(part.hole(h).coords()));
    }
    return geos::collection(std::move(rings));
}

// The torch path of `cut` measured against the drawn contour `drawn` (a
// polygon, in the file's units), sampled every sixteenth of a kerf.
inline Along along(const Cut& cut, const geos::GeomRef& drawn, double kerf) {
    const geos::PreparedGeometry area(drawn.clone());
    const geos::PreparedGeometry line(boundary_of(drawn));
    const double band = kerf / 8;
    const double step = kerf / 16;
    const std::vector<base::Pt> pts = cut.polyline();
    Along result;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const base::Pt a = pts[i - 1], b = pts[i];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
        for (int k = 0; k < n; ++k) {
            const double t = (k + 0.5) / n;
            const base::Pt p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            const geos::Geometry probe = geos::point(p);
            const double d = line.distance(probe);
            if (d < band) result.on_line += len / n;
            else if (std::abs(d - kerf / 2) < band) (area.covers(p) ? result.inside : result.outside) += len / n;
        }
    }
    return result;
}

// The cuts that run along the drawn contour for at least `min_length`, in
// the order cut: one for a whole cut, one per piece between bridges.
inline std::vector<const Cut*> cuts_along(const Interpreted& run, const geos::GeomRef& drawn, double kerf,
                                          double min_length) {
    const base::Box box = drawn.bounds();
    std::vector<const Cut*> out;
    for (const Cut& cut : run.cuts) {
        const geos::Geometry path = geos::line_string(cut.polyline());
        const base::Box b = path.bounds();
        if (b.x0 > box.x1 + kerf || b.x1 < box.x0 - kerf || b.y0 > box.y1 + kerf || b.y1 < box.y0 - kerf) continue;
        if (along(cut, drawn, kerf).total() >= min_length) out.push_back(&cut);
    }
    return out;
}

// On which hand of the torch the steel lies: inches of path with steel one
// kerf to the right of travel and none to the left, and the other way round.
// A clockwise-swirl torch leaves its square side on the right.
struct Hands {
    double right = 0.0;
    double left = 0.0;
};

inline Hands steel_hands(const Cut& cut, const geos::GeomRef& steel, double kerf) {
    const geos::PreparedGeometry metal(steel.clone());
    const std::vector<base::Pt> pts = cut.polyline();
    Hands hands;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const base::Pt a = pts[i - 1], b = pts[i];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (len <= 0.0) continue;
        const base::Pt m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const base::Pt r{(b.y - a.y) / len * kerf, -(b.x - a.x) / len * kerf};
        const bool right = metal.covers(base::Pt{m.x + r.x, m.y + r.y});
        const bool left = metal.covers(base::Pt{m.x - r.x, m.y - r.y});
        if (right && !left) hands.right += len;
        if (left && !right) hands.left += len;
    }
    return hands;
}

// How far p lies from the steel: 0 on or in it.
inline double clearance_from(base::Pt p, const geos::GeomRef& steel) { return geos::distance(geos::point(p), steel); }

// The narrowest steel the torch leaves near `at`: every cut is clipped to the
// disc of `radius` about it, each connected stretch inside stands alone, and
// the smallest distance between two different stretches, less the kerf, is
// the width of steel between their kerfs. Nothing when fewer than two
// stretches pass through the disc.
inline std::optional<double> steel_left_near(const Interpreted& run, base::Pt at, double radius, double kerf) {
    const geos::Geometry disc = geos::buffer(geos::point(at), radius);
    std::vector<geos::Geometry> stretches;
    for (const Cut& cut : run.cuts) {
        const std::vector<base::Pt> pts = cut.polyline();
        if (pts.size() < 2) continue;
        const geos::Geometry inside = geos::intersection(geos::line_string(pts), disc);
        for (int i = 0; i < inside.num_parts(); ++i)
            if (!inside.part(i).is_empty() && inside.part(i).type() == geos::GeomType::LineString)
                stretches.push_back(inside.part(i).clone());
    }
    std::optional<double> narrowest;
    for (std::size_t i = 0; i < stretches.size(); ++i)
        for (std::size_t j = i + 1; j < stretches.size(); ++j) {
            const double d = geos::distance(stretches[i], stretches[j]) - kerf;
            if (!narrowest || d < *narrowest) narrowest = d;
        }
    return narrowest;
}

}  // namespace zorncad::test_support

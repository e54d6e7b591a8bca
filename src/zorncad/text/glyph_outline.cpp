/*
 * Turns a painter path into polygon rings in two passes. The first walks the path elements,
 * collecting line points and flattening each cubic into the current contour; the second removes
 * repeated closing points and discards contours left without an area. The y flip happens as each
 * element is read, so all later steps, signed_area included, see y pointing up.
 */
#include "zorncad/text/glyph_outline.h"

#include "geom/core/points.h"
#include "zorncad/tolerances.h"

#include <cmath>
#include <cstddef>

namespace zorncad::text {

namespace {

base::Pt element_point(const QPainterPath::Element& e) { return {e.x, -e.y}; }

base::Pt midpoint(base::Pt a, base::Pt b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }

}  // namespace

void detail::flatten_cubic(base::Pt p0, base::Pt p1, base::Pt p2, base::Pt p3, double tol, std::vector<base::Pt>& out,
                           int depth) {
    const double dx = p3.x - p0.x;
    const double dy = p3.y - p0.y;
    const double d2 = std::fabs((p1.x - p3.x) * dy - (p1.y - p3.y) * dx);
    const double d3 = std::fabs((p2.x - p3.x) * dy - (p2.y - p3.y) * dx);
    // d2 and d3 are cross products, the control points' distances from the chord times its length,
    // so comparing squares needs no root. With a chord of 10 and both points 0.05 off, the sum is
    // 1; at tol 0.1 the test is 1 <= 0.01 * 100 * 4 and the piece counts as flat.
    if (depth > 16 || (d2 + d3) * (d2 + d3) <= tol * tol * (dx * dx + dy * dy) * 4 + FLATNESS_FLOOR) {
        out.push_back(p3);
        return;
    }
    const base::Pt p01 = midpoint(p0, p1);
    const base::Pt p12 = midpoint(p1, p2);
    const base::Pt p23 = midpoint(p2, p3);
    const base::Pt p012 = midpoint(p01, p12);
    const base::Pt p123 = midpoint(p12, p23);
    const base::Pt m = midpoint(p012, p123);
    // The first half must go first: it appends m, where the second half starts, which keeps the
    // points in curve order.
    flatten_cubic(p0, p01, p012, m, tol, out, depth + 1);
    flatten_cubic(m, p123, p23, p3, tol, out, depth + 1);
}

std::vector<Ring> path_rings(const QPainterPath& path, double tol) {
    std::vector<Ring> contours;
    Ring current;
    base::Pt last{};
    const int count = path.elementCount();
    int i = 0;
    while (i < count) {
        const QPainterPath::Element e = path.elementAt(i);
        const base::Pt p = element_point(e);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (current.size() > 2) contours.push_back(std::move(current));
            current = {p};
            last = p;
            i += 1;
            break;
        case QPainterPath::LineToElement:
            current.push_back(p);
            last = p;
            i += 1;
            break;
        case QPainterPath::CurveToElement: {
            // A curve-to is always followed by its two data elements in a
            // well-formed path; a truncated one ends the walk.
            if (i + 2 >= count) {
                // The break leaves only the switch; setting i to count is what ends the loop.
                i = count;
                break;
            }
            const base::Pt c2 = element_point(path.elementAt(i + 1));
            const base::Pt p3 = element_point(path.elementAt(i + 2));
            detail::flatten_cubic(last, p, c2, p3, tol, current);
            last = p3;
            i += 3;
            break;
        }
        default: i += 1; break;
        }
    }
    // No move-to follows the last contour, so it is stored here.
    if (current.size() > 2) contours.push_back(std::move(current));

    std::vector<Ring> rings;
    for (Ring& ring : contours) {
        const base::Pt first = ring.front();
        const base::Pt end = ring.back();
        // A contour A, B, A passes the size test above with three points, shrinks to two here and
        // is then dropped.
        if (geom::dist(first, end) < ZERO_LENGTH) ring.pop_back();
        if (ring.size() >= 3) rings.push_back(std::move(ring));
    }
    return rings;
}

double detail::signed_area(const std::vector<base::Pt>& ring) {
    const std::size_t n = ring.size();
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const base::Pt& a = ring[i];
        const base::Pt& b = ring[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

}  // namespace zorncad::text

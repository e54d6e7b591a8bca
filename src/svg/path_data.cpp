/*
 * Parses path data into subpaths with absolute coordinates. The parser's loop picks the next
 * command, explicit or repeated, reads its numbers and resolves them against the builder's current
 * point; the builder collects segments and closes off subpaths. Shorthand commands disappear on
 * the way: H and V become lines, S and T become full curves with a reflected control point, and
 * arcs are converted from end points to a centre and angles. An error stops the loop and returns
 * what the builder holds so far.
 */
#include "svg/path_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "base/angles.h"
#include "svg/number_scan.h"

namespace svg {

namespace {

bool is_command(char c) { return std::string_view("MmZzLlHhVvCcSsQqTtAa").find(c) != std::string_view::npos; }

// The signed angle from u to v, from their cross and dot products, within -pi to pi. The vectors
// need not have unit length: (1, 0) to (0, 2) gives pi / 2.
double angle_between(double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

// Builds the subpaths while the commands are read.
class PathBuilder {
public:
    Pt current() const { return current_; }

    // The previous subpath is stored first, even if nothing was drawn in it, so "M0 0 M5 5" leaves
    // two subpaths without segments.
    void move_to(Pt p) {
        finish();
        open_ = Subpath{p, {}};
        has_open_ = true;
        current_ = p;
        started_ = true;
    }
    std::size_t segment_count() const { return count_; }

    void add(Segment seg) {
        ++count_;
        // Must come before the push: after a Z no subpath is open, and the segment needs one with
        // the right start.
        begin_after_close();
        current_ = seg.p1;
        open_.segments.push_back(seg);
    }
    void line_to(Pt p) {
        Segment seg;
        seg.kind = SegKind::Line;
        seg.p0 = current_;
        seg.p1 = p;
        add(seg);
    }
    // Adds the closing line even when it has zero length, so the close flag is there to be found.
    // A second Z in a row makes a further subpath holding only such a line.
    void close() {
        ++count_;
        begin_after_close();
        Segment seg;
        seg.kind = SegKind::Line;
        seg.p0 = current_;
        seg.p1 = open_.start;
        seg.close = true;
        open_.segments.push_back(seg);
        // Taken before finish(), which resets open_ and its start with it.
        current_ = open_.start;
        finish();
        closed_start_ = current_;
    }
    bool started() const { return started_; }
    // Ends the path. After an error it holds everything drawn before the command in
    // error, the subpath that the error interrupted included.
    Path result(std::string error) {
        finish();
        Path path;
        path.subpaths = std::move(done_);
        path.error = std::move(error);
        return path;
    }

private:
    // After Z, a drawing command starts a new subpath at the closed subpath's start.
    void begin_after_close() {
        if (!has_open_) {
            open_ = Subpath{closed_start_, {}};
            has_open_ = true;
        }
    }
    // Does nothing but reset when no subpath is open, so move_to() and result() may call it in any
    // state.
    void finish() {
        if (has_open_) {
            open_.segments.shrink_to_fit();
            done_.push_back(std::move(open_));
        }
        open_ = Subpath{};
        has_open_ = false;
    }

    std::vector<Subpath> done_;
    Subpath open_;
    bool has_open_ = false;
    std::size_t count_ = 0;
    Pt current_;
    Pt closed_start_;
    bool started_ = false;
};

class PathParser {
public:
    explicit PathParser(std::string_view d) : scan_(d) {}

    Path run() {
        scan_.skip_wsp();
        while (!scan_.at_end()) {
            // A letter starts a new command, while a number repeats the last one. Z takes no
            // numbers, so a number right after it is an error.
            char cmd = scan_.peek();
            if (is_command(cmd)) {
                scan_.advance();
                scan_.skip_wsp();
            } else if (last_cmd_ != 0 && last_cmd_ != 'Z' && last_cmd_ != 'z' && scan_.number_ahead()) {
                // Implicit repeat; the pairs after a move-to are line-tos.
                cmd = last_cmd_ == 'M' ? 'L' : last_cmd_ == 'm' ? 'l' : last_cmd_;
            } else {
                return fail(std::string("unexpected character '") + scan_.peek() + "'");
            }
            if (!builder_.started() && cmd != 'M' && cmd != 'm') return fail("path data must begin with a move-to");
            // A command adds at most one segment, so testing before each one keeps the count
            // within the limit.
            if (builder_.segment_count() >= MAX_PATH_SEGMENTS)
                return fail("more than " + std::to_string(MAX_PATH_SEGMENTS) + " segments");
            std::string error = command(cmd);
            if (!error.empty()) return fail(error);
            // Stores the command as carried out: in "M0 0 1 1 2 2" the pair 1 1 is stored as L,
            // and 2 2 then repeats that L.
            last_cmd_ = cmd;
            if (!skip_separator()) return fail("a comma must stand between two numbers");
        }
        return builder_.result({});
    }

private:
    // White space after a command's numbers, or a comma that leads on to the numbers
    // of its implicit repeat; false for a comma before a command letter or at the end.
    bool skip_separator() {
        scan_.skip_wsp();
        if (scan_.peek() != ',') return true;
        scan_.advance();
        scan_.skip_wsp();
        return scan_.number_ahead();
    }

    // The cursor counts from 0, the message from 1. A failed number() leaves the cursor in place,
    // so the position is that of the text that could not be read. The builder's contents are moved
    // out, which ends the parse.
    Path fail(const std::string& what) {
        return builder_.result("Bad SVG path data at character " + std::to_string(scan_.pos() + 1) + ": " + what + ".");
    }

    // Skips separators only between the numbers; what follows the last one is left to
    // skip_separator(), which is stricter about commas. `out` must have room for `count` values,
    // and those read before a failure stay written.
    bool numbers(double* out, int count) {
        for (int i = 0; i < count; ++i) {
            if (i > 0) scan_.skip_comma_wsp();
            const auto v = scan_.number();
            if (!v) return false;
            out[i] = *v;
        }
        return true;
    }

    // The builder's current point changes only once a whole segment is added, so all pairs of a
    // relative curve are offsets from the curve's start.
    Pt point(double x, double y, bool relative) const {
        const Pt cur = builder_.current();
        return relative ? Pt{cur.x + x, cur.y + y} : Pt{x, y};
    }

    // Carries out one command and returns an empty string, or the error text. Numbers are read
    // before the builder is touched, so a command in error adds nothing.
    std::string command(char cmd) {
        const bool rel = std::islower(static_cast<unsigned char>(cmd)) != 0;
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        const Pt cur = builder_.current();
        double v[7];
        // Stays 0 for everything but curves. Stored at the end as the kind of the last control
        // point, it makes a line or move-to between two curves break the smooth join.
        char smooth_kind = 0;
        switch (up) {
        case 'Z': builder_.close(); break;
        case 'M':
            if (!numbers(v, 2)) return "a move-to needs two numbers";
            builder_.move_to(point(v[0], v[1], rel));
            break;
        case 'L':
            if (!numbers(v, 2)) return "a line-to needs two numbers";
            builder_.line_to(point(v[0], v[1], rel));
            break;
        case 'H':
            if (!numbers(v, 1)) return "a horizontal line needs a number";
            builder_.line_to({rel ? cur.x + v[0] : v[0], cur.y});
            break;
        case 'V':
            if (!numbers(v, 1)) return "a vertical line needs a number";
            builder_.line_to({cur.x, rel ? cur.y + v[0] : v[0]});
            break;
        case 'C':
        case 'S': {
            Segment seg;
            seg.kind = SegKind::Cubic;
            seg.p0 = cur;
            if (up == 'C') {
                if (!numbers(v, 6)) return "a cubic curve needs six numbers";
                seg.c1 = point(v[0], v[1], rel);
                seg.c2 = point(v[2], v[3], rel);
                seg.p1 = point(v[4], v[5], rel);
            } else {
                if (!numbers(v, 4)) return "a smooth cubic curve needs four numbers";
                // Mirrors the previous control point in the current point: from (10, 0) with a
                // last control (8, 3) it is (12, -3). After anything but a cubic the current point
                // itself serves.
                seg.c1 = last_ctrl_kind_ == 'C' ? Pt{2 * cur.x - last_ctrl_.x, 2 * cur.y - last_ctrl_.y} : cur;
                seg.c2 = point(v[0], v[1], rel);
                seg.p1 = point(v[2], v[3], rel);
            }
            builder_.add(seg);
            last_ctrl_ = seg.c2;
            smooth_kind = 'C';
            break;
        }
        case 'Q':
        case 'T': {
            Segment seg;
            seg.kind = SegKind::Quad;
            seg.p0 = cur;
            if (up == 'Q') {
                if (!numbers(v, 4)) return "a quadratic curve needs four numbers";
                seg.c1 = point(v[0], v[1], rel);
                seg.p1 = point(v[2], v[3], rel);
            } else {
                if (!numbers(v, 2)) return "a smooth quadratic curve needs two numbers";
                seg.c1 = last_ctrl_kind_ == 'Q' ? Pt{2 * cur.x - last_ctrl_.x, 2 * cur.y - last_ctrl_.y} : cur;
                seg.p1 = point(v[0], v[1], rel);
            }
            builder_.add(seg);
            // For T this is the mirrored point just computed, so a run of T commands keeps
            // mirroring from one to the next.
            last_ctrl_ = seg.c1;
            smooth_kind = 'Q';
            break;
        }
        case 'A': {
            ArcEndpoints a;
            if (!numbers(v, 3)) return "an arc needs radii and a rotation";
            scan_.skip_comma_wsp();
            // Flags are read as single characters because they may run into the next number: in
            // "A5 5 0 0150 0" they are 0 and 1, and the end point is 50, 0.
            const auto large = scan_.flag();
            scan_.skip_comma_wsp();
            const auto sweep = large ? scan_.flag() : std::nullopt;
            scan_.skip_comma_wsp();
            if (!large || !sweep) return "an arc flag must be 0 or 1";
            if (!numbers(v + 3, 2)) return "an arc needs an end point";
            a.p0 = cur;
            a.rx = v[0];
            a.ry = v[1];
            a.rotation_deg = v[2];
            a.large = *large;
            a.sweep = *sweep;
            a.p1 = point(v[3], v[4], rel);
            if (a.p0 == a.p1) break;  // an arc between equal points is omitted
            Segment seg;
            seg.p0 = a.p0;
            seg.p1 = a.p1;
            // Equal ends were dealt with above, so false means a zero radius or a result that is
            // not finite; a straight line joins the ends instead.
            if (arc_to_centre(a, seg.arc)) {
                seg.kind = SegKind::Arc;
            } else {
                seg.kind = SegKind::Line;
            }
            builder_.add(seg);
            break;
        }
        default: return "unknown command";
        }
        last_ctrl_kind_ = smooth_kind;
        return {};
    }

    NumberScan scan_;
    PathBuilder builder_;
    char last_cmd_ = 0;
    char last_ctrl_kind_ = 0;
    Pt last_ctrl_;
};

}  // namespace

bool arc_to_centre(const ArcEndpoints& in, ArcShape& out) {
    double rx = std::fabs(in.rx);
    double ry = std::fabs(in.ry);
    if (rx == 0.0 || ry == 0.0 || in.p0 == in.p1) return false;
    // Whole turns are removed first: 725 degrees becomes 5.
    const double phi = base::radians(std::fmod(in.rotation_deg, 360.0));
    const double cs = std::cos(phi);
    const double sn = std::sin(phi);
    const double dx = (in.p0.x - in.p1.x) / 2.0;
    const double dy = (in.p0.y - in.p1.y) / 2.0;
    // Half the chord, turned by -phi so that the ellipse's axes lie along x and y and the chord's
    // midpoint is the origin.
    const double x1 = cs * dx + sn * dy;
    const double y1 = -sn * dx + cs * dy;
    // Radii too small to span the two ends grow just enough to do so.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1.0) {
        // With both radii 5 and ends 20 apart, x1 is 10 and lambda 4, so the radii double to 10
        // and just reach.
        const double grow = std::sqrt(lambda);
        rx *= grow;
        ry *= grow;
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After growing, num should be 0 but may round to slightly below it; the max keeps the square
    // root from giving NaN.
    double coef = den > 0.0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
    // Two centres fit the same ends and radii, on opposite sides of the chord. The sign picks the
    // one that agrees with both flags.
    if (in.large == in.sweep) coef = -coef;
    const double cxp = coef * rx * y1 / ry;
    const double cyp = -coef * ry * x1 / rx;
    // Turns the centre back by phi and moves it from the chord's midpoint to its place in the
    // path's coordinates.
    const double cx = cs * cxp - sn * cyp + (in.p0.x + in.p1.x) / 2.0;
    const double cy = sn * cxp + cs * cyp + (in.p0.y + in.p1.y) / 2.0;
    // Dividing by the radii puts both ends on a unit circle, so the angles below are parameters of
    // the ellipse, not directions seen from its centre.
    const double ux = (x1 - cxp) / rx;
    const double uy = (y1 - cyp) / ry;
    const double vx = (-x1 - cxp) / rx;
    const double vy = (-y1 - cyp) / ry;
    const double theta0 = angle_between(1.0, 0.0, ux, uy);
    double dtheta = angle_between(ux, uy, vx, vy);
    // The angle comes out as the shorter turn; the sweep flag fixes its sign. A turn of pi / 2
    // without sweep becomes -3 pi / 2, the long way round.
    if (!in.sweep && dtheta > 0.0) dtheta -= 2.0 * std::numbers::pi;
    if (in.sweep && dtheta < 0.0) dtheta += 2.0 * std::numbers::pi;
    out.centre = {cx, cy};
    // The half-axes as rotated vectors: the point at angle a is centre + u * cos(a) + v * sin(a).
    out.u = {rx * cs, rx * sn};
    out.v = {-ry * sn, ry * cs};
    out.theta0 = theta0;
    out.dtheta = dtheta;
    // Overflowing coordinates end here as false with `out` already written, so its contents count
    // only when the result is true.
    return std::isfinite(cx) && std::isfinite(cy) && std::isfinite(dtheta);
}

Path parse_path_data(std::string_view d) { return PathParser(d).run(); }

}  // namespace svg

/*
 * Validates per-cut lead overrides and ties them to contours by place and size instead of by id.
 * clean_override makes the normal form; match_overrides builds one ContourKeys index over the
 * contours and looks up each override's cx, cy and area in it. entry_from_override then turns the
 * stored offset back into a point on the sheet. Validation throws on bad values, while matching
 * passes over overrides it cannot read.
 */
#include "torvex/leads/overrides.h"

#include <cmath>
#include <string>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "geos/ops.h"
#include "torvex/leads/thickness_leads.h"
#include "torvex/leads/value_text.h"

namespace torvex::leads {

namespace {

// The first `count` code points of text.
std::string first_chars(const std::string& text, std::size_t count) {
    std::size_t i = 0;
    // Steps over whole code points, so the cut never splits a multi-byte character.
    for (std::size_t n = 0; n < count && i < text.size(); ++n) base::next_code_point(text, i);
    return text.substr(0, i);
}

// Null, false, zero and empty strings, arrays or objects count as not given. NaN does not, as it
// is unequal to zero.
bool falsy(const Override& v) {
    if (v.is_null()) return true;
    if (v.is_boolean()) return !v.get<bool>();
    if (v.is_number()) return v.get<double>() == 0.0;
    // The JSON library's empty() is false for any string, even "", hence the separate test of the
    // text.
    if (v.is_string() || v.is_array() || v.is_object())
        return v.empty() || (v.is_string() && v.get<std::string>().empty());
    return false;
}

double to_float(const Override& v, const char* key) {
    if (v.is_string()) return base::parse_float(v.get<std::string>());
    if (const std::optional<double> x = python_float(v)) return *x;
    throw base::ValueError(std::string(key) + " is not a number");
}

}  // namespace

Override clean_override(const Override& d) {
    // An explicit null is treated like a missing key. A value that is not an object has no keys at
    // all, so it ends up with mode "auto" and source "manual".
    const auto has = [&](const char* key) { return d.is_object() && d.contains(key) && !d[key].is_null(); };
    const std::string mode = d.is_object() && d.contains("mode") ? ascii_lower(python_text(d["mode"])) : "auto";
    if (!is_mode(mode)) throw base::ValueError("bad lead mode");
    Override out = Override::object();
    out["mode"] = mode;
    out["source"] = first_chars(d.is_object() && d.contains("source") ? python_text(d["source"]) : "manual", 16);
    for (const char* key : {"lin", "lout"}) {
        if (!has(key)) continue;
        const double v = to_float(d[key], key);
        // Tested before rounding, so 2.00001 is refused and not rounded down to 2; the negated
        // form refuses NaN as well.
        if (!(v >= 0.0 && v <= 2.0)) throw base::ValueError(std::string(key) + " out of range");
        out[key] = base::py_round(v, 4);
    }
    if (has("angle")) {
        const double v = to_float(d["angle"], "angle");
        // Unlike the lengths, an angle out of range is clamped, not refused; NaN becomes 89.
        const double capped = (v < 89.0) ? v : 89.0;
        out["angle"] = (capped > -89.0) ? capped : -89.0;
    }
    if (d.is_object() && d.contains("entry_rel") && !falsy(d["entry_rel"])) {
        const Override& rel = d["entry_rel"];
        // Entries after the second are ignored.
        if (!rel.is_array() || rel.size() < 2) throw base::ValueError("entry_rel needs two numbers");
        out["entry_rel"] = {base::py_round(to_float(rel[0], "entry_rel"), 6),
                            base::py_round(to_float(rel[1], "entry_rel"), 6)};
    }
    // Stored without rounding or a range check; match_overrides uses them to find the contour
    // again.
    for (const char* key : {"cx", "cy", "area"})
        if (has(key)) out[key] = to_float(d[key], key);
    if (d.is_object() && d.contains("note") && !falsy(d["note"]))
        out["note"] = first_chars(python_text(d["note"]), 300);
    return out;
}

std::optional<ContourKey> contour_key(const intake::Contour& contour) {
    if (!contour.has_polygon()) return std::nullopt;
    const geos::Geometry outline = contour.polygon();
    const std::optional<base::Pt> c = geos::centroid(outline);
    if (!c) return std::nullopt;
    return ContourKey{*c, outline.area()};
}

namespace {

// Keeps an empty entry for a contour without a key, so that a position here is also the position
// in the contour list.
std::vector<std::optional<ContourKey>> keys_of(const std::vector<intake::Contour>& contours) {
    std::vector<std::optional<ContourKey>> keys;
    keys.reserve(contours.size());
    for (const intake::Contour& c : contours) keys.push_back(contour_key(c));
    return keys;
}

std::vector<base::Box> places_of(const std::vector<std::optional<ContourKey>>& keys) {
    std::vector<base::Box> boxes;
    boxes.reserve(keys.size());
    for (const std::optional<ContourKey>& k : keys) {
        // A centroid is indexed as a box of zero size.
        if (k) boxes.push_back({k->centroid.x, k->centroid.y, k->centroid.x, k->centroid.y});
        else boxes.push_back({1.0, 1.0, 0.0, 0.0});  // empty: never hit
    }
    return boxes;
}

}  // namespace

// keys_ is declared before tree_ and so is filled first; the tree is built from it, and the order
// of the two members must stay.
ContourKeys::ContourKeys(const std::vector<intake::Contour>& contours)
    : keys_(keys_of(contours)), tree_(places_of(keys_)) {}

std::optional<std::size_t> ContourKeys::nearest(base::Pt at, double area, double tol) const {
    std::optional<std::size_t> best;
    if (!(tol >= 0.0)) return best;  // NaN too
    double best_d = 0.0;
    std::vector<std::size_t> near;
    // An endless tolerance gives no usable search box, so the contours that have a key are listed
    // directly. Those without one must stay out, because the loop below reads each key unchecked.
    if (std::isfinite(tol)) {
        near = tree_.query(base::Box{at.x - tol, at.y - tol, at.x + tol, at.y + tol});
    } else {
        for (std::size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i]) near.push_back(i);
    }
    // In list order, so the first of equally near ones wins.
    for (std::size_t i : near) {
        // The search box is square and reaches past the tolerance at its corners: with tol 0.25, a
        // centroid off by 0.2 both ways is hit but lies 0.283 away.
        const double d = std::hypot(at.x - keys_[i]->centroid.x, at.y - keys_[i]->centroid.y);
        if (!(d <= tol)) continue;  // NaN too
        const double a = keys_[i]->area;
        // For areas 10 and 7.9 the difference of 2.1 exceeds the limit of 2, so the contour is
        // passed over. An area of 0 turns the test off.
        if (area > 0.0 && std::abs(a - area) > 0.2 * std::max(area, a)) continue;
        if (!best || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

// The pointers refer into `overrides`, which must outlive the map and stay unchanged while it is
// used.
std::map<std::size_t, const Override*> match_overrides(const std::vector<intake::Contour>& contours,
                                                       const std::vector<Override>& overrides, double tol) {
    std::map<std::size_t, const Override*> out;
    if (overrides.empty()) return out;
    const ContourKeys keys(contours);
    for (const Override& ov : overrides) {
        if (!ov.is_object() || !ov.contains("cx") || !ov.contains("cy")) continue;
        const std::optional<double> cx = python_float(ov["cx"]);
        const std::optional<double> cy = python_float(ov["cy"]);
        // Zero stands for "area unknown" and matches by place alone; an area that is given but
        // unreadable drops the override.
        std::optional<double> area = 0.0;
        if (ov.contains("area") && !falsy(ov["area"])) area = python_float(ov["area"]);
        if (!cx || !cy || !area) continue;
        if (const std::optional<std::size_t> i = keys.nearest({*cx, *cy}, *area, tol))
            out[contours[*i].id] = &ov;
    }
    return out;
}

std::optional<base::Pt> entry_from_override(const Override& ov, const intake::Contour& contour) {
    if (!ov.is_object() || !ov.contains("entry_rel") || falsy(ov["entry_rel"])) return std::nullopt;
    const Override& rel = ov["entry_rel"];
    if (!rel.is_array() || rel.size() < 2) throw base::ValueError("entry_rel needs two numbers");
    const std::optional<ContourKey> key = contour_key(contour);
    if (!key) throw base::ValueError("The contour has no polygon.");
    // The offset is taken from the centroid, so the entry follows a contour that was moved: a
    // centroid at (10, 5) with entry_rel (0.5, -1) gives (10.5, 4).
    return base::Pt{key->centroid.x + to_float(rel[0], "entry_rel"), key->centroid.y + to_float(rel[1], "entry_rel")};
}

}  // namespace torvex::leads

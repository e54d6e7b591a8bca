#pragma once
// Per-cut lead overrides: the small dictionary that fixes, for one closed
// cut, what the automatic choice would decide ("mode", "source", "lin",
// "lout", "angle", "entry_rel", "cx", "cy", "area", "note"), its validation,
// and finding the contour it belongs to by centroid and area.
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/pt.h"
#include "geos/strtree.h"
#include "torvex/intake/records.h"

namespace torvex::leads {

using Override = nlohmann::ordered_json;

// A validated override, keys in the order above ("mode" and "source" always):
// mode one of MODES (lower-cased), source cut to 16 characters, lin and lout
// within 0..2 rounded to 4 decimals, angle clamped to -89..89, entry_rel two
// numbers rounded to 6 decimals, cx/cy/area as numbers, note cut to 300
// characters; other keys dropped. Throws base::ValueError "bad lead mode",
// "lin out of range", "lout out of range", or for a value that is not a number.
Override clean_override(const Override& d);

struct ContourKey {
    base::Pt centroid;
    double area;
};

// The centroid and area of the contour's polygon; nothing without one.
std::optional<ContourKey> contour_key(const intake::Contour& contour);

// The contours' keys, indexed by place.
class ContourKeys {
public:
    explicit ContourKeys(const std::vector<intake::Contour>& contours);

    // The position of the contour whose centroid lies nearest `at` and at
    // most tol away, the first in list order on ties; with area > 0 only
    // among contours whose area differs from it by at most 20 % of the larger
    // of the two, so the outline and the hole of a washer are never confused.
    std::optional<std::size_t> nearest(base::Pt at, double area, double tol) const;

private:
    std::vector<std::optional<ContourKey>> keys_;
    geos::StrTree tree_;
};

// Contour id -> the override (the very object in `overrides`) that matches
// it, the later one winning where several do. Overrides without readable
// cx and cy, and contours without a polygon, are passed over.
std::map<std::size_t, const Override*> match_overrides(const std::vector<intake::Contour>& contours,
                                                       const std::vector<Override>& overrides, double tol = 0.25);

// The override's entry_rel placed at the contour's current centroid; nothing
// without entry_rel. Throws base::ValueError for an entry_rel that is not two
// numbers or a contour without polygon.
std::optional<base::Pt> entry_from_override(const Override& ov, const intake::Contour& contour);

}  // namespace torvex::leads

#pragma once
// The lead-in and lead-out settings of a job by cut type, and their stored
// JSON form. Lengths are inches (an arc lead's length is its radius, 0 turns
// that lead off); the lead angle is degrees off square to the cut.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "base/pt.h"

namespace torvex::leads {

struct LeadSettings {
    std::string out_type = "arc";  // outside cuts: "arc" or "straight"
    double out_in = 0.15;
    double out_out = 0.06;
    std::string in_type = "arc";  // holes
    double in_in = 0.1;
    double in_out = 0.04;
    double angle = 0.0;
    double center_pierce_below = 0.375;  // holes this size or less are pierced in the middle; 0: never
    bool fit_holes = true;               // shorten hole leads to fit the hole
    bool ai = true;                      // the automatic lead choice places every cut
    // The sheet rectangle leads must stay inside; nothing: no sheet test.
    // Never stored.
    std::optional<base::Box> sheet;

    // The stored keys, in order; `sheet` is not among them.
    static constexpr std::array<std::string_view, 10> KEYS{"out_type",  "out_in", "out_out", "in_type",
                                                           "in_in",     "in_out", "angle",   "center_pierce_below",
                                                           "fit_holes", "ai"};

    // The ten KEYS with the values as held, unconverted.
    nlohmann::ordered_json to_dict() const;
    // Stored or hand-edited settings brought into range: styles read as
    // "straight" or "arc", booleans only from 1/true/yes, lengths clamped to
    // 0..10 and the angle to -89..89 (NaN to the upper bound); a value that
    // does not read as a number leaves its default. Anything but an object
    // gives the defaults.
    static LeadSettings from_dict(const nlohmann::ordered_json& d);

    friend bool operator==(const LeadSettings&, const LeadSettings&) = default;
};

}  // namespace torvex::leads

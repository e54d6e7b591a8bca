/*
 * Converts the lead settings to and from their stored JSON object. to_dict writes the values as
 * they are, and from_dict does all the repair: it starts from the defaults and overwrites a field
 * only where its key is present, so older or partial texts still load.
 */
#include "torvex/leads/lead_settings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "torvex/leads/value_text.h"

namespace torvex::leads {

namespace {

// min(upper, max(...)) in the stored order: NaN lands on the upper bound.
double clamp_stored(double v, double lo, double hi) {
    // For the angle, 120 gives 89 and -95 gives -89. Swapping the comparison operands would let
    // NaN through.
    const double capped = (v < hi) ? v : hi;
    return (capped > lo) ? capped : lo;
}

}  // namespace

nlohmann::ordered_json LeadSettings::to_dict() const {
    // The ordered object keeps insertion order, so these lines must follow the order of KEYS. The
    // sheet is left out on purpose and has to be set again after loading.
    nlohmann::ordered_json d = nlohmann::ordered_json::object();
    d["out_type"] = out_type;
    d["out_in"] = out_in;
    d["out_out"] = out_out;
    d["in_type"] = in_type;
    d["in_in"] = in_in;
    d["in_out"] = in_out;
    d["angle"] = angle;
    d["center_pierce_below"] = center_pierce_below;
    d["fit_holes"] = fit_holes;
    d["ai"] = ai;
    return d;
}

LeadSettings LeadSettings::from_dict(const nlohmann::ordered_json& d) {
    LeadSettings s;
    if (!d.is_object() || d.empty()) return s;
    const auto style = [&](const char* key, std::string& field) {
        if (d.contains(key)) field = ascii_lower(python_text(d[key])).starts_with("str") ? "straight" : "arc";
    };
    // A key that is present but holds another word turns the flag off, whereas a missing key keeps
    // the default, which is true for both flags.
    const auto flag = [&](const char* key, bool& field) {
        if (!d.contains(key)) return;
        const std::string text = ascii_lower(python_text(d[key]));
        field = text == "1" || text == "true" || text == "yes";
    };
    const auto number = [&](const char* key, double& field, double lo, double hi) {
        if (!d.contains(key)) return;
        if (const std::optional<double> v = python_float(d[key])) field = clamp_stored(*v, lo, hi);
    };
    style("out_type", s.out_type);
    number("out_in", s.out_in, 0.0, 10.0);
    number("out_out", s.out_out, 0.0, 10.0);
    style("in_type", s.in_type);
    number("in_in", s.in_in, 0.0, 10.0);
    number("in_out", s.in_out, 0.0, 10.0);
    number("angle", s.angle, -89.0, 89.0);
    number("center_pierce_below", s.center_pierce_below, 0.0, 10.0);
    flag("fit_holes", s.fit_holes);
    flag("ai", s.ai);
    return s;
}

}  // namespace torvex::leads

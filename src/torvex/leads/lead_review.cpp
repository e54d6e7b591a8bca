/*
 * Builds the text that asks a chat server to review a job's leads and turns its reply into per-cut
 * overrides. The reply may hold prose around the list, so reading narrows in steps: size,
 * bracketed slice, JSON, then each element through read_change. A failure in the first three steps
 * sets a message and yields no overrides, while a bad element is dropped and the others still
 * count. Accepted changes have passed clean_override, which makes the final check of mode and
 * lengths.
 */
#include "torvex/leads/lead_review.h"

#include <cmath>
#include <optional>

#include "base/errors.h"
#include "base/json_text.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "torvex/leads/value_text.h"

namespace torvex::leads {

namespace {

using Json = nlohmann::ordered_json;

// Reads an id leniently, since the reply may write it in several JSON types: true gives 1, 3.7 is
// cut to 3, and a string goes through the integer parser. Nothing comes back for null, arrays and
// objects.
std::optional<std::int64_t> cut_id(const Json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        // The bound sits just under 2^63, about 9.223e18, so the cast below stays defined.
        if (!(d >= -9.2e18 && d <= 9.2e18)) return std::nullopt;  // NaN and beyond 64 bits
        return static_cast<std::int64_t>(d);
    }
    if (v.is_string()) return base::try_parse_int(v.get<std::string>());
    return std::nullopt;
}

// A JSON null counts as the word "none", a request for no lead. Arrays and objects give an empty
// text.
std::string mode_text(const Json& v) {
    std::string text;
    if (v.is_null()) text = "none";
    else if (v.is_boolean()) text = v.get<bool>() ? "true" : "false";
    else if (v.is_string() || v.is_number()) text = python_text(v);
    return ascii_lower(text);
}

// A length from the reply, capped at 0.5 (NaN too); nothing when it is not a number.
std::optional<double> length(const Json& change, const char* key) {
    // A missing length means 0, not "leave as it was", so a change that names only lead_in also
    // sets lead_out to 0.
    if (!change.contains(key)) return 0.0;
    const std::optional<double> v = python_float(change[key]);
    if (!v) return std::nullopt;
    // Written so that NaN fails the comparison and becomes 0.5. Negative values pass here and are
    // refused by the range check in clean_override.
    return (*v < 0.5) ? *v : 0.5;
}

// The reason as one line of plain text: controls and line breaks become blanks.
std::string plain_line(const Json& why) {
    if (!why.is_string() && !why.is_number()) return "";
    const std::string text = python_text(why);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = base::next_code_point(text, i);
        // C0 and C1 controls, DEL and the Unicode line and paragraph separators; each becomes one
        // blank, so the number of code points stays the same.
        const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
        base::append_utf8(out, control ? U' ' : cp);
    }
    return out;
}

std::optional<std::pair<std::int64_t, Override>> read_change(const Json& change, const std::set<std::int64_t>& ids,
                                                             const std::map<std::int64_t, bool>& is_hole_by_id) {
    if (!change.is_object() || !change.contains("id")) return std::nullopt;
    const std::optional<std::int64_t> id = cut_id(change["id"]);
    if (!id || !ids.contains(*id)) return std::nullopt;
    const std::string mode = change.contains("mode") ? mode_text(change["mode"]) : "";
    // The override validation sees no contour, so whether the cut is a hole has to be checked
    // here; an id missing from the map counts as not a hole.
    if (mode == "center") {
        const auto hole = is_hole_by_id.find(*id);
        if (hole == is_hole_by_id.end() || !hole->second) return std::nullopt;
    }
    const std::optional<double> lin = length(change, "lead_in");
    const std::optional<double> lout = length(change, "lead_out");
    if (!lin || !lout) return std::nullopt;
    Json d = Json::object();
    d["mode"] = mode;
    d["lin"] = *lin;
    d["lout"] = *lout;
    d["source"] = "arvix";
    d["note"] = change.contains("why") ? plain_line(change["why"]) : "";
    // A mode or length the validation refuses drops this one change instead of ending the whole
    // reply.
    try {
        return std::pair{*id, clean_override(d)};
    } catch (const base::ValueError&) {
        return std::nullopt;
    }
}

}  // namespace

std::string arvix_prompt(const std::vector<Json>& rows, double thickness) {
    std::string text =
        "Plasma cutting " + base::format_fixed(thickness, 4) +
        " in plate. For each cut below I picked a lead-in / lead-out.\n"
        "Review them like an experienced plasma operator. Reply with ONLY a JSON array of the cuts you would\n"
        "change, e.g. [{\"id\": 3, \"mode\": \"straight\", \"lead_in\": 0.12, \"lead_out\": 0.04, \"why\": \"...\"}].\n"
        "mode is arc, straight, center (holes only) or none. Lengths in inches, 0 to 0.5. Reply [] if all are fine.\n"
        "Cuts:";
    for (const Json& row : rows) text += "\n" + base::json_dumps_compact(row);
    return text;
}

ReviewResult parse_arvix(const std::string& text, const std::set<std::int64_t>& ids,
                         const std::map<std::int64_t, bool>& is_hole_by_id) {
    ReviewResult result;
    if (text.size() > MAX_REVIEW_REPLY_BYTES) {
        result.message = "Arvix's answer was too long to read.";
        return result;
    }
    // Cuts away prose or code fences around the list. A stray bracket in that prose widens the
    // slice, which then usually fails to parse and gives the JSON message.
    const std::size_t open = text.find('[');
    const std::size_t close = text.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        result.message = "Arvix didn't send a list of changes.";
        return result;
    }
    Json changes;
    try {
        changes = base::json_loads(std::string_view(text).substr(open, close - open + 1));
    } catch (const base::ValueError&) {
        result.message = "Arvix's answer wasn't valid JSON.";
        return result;
    }
    if (!changes.is_array()) return result;
    // A later change replaces an earlier one for the same id only if it is accepted itself; a
    // dropped one leaves the earlier in place.
    for (const Json& change : changes)
        if (auto accepted = read_change(change, ids, is_hole_by_id))
            result.overrides[accepted->first] = std::move(accepted->second);
    return result;
}

}  // namespace torvex::leads

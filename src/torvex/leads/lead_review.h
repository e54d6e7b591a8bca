#pragma once
// The two text ends of a chat-server review of a job's leads: the request
// that lists the cuts with their leads, and the reply read back as validated
// per-cut overrides. No network access here; the caller sends and receives.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "torvex/leads/overrides.h"

namespace torvex::leads {

// Replies longer than this are refused unread.
inline constexpr std::size_t MAX_REVIEW_REPLY_BYTES = 256 * 1024;

// The request: the plate, the answer format, then one compact JSON line per
// row (ASCII only), in order.
std::string arvix_prompt(const std::vector<nlohmann::ordered_json>& rows, double thickness);

struct ReviewResult {
    std::map<std::int64_t, Override> overrides;  // cut id -> validated override, source "arvix"
    std::string message;                         // empty on success, else one line for the user
};

// The changes of a reply: the JSON array from its first "[" to its last "]".
// A change counts only for an id in `ids`, with a mode the override
// validation takes ("center" only for holes) and lengths capped at 0.5; its
// "why" becomes the override's note as one line of plain text. Changes that
// do not pass are dropped; a later change for the same id wins.
ReviewResult parse_arvix(const std::string& text, const std::set<std::int64_t>& ids,
                         const std::map<std::int64_t, bool>& is_hole_by_id);

}  // namespace torvex::leads

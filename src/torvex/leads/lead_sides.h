#pragma once
// The standing lead settings by cut type as a host program keeps them: one
// JSON text under one settings key, and the one-line summary shown beside the
// button that edits them. The store itself belongs to the host.
#include <string>
#include <string_view>

#include "torvex/leads/lead_settings.h"

namespace torvex::leads {

// The settings key the text is stored under.
inline constexpr std::string_view KEY = "leads/sides";

// The settings read from their stored text; the defaults for an empty text,
// a text that is not JSON or a value the reader rejects. Never throws.
LeadSettings load_sides(std::string_view stored);

// The stored text: the JSON object of to_dict(), ", " and ": " separators,
// numbers in their shortest round-trip form (2.0, not 2).
std::string sides_text(const LeadSettings& lead);

// "AI picks leads ..." when the automatic choice is on; else the outside and
// inside shapes and lengths (3 decimals) and the centre-pierce size when set.
std::string summary(const LeadSettings& lead);

}  // namespace torvex::leads

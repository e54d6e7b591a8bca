#pragma once
// Which lead a closed cut gets (its override, the automatic choice, or the
// plain settings by cut type) and writing it onto the cut path. Hole leads
// are kept inside the hole, less any islands it holds (keep_out: those
// islands grown by half the kerf; a null reference when there are none).
#include <optional>

#include "base/pt.h"
#include "geos/geometry.h"
#include "torvex/intake/records.h"
#include "torvex/leads/lead_choice.h"
#include "torvex/leads/lead_context.h"
#include "torvex/leads/lead_settings.h"
#include "torvex/leads/overrides.h"
#include "torvex/rules/cut_rules.h"
#include "torvex/toolpaths/cut_path.h"

namespace torvex::toolpaths {

namespace detail {

// Who set the override's leads and why, as a cut shows them: its source
// ("manual" when it names none) and its note ("Set by you." without one).
std::pair<std::string, std::string> _override_source(const leads::Override& ov);

// The override (unless its mode is "auto"), else the automatic choice (when
// L.ai is on or the override asks for it; its geometry and value errors
// mean no choice), with the user's entry point when the override sets one;
// nothing leaves the plain settings. ring: the torch ring as offset.
// ov: the matched override or null; rules: null for the default thickness.
std::optional<leads::LeadChoice> _lead_choice(const intake::Contour& c, const Points& ring, bool is_hole,
                                              const leads::LeadSettings& L, const leads::Override* ov,
                                              const leads::Context& ctx, const rules::CutRules* rules);

// Writes the choice's leads on cp: none, a centre pierce, or an arc or
// straight lead-in of the chosen length (at least 0.01) with a straight
// lead-out (over 0.01); hole leads capped by the room. ring: the restarted
// ring, starting and ending at s0; hint points roughly into the scrap.
void _apply_choice(CutPath& cp, const Points& ring, Pt s0, Pt s1, Pt hint, const leads::LeadChoice& ch, bool is_hole,
                   const leads::LeadSettings& L, const geos::GeomRef& keep_out = {},
                   const leads::Context* ctx = nullptr);

// The plain settings by cut type; small holes pierced in the middle, hole
// leads fitted when L.fit_holes. ctx, when given, searches the holes' room
// (see _hole_room).
void _apply_side_leads(CutPath& cp, const Points& ring, Pt s0, Pt s1, Pt hint, const leads::LeadSettings& L,
                       bool is_hole, const geos::GeomRef& keep_out = {}, const leads::Context* ctx = nullptr);
}  // namespace detail

}  // namespace torvex::toolpaths

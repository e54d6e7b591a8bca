/*
 * Decides how the torch enters and leaves a closed cut and writes the result into its CutPath. A
 * choice is first settled from the automatic pick, the contour's override and the plain settings,
 * then applied as lead points, a lead type, and the source and reason shown for it. A choice in
 * "settings" mode is handed on to the plain side leads. Applying a choice never reads its entry
 * point, so a caller has to turn that into the cut start s0 beforehand. Leads in holes are also
 * held to the room there and kept off the islands.
 */
#include "torvex/toolpaths/lead_application.h"

#include <algorithm>
#include <tuple>
#include <vector>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geos/build.h"
#include "geos/error.h"
#include "geos/ops.h"
#include "torvex/leads/auto_lead.h"
#include "torvex/leads/hole_scrap.h"
#include "torvex/leads/lead_geometry.h"
#include "torvex/leads/value_text.h"
#include "torvex/tolerances.h"
#include "torvex/toolpaths/lead_shapes.h"

namespace torvex::toolpaths {

namespace {

using leads::LeadChoice;
using leads::Override;

std::string text_of(const Override& ov, const char* key, const std::string& absent) {
    return ov.contains(key) ? leads::python_text(ov[key]) : absent;
}

// Nothing when the key is absent or its value does not read as a number.
std::optional<double> number_of(const Override& ov, const char* key) {
    return ov.contains(key) ? leads::python_float(ov[key]) : std::nullopt;
}

// The centre of the hole for an override's centre pierce; nothing sends the
// override to a straight lead.
std::optional<leads::CentreEntry> override_centre(const intake::Contour& c, const Points& ring,
                                                  const leads::Context& ctx) {
    try {
        Points closed = leads::ring_points(ring);
        if (closed.empty()) return std::nullopt;
        closed.push_back(closed.front());
        const geos::Geometry poly = geos::polygon(closed);
        const geos::GeomRef keep_out = ctx.keep_out(c);
        const geos::Geometry scrap = leads::hole_scrap(poly, keep_out);
        // Without islands there is nothing to test the run against, and centre_entry gets a null
        // test.
        const std::optional<leads::LeadTest> island_test =
            keep_out.is_null() ? std::nullopt : std::optional<leads::LeadTest>(std::in_place, scrap, true, ctx, c);
        return leads::centre_entry(scrap, geos::line_string(closed), island_test ? &*island_test : nullptr, ctx);
    } catch (const geos::GeosError&) {
        return std::nullopt;
    }
}

// Each value is looked up in order: the override, then the automatic pick, then the settings for
// this side. A length key that is present but unreadable stays empty instead of falling back, and
// _apply_choice then takes it as 0, which gives no lead.
LeadChoice override_choice(const intake::Contour& c, const Points& ring, bool is_hole, const leads::LeadSettings& L,
                           const Override& ov, const std::optional<LeadChoice>& pick, const leads::Context& ctx) {
    LeadChoice ch;
    ch.mode = text_of(ov, "mode", "auto");
    std::tie(ch.source, ch.reason) = detail::_override_source(ov);
    ch.lin = ov.contains("lin") ? number_of(ov, "lin") : pick ? pick->lin : (is_hole ? L.in_in : L.out_in);
    ch.lout = ov.contains("lout") ? number_of(ov, "lout") : pick ? pick->lout : (is_hole ? L.in_out : L.out_out);
    ch.angle = ov.contains("angle") ? number_of(ov, "angle") : L.angle;
    const std::optional<Pt> user_entry = leads::entry_from_override(ov, c);
    ch.entry = user_entry ? user_entry : pick ? pick->entry : std::nullopt;
    if (ch.mode == "center" && is_hole) {
        if (const std::optional<leads::CentreEntry> at = override_centre(c, ring, ctx)) {
            ch.center = at->centre;
            // The centre's own entry replaces one from the pick, but never one the user placed.
            if (!user_entry) ch.entry = at->entry;
        } else {
            ch.mode = "straight";
        }
    }
    return ch;
}

// The run from a hole's centre to its cut start stays off the islands.
bool clear_of_islands(Pt centre, Pt s0, const geos::GeomRef& keep_out) {
    // Touching an island counts as crossing it, since intersects includes the boundary.
    if (keep_out.is_null()) return true;
    const std::vector<Pt> run{centre, s0};
    return !geos::intersects(geos::line_string(run), keep_out);
}

// A straight lead-out of `length` from s0 on the lead's line.
Points lead_out_of(Pt s0, Pt s1, Pt hint, double length, double angle) {
    // The lead runs from its pierce to s0, so its first point is the far end; joining s0 to that
    // point turns a lead-in into a lead-out.
    const Points lead = detail::_make_lead(s0, s1, hint, length, "straight", angle);
    if (lead.empty()) return {};
    return {s0, lead.front()};
}

}  // namespace

std::pair<std::string, std::string> detail::_override_source(const Override& ov) {
    const std::string note = ov.contains("note") ? leads::python_text(ov["note"]) : "";
    // Null is tested on the value itself, so the text a null converts to cannot become the reason.
    const bool noted = ov.contains("note") && !ov["note"].is_null() && !note.empty();
    return {text_of(ov, "source", "manual"), noted ? note : "Set by you."};
}

std::optional<LeadChoice> detail::_lead_choice(const intake::Contour& c, const Points& ring, bool is_hole,
                                               const leads::LeadSettings& L, const Override* ov,
                                               const leads::Context& ctx, const rules::CutRules* rules) {
    // An override with entries but no mode reads as "auto"; an empty one counts as no override.
    const std::string mode = ov != nullptr && !ov->empty() ? text_of(*ov, "mode", "auto") : "";
    const bool has_override = !mode.empty();
    std::optional<LeadChoice> pick;
    if (L.ai || mode == "auto") {
        try {
            // Without cut rules, 0.1345 is passed as the thickness.
            pick =
                leads::choose(c, ring, is_hole, ctx, rules ? rules->thickness : 0.1345, L.center_pierce_below, L.angle);
        } catch (const geos::GeosError&) {
            pick.reset();  // a cut GEOS cannot place gets the plain settings
        } catch (const base::ValueError&) {
            pick.reset();
        }
    }
    if (has_override && mode != "auto") return override_choice(c, ring, is_hole, L, *ov, pick, ctx);
    // In "auto" mode the user's entry point moves the pick and keeps its lengths; with no pick,
    // the plain settings supply the leads at that entry.
    if (has_override && ov->contains("entry_rel") && !(*ov)["entry_rel"].empty() && !(*ov)["entry_rel"].is_null()) {
        const std::optional<Pt> e = leads::entry_from_override(*ov, c);
        if (!pick) {
            LeadChoice only;
            only.mode = "settings";
            only.entry = e;
            only.source = "manual";
            only.reason = "Entry point set by you.";
            return only;
        }
        LeadChoice with_entry = *pick;
        with_entry.entry = e;
        with_entry.source = "manual";
        with_entry.reason += " Entry point set by you.";
        return with_entry;
    }
    return pick;
}

void detail::_apply_choice(CutPath& cp, const Points& ring, Pt s0, Pt s1, Pt hint, const LeadChoice& ch, bool is_hole,
                           const leads::LeadSettings& L, const geos::GeomRef& keep_out, const leads::Context* ctx) {
    cp.lead_source = ch.source;
    cp.lead_reason = ch.reason;
    if (ch.mode == "settings") {
        detail::_apply_side_leads(cp, ring, s0, s1, hint, L, is_hole, keep_out, ctx);
        return;
    }
    if (ch.mode == "none") {
        cp.lead_in.clear();
        cp.lead_out.clear();
        cp.lead_type = "none";
        return;
    }
    // A centre run that would meet an island drops through to the code below and becomes a
    // straight lead of length lin.
    if (ch.mode == "center" && ch.center && clear_of_islands(*ch.center, s0, keep_out)) {
        cp.lead_in = {*ch.center, s0};
        cp.lead_out.clear();
        cp.lead_type = "center";
        return;
    }
    double lin = ch.lin.value_or(0.0);
    double lout = ch.lout.value_or(0.0);
    const bool arc = ch.mode == "arc";
    if (is_hole) {
        const double room = detail::_hole_room(ring, keep_out, ctx).first;
        if (room > 0.0) {
            // The automatic lead-in was fitted to the room where it enters and
            // passed the clearance test at that length: shortening it to the
            // room of the whole hole would bring its pierce onto the kerf line.
            if (ch.source != "ai") lin = std::min(lin, (arc ? 0.5 : 0.8) * room);
            lout = std::min(lout, 0.5 * room);
        }
    }
    const std::string kind = arc ? "arc" : "straight";
    const double angle = ch.angle.value_or(0.0);
    cp.lead_in = lin >= 0.01 ? detail::_make_lead(s0, s1, hint, lin, kind, angle) : Points{};
    // _make_lead can return no points, so the type follows the lead actually made, not the one
    // asked for.
    cp.lead_type = cp.lead_in.empty() ? "none" : kind;
    cp.lead_out = lout > 0.01 ? lead_out_of(s0, s1, hint, lout, angle) : Points{};
}

void detail::_apply_side_leads(CutPath& cp, const Points& ring, Pt s0, Pt s1, Pt hint, const leads::LeadSettings& L,
                               bool is_hole, const geos::GeomRef& keep_out, const leads::Context* ctx) {
    // Outside cuts take the settings' lengths as they are, with no fitting to room.
    if (!is_hole) {
        cp.lead_in = detail::_make_lead(s0, s1, hint, L.out_in, L.out_type, L.angle);
        cp.lead_type = cp.lead_in.empty() ? "none" : L.out_type;
        if (L.out_out > 0.0) cp.lead_out = lead_out_of(s0, s1, hint, L.out_out, L.angle);
        return;
    }
    const auto [room, centre] = detail::_hole_room(ring, keep_out, ctx);
    // Twice the room is compared with the limit: room 0.12 under a limit of 0.25 gives 0.24 and
    // pierces at the centre. A limit of 0 turns this off, and the slack keeps a hole exactly at
    // the limit from failing by rounding.
    if (centre && L.center_pierce_below > 0.0 && 2.0 * room <= L.center_pierce_below + LIMIT_SLACK &&
        clear_of_islands(*centre, s0, keep_out)) {
        cp.lead_in = {*centre, s0};
        cp.lead_type = "center";
        cp.lead_out.clear();
        return;
    }
    double lin = L.in_in;
    double lout = L.in_out;
    if (L.fit_holes && room > 0.0) {
        lin = std::min(lin, (L.in_type == "arc" ? 0.5 : 0.8) * room);
        lout = std::min(lout, 0.5 * room);
        // An arc in room 0.03 is capped at 0.015 and dropped, so the cut starts without a lead-in;
        // a lead-out of 0.015 still passes its own 0.01 threshold.
        if (lin < 0.02) lin = 0.0;
    }
    cp.lead_in = lin > 0.0 ? detail::_make_lead(s0, s1, hint, lin, L.in_type, L.angle) : Points{};
    cp.lead_type = cp.lead_in.empty() ? "none" : L.in_type;
    // A shorter lead-out leaves cp.lead_out as it came in, which is empty on a fresh CutPath.
    if (lout > 0.01) cp.lead_out = lead_out_of(s0, s1, hint, lout, L.angle);
}

}  // namespace torvex::toolpaths

#include "zorncad/assist/apply_plan.h"

#include <exception>

#include "base/numbers.h"
#include "geom/edit/join.h"
#include "geom/entities/drill.h"
#include "geom/regions/auto_bridge.h"
#include "geom/regions/boolean.h"

namespace zorncad::assist {

namespace {

template <class T>
std::vector<EntityPtr> as_entities(const std::vector<std::shared_ptr<T>>& items) {
    return std::vector<EntityPtr>(items.begin(), items.end());
}

std::string n(std::size_t count) { return std::to_string(count); }

std::optional<std::string> delete_listed(document::Document& doc, const std::vector<EntityPtr>& listed,
                                         const char* what) {
    if (listed.empty()) return std::nullopt;
    doc.remove(listed, false);
    return "deleted " + n(listed.size()) + " " + what;
}

std::optional<std::string> join_open(document::Document& doc, const IssueRecord& iss, double gap_tol) {
    if (iss.open.empty()) return std::nullopt;
    const geom::JoinResult joined = geom::join_entities(iss.open, gap_tol);
    if (joined.result.empty()) return std::nullopt;
    std::size_t closed = 0;
    for (const auto& p : joined.result) closed += p->closed ? 1 : 0;
    doc.replace(joined.consumed, as_entities(joined.result), false);
    return "joined " + n(joined.consumed.size()) + " open piece(s) into " + n(joined.result.size()) + " (" + n(closed) +
           " closed)";
}

std::optional<std::string> weld_overlaps(document::Document& doc, const IssueRecord& iss) {
    if (iss.overlap.empty()) return std::nullopt;
    const auto welded = geom::boolean("union", iss.overlap);
    if (welded.empty()) return std::nullopt;
    for (const auto& p : welded) p->layer = iss.overlap.front()->layer;
    doc.replace(iss.overlap, as_entities(welded), false);
    return "welded " + n(iss.overlap.size()) + " overlapping shape(s) into " + n(welded.size());
}

std::optional<std::string> drill_small(document::Document& doc, const IssueRecord& iss) {
    std::vector<EntityPtr> holes;
    std::vector<EntityPtr> marks;
    for (const EntityPtr& e : iss.small_round) {
        if (const auto hole = round_hole(*e)) {
            holes.push_back(e);
            marks.push_back(geom::drill_mark(hole->first, hole->second));
        }
    }
    if (holes.empty()) return std::nullopt;
    doc.replace(holes, marks, false);
    return n(marks.size()) + " small hole(s) -> drill marks";
}

std::optional<std::string> bridge_islands(document::Document& doc, const FixPlan& plan,
                                          const base::Progress* progress) {
    const auto width_value = plan.find("bridge_width");
    const auto direction_value = plan.find("bridge_direction");
    const std::string direction = direction_value == plan.end()  ? std::string(BRIDGE_DIRECTION_DEFAULT)
                                  : direction_value->is_string() ? direction_value->get<std::string>()
                                                                 : direction_value->dump();
    const bool both = plan_flag(plan, "bridge_both", true);
    const bool stencil = plan_flag(plan, "stencil");
    const std::optional<double> width = width_value == plan.end() ? BRIDGE_WIDTH_DEFAULT : plan_number(*width_value);
    int bridges = 0;
    for (const auto& [layer, group] : bridge_groups(doc)) {
        if (progress != nullptr) progress->check();
        const auto [islands, kind] = island_count(group);
        if (islands == 0 || (kind != "union" && !stencil)) continue;
        if (!width) continue;  // a width that is no number bridges nothing
        try {
            const geom::AutoBridgeResult done = geom::auto_bridge(group, *width, direction, both);
            if (!done.ents || done.ents->empty()) continue;
            doc.replace(group, as_entities(*done.ents), false);
            bridges += done.count;
        } catch (const std::exception&) {
            // a group that cannot be bridged stays as it is; the others go on
        }
    }
    if (bridges == 0) return std::nullopt;
    return "added " + std::to_string(bridges) + " bridge(s) " + base::format_g(width.value_or(BRIDGE_WIDTH_DEFAULT)) +
           " in wide, " + direction;
}

}  // namespace

std::vector<std::string> apply_plan(document::Document& doc, const FixPlan& plan, double min_hole, double gap_tol,
                                    const base::Progress* progress) {
    doc.checkpoint();
    std::vector<std::string> done;
    auto add = [&](std::optional<std::string> text) {
        if (text) done.push_back(std::move(*text));
    };
    auto check = [&] { return find_issues(doc, min_hole, gap_tol, progress); };
    if (plan_flag(plan, "delete_tiny")) add(delete_listed(doc, check().tiny, "tiny speck(s)"));
    if (plan_flag(plan, "delete_duplicates")) add(delete_listed(doc, check().dup, "duplicate(s)"));
    if (plan_flag(plan, "join")) add(join_open(doc, check(), gap_tol));
    if (plan_flag(plan, "weld")) add(weld_overlaps(doc, check()));
    if (plan_flag(plan, "drill_small_holes")) add(drill_small(doc, check()));
    if (plan_flag(plan, "bridge")) add(bridge_islands(doc, plan, progress));
    if (done.empty() && !doc.undo_stack.empty()) doc.undo_stack.pop_back();
    return done;
}

}  // namespace zorncad::assist

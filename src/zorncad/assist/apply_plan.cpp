/*
 * Turns the flags of a fix plan into edits of the document. apply_plan at the end runs the fixes
 * in a fixed order; the helpers above it work on the lists of a freshly made IssueRecord, or, for
 * bridges, on the layer groups of the document. A helper returns a text about its change, or
 * nullopt when it has none to report, and those results alone decide whether the checkpoint taken
 * at the start stays on the undo stack.
 */
#include "zorncad/assist/apply_plan.h"

#include <algorithm>
#include <exception>

#include "base/numbers.h"
#include "geom/edit/join.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/auto_bridge.h"
#include "geom/regions/boolean.h"
#include "geom/regions/cut_sides.h"
#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"

namespace zorncad::assist {

namespace {

// A vector of shared_ptr<T> does not convert to a vector of EntityPtr, so the range constructor
// converts element by element. Both lists then point at the same objects, which
// keep_piece_settings relies on when it looks up ids.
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

// Only the consumed pieces are replaced, so an open piece that found no partner is left alone.
// Three pieces consumed into one closed outline read "joined 3 open piece(s) into 1 (1 closed)".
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

// The outlines among welded shapes (not the holes the weld left) take the
// cut side and lead of the pieces inside them, where those pieces agree.
void keep_piece_settings(const std::vector<EntityPtr>& pieces, const std::vector<std::shared_ptr<geom::Poly>>& welded) {
    // All results are classified together, because whether a contour is an outline or a hole
    // depends on the contours around it.
    const std::vector<EntityPtr> results = as_entities(welded);
    const geom::SideMap sides = geom::classify_cuts(results);
    std::vector<std::pair<std::size_t, geos::Geometry>> outlines;  // result position, filled area
    for (std::size_t k = 0; k < welded.size(); ++k) {
        const auto side = sides.find({welded[k]->id, 0});
        if (side == sides.end() || side->second != "outside") continue;
        if (std::optional<geom::Region> area = geom::region_of({results[k]}))
            outlines.emplace_back(k, std::move(*area));
    }
    std::vector<std::vector<EntityPtr>> held(welded.size());
    for (const EntityPtr& piece : pieces) {
        // The piece is placed by a point on its surface, not by its centre, which for a C shape
        // can lie outside the material. A piece without an area gives no point and has no say.
        const std::optional<geom::Region> area = geom::union_region({piece});
        const std::optional<base::Pt> inner = area ? geos::point_on_surface(*area) : std::nullopt;
        if (!inner) continue;
        // Outlines can nest: a part lying in the hole of a welded ring is inside the ring's filled
        // outline as well as its own. With areas of 100 and 4, the one of 4 gets the piece.
        const std::pair<std::size_t, geos::Geometry>* around = nullptr;  // the smallest outline holding it
        for (const auto& outline : outlines)
            if (geos::contains(outline.second, geos::point(*inner)) &&
                (!around || outline.second.area() < around->second.area()))
                around = &outline;
        if (around) held[around->first].push_back(piece);
    }
    for (std::size_t k = 0; k < welded.size(); ++k) {
        const std::vector<EntityPtr>& in = held[k];
        if (in.empty()) continue;
        // Cut side and lead are judged separately: pieces that share a cut side but differ in lead
        // hand on the cut side, and the lead stays as the weld made it.
        const auto agree = [&in](const auto& field) {
            return std::all_of(in.begin(), in.end(),
                               [&](const EntityPtr& e) { return field(*e) == field(*in.front()); });
        };
        if (agree([](const geom::Entity& e) { return e.cut; })) welded[k]->cut = in.front()->cut;
        if (agree([](const geom::Entity& e) { return e.lead; })) welded[k]->lead = in.front()->lead;
    }
}

// Overlapping shapes are welded layer by layer: a shape never moves to
// another layer, and one that overlaps only shapes of other layers stays.
std::optional<std::string> weld_overlaps(document::Document& doc, const IssueRecord& iss) {
    std::vector<std::vector<EntityPtr>> layers;
    for (const EntityPtr& e : iss.overlap) {
        // A group is created with its first entity, so front() is valid for every group here.
        const auto same = std::find_if(layers.begin(), layers.end(), [&e](const std::vector<EntityPtr>& group) {
            return group.front()->layer == e->layer;
        });
        if (same == layers.end()) layers.push_back({e});
        else same->push_back(e);
    }
    std::size_t shapes = 0, results = 0;
    for (const std::vector<EntityPtr>& group : layers) {
        // With three overlapping shapes on one layer and one on another, the three are welded and
        // the single one is skipped, since a weld needs two.
        if (group.size() < 2) continue;
        const auto welded = geom::boolean("union", group);
        if (welded.empty()) continue;
        // Settings are copied while the welded shapes are still outside the document, so they go
        // in complete.
        keep_piece_settings(group, welded);
        doc.replace(group, as_entities(welded), false);
        shapes += group.size();
        results += welded.size();
    }
    if (shapes == 0) return std::nullopt;
    return "welded " + n(shapes) + " overlapping shape(s) into " + n(results);
}

std::optional<std::string> drill_small(document::Document& doc, const IssueRecord& iss) {
    std::vector<EntityPtr> holes;
    std::vector<EntityPtr> marks;
    for (const EntityPtr& e : iss.small_round) {
        // Holes and marks grow together, one mark for each hole; an entry that round_hole does not
        // recognise is neither removed nor replaced.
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
    // A direction that is not text is handed on as its JSON text, so a number 5 becomes "5".
    const std::string direction = direction_value == plan.end()  ? std::string(BRIDGE_DIRECTION_DEFAULT)
                                  : direction_value->is_string() ? direction_value->get<std::string>()
                                                                 : direction_value->dump();
    const bool both = plan_flag(plan, "bridge_both", true);
    const bool stencil = plan_flag(plan, "stencil");
    const std::optional<double> width = width_value == plan.end() ? BRIDGE_WIDTH_DEFAULT : plan_number(*width_value);
    int bridges = 0;
    for (const auto& [layer, group] : bridge_groups(doc)) {
        // This check stands outside the try below: inside it, the catch would take a cancellation
        // for a group that cannot be bridged and go on.
        if (progress != nullptr) progress->check();
        const auto [islands, kind] = island_count(group);
        // Groups of a kind other than "union" are bridged only when the plan sets "stencil".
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
    // A bridge count above 0 means the loop got past its width test, so the fallback in value_or
    // is not used here.
    return "added " + std::to_string(bridges) + " bridge(s) " + base::format_g(width.value_or(BRIDGE_WIDTH_DEFAULT)) +
           " in wide, " + direction;
}

}  // namespace

std::vector<std::string> apply_plan(document::Document& doc, const FixPlan& plan, double min_hole, double gap_tol,
                                    const base::Progress* progress) {
    // One snapshot before the first fix covers them all, so a single undo takes back the whole
    // plan.
    doc.checkpoint();
    std::vector<std::string> done;
    auto add = [&](std::optional<std::string> text) {
        if (text) done.push_back(std::move(*text));
    };
    // A lambda, not a stored result: each fix may remove or replace entities, and lists made
    // before it would still name the old ones. A fix that is switched off costs no search.
    auto check = [&] { return find_issues(doc, min_hole, gap_tol, progress); };
    if (plan_flag(plan, "delete_tiny")) add(delete_listed(doc, check().tiny, "tiny speck(s)"));
    if (plan_flag(plan, "delete_duplicates")) add(delete_listed(doc, check().dup, "duplicate(s)"));
    if (plan_flag(plan, "join")) add(join_open(doc, check(), gap_tol));
    if (plan_flag(plan, "weld")) add(weld_overlaps(doc, check()));
    if (plan_flag(plan, "drill_small_holes")) add(drill_small(doc, check()));
    if (plan_flag(plan, "bridge")) add(bridge_islands(doc, plan, progress));
    // No text means nothing to undo, so the snapshot from the top is dropped again; the second
    // test keeps pop_back off an empty stack.
    if (done.empty() && !doc.undo_stack.empty()) doc.undo_stack.pop_back();
    return done;
}

}  // namespace zorncad::assist

// Join, explode, reverse and round corners on the editable selection.
#include <unordered_map>

#include "geom/edit/curve_edit.h"
#include "geom/edit/explode.h"
#include "geom/edit/fillet.h"
#include "geom/edit/join.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/edit_commands.h"
#include "zorncad/document/document.h"
#include "zorncad/platform/settings.h"

namespace zorncad::commands {

namespace {

// Ends closer than this (inches) join, unless the cut check stored another.
constexpr double GAP_TOL_DEFAULT = 0.01;

// e running the other way under e's id, cut side and lead; null for kinds
// without a direction and for a polyline without segments.
geom::MutableEntityPtr reversed_entity(const geom::Entity& e) {
    geom::MutableEntityPtr out;
    if (const auto* line = e.as<geom::Line>()) {
        out = std::make_shared<geom::Line>(line->p1, line->p0, line->layer);
    } else if (const auto* poly = e.as<geom::Poly>()) {
        std::vector<geom::Seg> segs = poly->segs();
        if (segs.empty()) return nullptr;
        std::vector<geom::Seg> back;
        back.reserve(segs.size());
        // Both the order and each segment must be turned, or the ends would no longer meet: A-B,
        // B-C becomes C-B, B-A.
        for (auto it = segs.rbegin(); it != segs.rend(); ++it) back.push_back(geom::reversed(*it));
        out = geom::Poly::from_segs(back, poly->closed, poly->layer);
    }
    // Kinds handled by neither branch leave out null, which the caller takes as nothing to
    // reverse.
    if (out) geom::take_identity(*out, e);
    return out;
}

}  // namespace

// Recorded before the selection is looked at, so Repeat Last runs Join again even when this
// attempt ends early.
void EditCommands::do_join() {
    record(actions::ActionId::Join);
    const auto sel = frame_.sel_or_warn();
    if (!sel) return;
    const double tol = platform::stored_float(context_.settings, QStringLiteral("gap_tol"), GAP_TOL_DEFAULT);
    const geom::JoinResult joined = geom::join_entities(*sel, tol);
    if (joined.result.empty()) {
        context_.log_line(QStringLiteral("Nothing to join (ends must touch within the gap tolerance)."));
        return;
    }
    const std::vector<geom::EntityPtr> fresh(joined.result.begin(), joined.result.end());
    // Only the entities that went into a polyline are replaced. Selected ones that joined nothing
    // stay in the drawing but are not among those selected afterwards.
    context_.doc.replace(joined.consumed, fresh);
    select(fresh);
    long long closed = 0;
    for (const auto& p : joined.result) closed += p->closed ? 1 : 0;
    // Four lines that join into one closed outline give "Joined 4 objects into 1 polyline(s) (1
    // closed)."
    context_.log_line(QStringLiteral("Joined %1 objects into %2 polyline(s) (%3 closed).")
                          .arg(joined.consumed.size())
                          .arg(fresh.size())
                          .arg(closed));
}

// Gathers the entities that come apart and all their pieces in two lists, so that a single replace
// swaps them as one undo step.
void EditCommands::do_explode() {
    record(actions::ActionId::Explode);
    const auto sel = frame_.sel_or_warn();
    if (!sel) return;
    std::vector<geom::EntityPtr> exploded;
    std::vector<geom::EntityPtr> pieces;
    for (const geom::EntityPtr& e : *sel) {
        geom::EditResult parts = geom::explode_entity(*e);
        // An entity without pieces must stay out of the exploded list: replace would otherwise
        // take it out of the drawing with nothing in its place.
        if (!parts || parts->empty()) continue;
        exploded.push_back(e);
        pieces.insert(pieces.end(), parts->begin(), parts->end());
    }
    if (exploded.empty()) return;
    context_.doc.replace(exploded, pieces);
    select(pieces);
    context_.log_line(QStringLiteral("Exploded into %1 objects.").arg(pieces.size()));
}

// Each reversed copy goes in under the id of its original, so the selection needs no new ids here,
// unlike after join and explode.
void EditCommands::do_reverse() {
    const auto sel = frame_.sel_or_warn();
    if (!sel) return;
    std::unordered_map<std::string, geom::EntityPtr> mapping;
    for (const geom::EntityPtr& e : *sel)
        if (geom::MutableEntityPtr back = reversed_entity(*e)) mapping.emplace(e->id, std::move(back));
    if (mapping.empty()) return;
    context_.doc.update_entities(mapping);
    context_.log_line(QStringLiteral("Reversed %1 object(s).").arg(mapping.size()));
}

void EditCommands::do_round_corners() {
    record(actions::ActionId::RoundCorners);
    const auto sel = frame_.sel_or_warn();
    if (!sel) return;
    // Factor from the display unit to inches: the default is divided by it and the answer
    // multiplied by it. With u = 0.1 the box offers 2.5, and accepting that gives 2.5 * 0.1 = 0.25
    // inches.
    const double u = context_.canvas.ufac();
    const std::optional<double> radius =
        prompter_.get_double(QStringLiteral("Round corners"),
                             QStringLiteral("Radius (%1):").arg(QString::fromUtf8(context_.canvas.display_unit())),
                             0.25 / u, 0.0, 100000.0, 4);
    if (!radius) return;
    std::unordered_map<std::string, geom::EntityPtr> mapping;
    // Other kinds in the selection are passed over. The static cast depends on the is<Poly> test
    // before it, and the rounded polyline is filed under the id of the one it replaces.
    for (const geom::EntityPtr& e : *sel)
        if (e->is<geom::Poly>())
            mapping.emplace(e->id, geom::fillet_poly(std::static_pointer_cast<const geom::Poly>(e), *radius * u));
    // Reached with an empty mapping when the selection holds no polyline; the drawing and the
    // history then stay as they were.
    if (mapping.empty()) return;
    context_.doc.update_entities(mapping);
    context_.log_line(
        QStringLiteral("Rounded corners on %1 polyline(s). (Explode text first to round text.)").arg(mapping.size()));
}

}  // namespace zorncad::commands

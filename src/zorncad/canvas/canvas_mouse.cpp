// Mouse handling: pan, tool points, picking, window and crossing selection,
// move drags, grip edits, hover, double clicks.
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "zorncad/annotate/grips.h"
#include "zorncad/canvas/canvas.h"
#include "geom/entities/entity_text.h"

namespace zorncad::canvas {
namespace {

// A pending move becomes a move past this Manhattan distance, pixels.
constexpr double MOVE_THRESHOLD_PX = 5.0;
// A window released within this Manhattan distance is a click, pixels.
constexpr double CLICK_THRESHOLD_PX = 4.0;
// A grip moved less than this (inches) changes nothing.
constexpr double GRIP_EDIT_MIN = 1e-9;

double manhattan(QPointF a, QPointF b) { return std::fabs(a.x() - b.x()) + std::fabs(a.y() - b.y()); }

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void Canvas::mousePressEvent(QMouseEvent* ev) {
    guarded("mouse press", [&] { press(ev); });
}

void Canvas::mouseMoveEvent(QMouseEvent* ev) {
    guarded("mouse move", [&] { move(ev); });
}

void Canvas::mouseReleaseEvent(QMouseEvent* ev) {
    guarded("mouse release", [&] { release(ev); });
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* ev) {
    guarded("double click", [&] { double_click(ev); });
}

// The highlight goes when the pointer leaves, since no further move event would come to clear it.
void Canvas::leaveEvent(QEvent* ev) {
    QWidget::leaveEvent(ev);
    hover.reset();
    update();
}

void Canvas::emit_cursor() {
    // Listeners get the point divided by ufac(), while cur_w itself stays in world units.
    const double u = ufac();
    emit cursorMoved(cur_w.x / u, cur_w.y / u);
}

void Canvas::press(QMouseEvent* ev) {
    setFocus();
    const QPointF sp = ev->position();
    const Pt wp = s2w(sp);
    if (ev->button() == Qt::MiddleButton) {
        // The origin at the press is kept so that move() can work from it each time instead of
        // adding up steps: with ox 100, a press at x 50 and the cursor now at x 80, ox becomes
        // 130.
        pan_start = PanStart{sp, ox, oy};
        return;
    }
    if (ev->button() == Qt::RightButton) {
        if (tool) enter();
        else context_menu(ev->globalPosition().toPoint());
        return;
    }
    if (ev->button() != Qt::LeftButton) return;
    // A tool that wants points takes the click here; one still selecting falls through to the
    // picking code below.
    if (tool && !tool->selecting) {
        feed_point(apply_constraints(wp));
        return;
    }
    const bool shift = ev->modifiers().testFlag(Qt::ShiftModifier);
    // Grips are tried before entities, or the entity under a handle would take the press. Shift
    // skips them so that a shift click can still toggle that entity.
    if (!tool && !sel.empty() && !shift) {
        if (std::optional<CanvasGrip> g = grip_at(sp)) {
            grip_drag = GripDrag{g->pt, g->ent, g->key, false};
            // The edit starts from the grip's own point, not from the slightly different spot that
            // was clicked.
            cur_w = g->pt;
            return;
        }
    }
    const EntityPtr h = hit(wp);
    const auto prepare_move = [&] {
        const std::optional<SnapHit> s = find_snap(wp);
        // The base is a snap point when one is near, so the shift from base to cur_w can lay that
        // point exactly on another. The drag stays inactive until move() sees enough travel.
        drag = Drag{sp, s ? s->pt : wp, false};
    };
    if (h) {
        if (shift) {
            std::vector<std::string> ids = sel;
            if (contains(ids, h->id)) std::erase(ids, h->id);
            else ids.push_back(h->id);
            set_selection(ids);
        } else if (!tool && contains(sel, h->id)) {
            // The selection is left as it is, so dragging one selected entity moves them all.
            prepare_move();
        } else if (tool) {
            std::vector<std::string> ids = sel;
            ids.push_back(h->id);
            set_selection(ids);
        } else {
            set_selection({h->id});
            prepare_move();
        }
    } else {
        // Both forms of the start are needed at release: the screen point for click distance and
        // direction, the world point as the window's corner. Shift counts as it was at the press.
        win_start = WinStart{sp, wp, shift};
    }
    prompt();
}

void Canvas::move(QMouseEvent* ev) {
    const QPointF sp = ev->position();
    // Stored ahead of the early returns, as the window rectangle and the idle crosshair are drawn
    // from it.
    mouse_s = sp;
    const Pt wp = s2w(sp);
    if (pan_start) {
        ox = pan_start->ox + (sp.x() - pan_start->s0.x());
        oy = pan_start->oy + (sp.y() - pan_start->s0.y());
        update();
        return;
    }
    if (grip_drag) {
        cur_w = apply_constraints(wp);
        grip_drag->moved = true;
        emit_cursor();
        update();
        return;
    }
    if (drag) {
        // Once active, a drag stays so even if the cursor comes back: 3 pixels right and 3 down
        // make 6, which is past 5.
        if (!drag->active && manhattan(drag->start_s, sp) > MOVE_THRESHOLD_PX) drag->active = true;
        if (drag->active) cur_w = apply_constraints(wp);
    } else if (const std::shared_ptr<HostedTool> t = tool; t && !t->selecting) {
        cur_w = apply_constraints(wp);
        // The local pointer t keeps the tool alive through this call even if the call clears the
        // member.
        t->on_move(cur_w);
    } else {
        snap_hit.reset();
        cur_w = wp;
        hover_grip = !tool && !sel.empty() ? grip_at(sp) : std::nullopt;
        // The search for an entity is skipped while a window is open or a grip lies under the
        // cursor, so a grip and an entity are not highlighted together.
        hover = win_start || hover_grip ? nullptr : hit(wp);
    }
    emit_cursor();
    update();
}

void Canvas::release(QMouseEvent* ev) {
    if (ev->button() == Qt::MiddleButton) {
        pan_start.reset();
        return;
    }
    if (ev->button() != Qt::LeftButton) return;
    if (grip_drag) {
        const GripDrag g = *grip_drag;
        // The drag ends before the edit is tried, so a failing edit cannot leave it running.
        grip_drag.reset();
        snap_hit.reset();
        if (g.moved && geom::dist(cur_w, g.base) > GRIP_EDIT_MIN) {
            try {
                // The target is cur_w as the last move left it, constraints included; the release
                // position is not read. A throw here skips the document update below.
                const geom::EntityPtr fresh = annotate::apply_grip(*g.ent, g.key, cur_w, g.base);
                doc.update_entities({{g.ent->id, fresh}});
                emit selectionChanged();
            } catch (const std::exception& e) {
                emit message(QStringLiteral("Grip edit failed: ") + QString::fromUtf8(e.what()));
            }
        }
        update();
        return;
    }
    if (drag) {
        const Drag d = *drag;
        drag.reset();
        // An inactive drag was a plain click, so nothing moves. Otherwise base (10, 5) and cursor
        // (12, 8) translate the selection by (2, 3).
        if (d.active && host_ != nullptr)
            host_->transform_selection(geom::Affine::translate(cur_w.x - d.base.x, cur_w.y - d.base.y),
                                       QStringLiteral("Move"));
        snap_hit.reset();
        update();
        return;
    }
    if (win_start) {
        const WinStart w = *win_start;
        win_start.reset();
        const QPointF r = ev->position();
        if (manhattan(w.s, r) < CLICK_THRESHOLD_PX) {
            if (!w.shift && !tool) clear_selection();
            update();
            return;
        }
        // Only the horizontal direction decides: pressed at x 200 and released at x 150 is a
        // crossing, while an equal x is not.
        const bool crossing = r.x() < w.s.x();
        const std::vector<std::string> ids = window_select(w.w, s2w(r), crossing);
        std::vector<std::string> chosen;
        if (tool) {
            chosen = sel;
            chosen.insert(chosen.end(), ids.begin(), ids.end());
        } else if (w.shift) {
            // Shift toggles what the window caught: with a and b selected and b and c caught, a
            // and c remain. Kept ids come first in their old order, then the new ones; the sets
            // serve only for lookup.
            const std::unordered_set<std::string> boxed(ids.begin(), ids.end());
            const std::unordered_set<std::string> before(sel.begin(), sel.end());
            for (const std::string& id : sel)
                if (!boxed.count(id)) chosen.push_back(id);
            for (const std::string& id : ids)
                if (!before.count(id)) chosen.push_back(id);
        } else {
            chosen = ids;
        }
        set_selection(chosen);
        prompt();
        update();
    }
}

void Canvas::double_click(QMouseEvent* ev) {
    if (ev->button() == Qt::MiddleButton) {
        zoom_extents();
        return;
    }
    if (ev->button() == Qt::LeftButton && !tool) {
        // A second quick click arrives here instead of in press(), so it starts no drag or window.
        const EntityPtr h = hit(s2w(ev->position()));
        if (h && h->is<geom::Text>() && host_ != nullptr) host_->edit_text(h);
    }
}

}  // namespace zorncad::canvas

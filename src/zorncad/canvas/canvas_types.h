#pragma once
// Small value types of the canvas: its colours, the interaction records and
// the object-snap switches.
#include <QColor>
#include <QPointF>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::canvas {

using geom::EntityPtr;
using geom::Pt;

// Colours shared by the canvas painting and the tool previews.
inline const QColor BG{0x16, 0x19, 0x1f};
inline const QColor SHEET{0x1d, 0x21, 0x29};
inline const QColor SHEET_EDGE{0x3b, 0x43, 0x52};
inline const QColor GRID_MINOR{255, 255, 255, 14};
inline const QColor GRID_MAJOR{255, 255, 255, 30};
inline const QColor HOVER{0xff, 0xff, 0xff};
inline const QColor SNAP{0x3d, 0xff, 0x8a};
inline const QColor PREVIEW{0xff, 0x7a, 0x1a};
// Drill marks and drill-size labels.
inline const QColor DRILL_COLOR{0xe8, 0xc5, 0x47};

// The snap the cursor point took: an object-snap kind or "grid".
struct SnapHit {
    Pt pt;
    std::string kind;
    friend bool operator==(const SnapHit&, const SnapHit&) = default;
};

// The polar tracking ray the cursor is locked to (angle in degrees).
struct PolarHit {
    Pt base;
    double angle = 0.0;
};

// A middle-button pan: press point and the view origin at the press.
struct PanStart {
    QPointF s0;
    double ox = 0.0;
    double oy = 0.0;
};

// A window selection in progress.
struct WinStart {
    QPointF s;  // press, screen pixels
    Pt w;       // press, world
    bool shift = false;
};

// The selection being moved with the mouse.
struct Drag {
    QPointF start_s;
    Pt base;              // snapped world point of the press
    bool active = false;  // true once the pointer passed the move threshold
};

// A grip edit in progress.
struct GripDrag {
    Pt base;  // the grip's point at the press
    EntityPtr ent;
    std::string key;
    bool moved = false;
};

// A grip offered by the canvas: (grip point, entity, grip key).
struct CanvasGrip {
    Pt pt;
    EntityPtr ent;
    std::string key;
};

// Which object-snap kinds are offered, in their fixed order.
class SnapSwitches {
public:
    SnapSwitches();
    // A kind that is not in the table counts as off.
    bool on(std::string_view kind) const;
    void set(std::string_view kind, bool on);
    const std::vector<std::pair<std::string, bool>>& items() const { return items_; }

private:
    std::vector<std::pair<std::string, bool>> items_;
};

}  // namespace zorncad::canvas

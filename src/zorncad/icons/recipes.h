#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

#include <cstddef>

class QPainter;

// The drawings behind icon(): one recipe per key, grouped by topic. A recipe paints in design
// grid units with the primitives and keeps no state. Each group paints the picture for `key`
// and returns true, or returns false when the key is none of its own.
namespace zorncad::icons {

namespace detail {

// Paints the picture for key `n` (or its lettered stand-in) on a painter that is already
// antialiased and scaled to the grid. Groups are tried in a fixed order; the first that knows
// the key draws it.
void draw_picture(QPainter& p, const QString& n);

}  // namespace detail

bool draw_drawing_tool_icon(QPainter& p, const QString& key);  // line ... offset
bool draw_editing_icon(QPainter& p, const QString& key);       // trim ... intersect
bool draw_command_icon(QPainter& p, const QString& key);       // bridge ... layers
bool draw_shape_icon(QPainter& p, const QString& key);         // wizard, cut sides ... flange
bool draw_layout_icon(QPainter& p, const QString& key);        // box ... punch
bool draw_shop_icon(QPainter& p, const QString& key);          // kerf ... drillconvert
bool draw_fabrication_icon(QPainter& p, const QString& key);   // drilllist ... catalog

// A recipe for one exact key.
struct Recipe {
    const char* key;
    void (*paint)(QPainter& p);
};

// Runs the first recipe whose key equals `key`; false when none does.
template <std::size_t N>
bool paint_matching(const Recipe (&recipes)[N], QPainter& p, const QString& key) {
    for (const Recipe& recipe : recipes) {
        if (key == QLatin1String(recipe.key)) {
            recipe.paint(p);
            return true;
        }
    }
    return false;
}

// Colours shared by several drawings.
inline const QColor BACKGROUND{"#16191f"};  // the toolbar's own dark: painted over a stroke, a gap
inline const QColor GREEN{"#3dff8a"};       // done, saved
inline const QColor DRILL_GOLD{"#e8c547"};  // drill marks

// Draws one cubic Bezier segment with the current pen (and brush: recipes have none set here).
void stroke_cubic(QPainter& p, QPointF start, QPointF c1, QPointF c2, QPointF end);

// The ten corners of a five-pointed star about (12, 12.5), outer radius 9, inner 4, the first
// point straight up, running clockwise on screen.
QList<QPointF> five_point_star();

}  // namespace zorncad::icons

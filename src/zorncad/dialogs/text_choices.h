#pragma once
// What the accepted text dialogs hand the text commands.
#include <QString>
#include <vector>

#include "base/json_value.h"
#include "geom/entities/entity_fwd.h"

class QSettings;

namespace zorncad::dialogs {

// The text dialog: the fourteen text parameters, lengths in inches, and
// whether "Remember font & settings as default" was ticked.
struct TextChoice {
    base::JsonValue params;
    bool remember = false;
};

// The settings the text-on-path dialog remembers for its next opening.
struct TextOnPathValues {
    QString text;
    QString family;
    QString style;
    double height = 1.0;    // cap height, inches
    double spacing = 0.05;  // letter spacing, a fraction of the cap height
    double offset = 0.15;   // gap from the guide to the baselines, inches
    QString align;          // "center", "start" or "end"

    // Writes the keys tp_text, tp_family, tp_style, tp_height, tp_spacing,
    // tp_offset and tp_align.
    void save(QSettings& settings) const;
};

// The text-on-path dialog: the outlines of its latest preview (empty when it
// made none) and the values to remember when they are inserted.
struct TextOnPathChoice {
    std::vector<geom::EntityPtr> entities;
    TextOnPathValues values;
};

}  // namespace zorncad::dialogs

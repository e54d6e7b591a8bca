#pragma once
// The defaults of new text that "Remember font & settings as default" keeps
// in the settings store: text_family, text_style, text_height (inches),
// text_spacing (fraction of the cap height), text_line_spacing (factor) and
// text_bridge_width (inches). The text itself, font file, word spacing,
// alignment, arc, weld and stencil are never remembered.
#include "geom/entities/entity.h"

class QSettings;

namespace zorncad::text::ui {

// The remembered values as text parameters: the family and style when not
// empty, the four numbers when they read as finite numbers; anything else is
// left out, so the built-in default stands for it.
geom::Record settings_text_defaults(const QSettings& settings);

// Stores the six remembered values from a text parameter mapping.
void remember_text_defaults(QSettings& settings, const geom::Record& params);

}  // namespace zorncad::text::ui

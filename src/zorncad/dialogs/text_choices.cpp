/*
 * Stores the text-on-path values in the settings, each field under its own key.
 */
#include "zorncad/dialogs/text_choices.h"

#include <QSettings>

namespace zorncad::dialogs {

void TextOnPathValues::save(QSettings& settings) const {
    settings.setValue(QStringLiteral("tp_text"), text);
    settings.setValue(QStringLiteral("tp_family"), family);
    settings.setValue(QStringLiteral("tp_style"), style);
    // Numbers are stored as doubles, without rounding to a text format first.
    settings.setValue(QStringLiteral("tp_height"), height);
    settings.setValue(QStringLiteral("tp_spacing"), spacing);
    settings.setValue(QStringLiteral("tp_offset"), offset);
    settings.setValue(QStringLiteral("tp_align"), align);
}

}  // namespace zorncad::dialogs

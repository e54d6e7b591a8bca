#include "zorncad/dialogs/output_choices.h"

#include <QSettings>

#include "zorncad/platform/settings.h"

namespace zorncad::dialogs {

using platform::bool_text;

void ExportChoices::save(QSettings& settings) const {
    settings.setValue(QStringLiteral("exp_units"), units);
    settings.setValue(QStringLiteral("exp_ver"), ver);
    settings.setValue(QStringLiteral("exp_fit"), bool_text(fit));
    settings.setValue(QStringLiteral("exp_explode"), bool_text(explode));
    settings.setValue(QStringLiteral("exp_sides"), bool_text(sides));
}

void PrintChoices::save(QSettings& settings) const {
    settings.setValue(QStringLiteral("pr_kind"), kind);
    settings.setValue(QStringLiteral("pr_page"), page);
    settings.setValue(QStringLiteral("pr_land"), bool_text(land));
    settings.setValue(QStringLiteral("pr_col"), bool_text(colors));
    settings.setValue(QStringLiteral("pr_dims"), bool_text(dims));
    settings.setValue(QStringLiteral("pr_dpi"), dpi);
}

}  // namespace zorncad::dialogs

#include "zorncad/text/ui/style_box.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "zorncad/text/fonts.h"

namespace zorncad::text::ui {

void fill_style_box(QComboBox& box, const QString& family, const QString& want, bool or_regular) {
    const QSignalBlocker quiet(box);
    box.clear();
    const QStringList offered = text::styles(family);
    box.addItems(offered);
    if (offered.contains(want)) box.setCurrentText(want);
    else if (or_regular && offered.contains(QStringLiteral("Regular"))) box.setCurrentText(QStringLiteral("Regular"));
}

}  // namespace zorncad::text::ui

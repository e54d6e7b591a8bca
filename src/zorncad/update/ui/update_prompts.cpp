#include "zorncad/update/ui/update_prompts.h"

#include <QMessageBox>
#include <QPushButton>

#include "zorncad/icons/icons.h"

namespace zorncad::update::ui {

OfferAnswer WidgetUpdatePrompts::offer(const QString& text, const QString& informative) {
    QMessageBox box(parent_);
    box.setWindowTitle(QStringLiteral("Update available"));
    box.setIconPixmap(icons::app_icon().pixmap(64, 64));
    box.setTextFormat(Qt::PlainText);  // release notes come from outside
    box.setText(text);
    box.setInformativeText(informative);
    QPushButton* install = box.addButton(QStringLiteral("Download && install"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Remind me later"), QMessageBox::RejectRole);
    QPushButton* skip = box.addButton(QStringLiteral("Skip this version"), QMessageBox::DestructiveRole);
    box.exec();
    if (box.clickedButton() == install) return OfferAnswer::Install;
    if (box.clickedButton() == skip) return OfferAnswer::Skip;
    return OfferAnswer::Later;
}

void WidgetUpdatePrompts::up_to_date(const QString& text) {
    QMessageBox::information(parent_, QStringLiteral("Check for Updates"), text);
}

}  // namespace zorncad::update::ui

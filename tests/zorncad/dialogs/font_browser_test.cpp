// The font browser the font-using dialogs open.
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include "zorncad/dialogs/font_browser_dialog.h"
#include "zorncad/text/fonts.h"

namespace zorncad::dialogs {
namespace {

TEST(FontBrowser, FiltersByAnyPartOfTheName) {
    const QString current = text::resolve_family(QStringLiteral("DejaVu Sans"));
    FontBrowserDialog browser(QString(), current);
    ASSERT_GT(browser.list->count(), 1);
    EXPECT_EQ(browser.list->currentItem()->data(Qt::UserRole).toString(), current);
    EXPECT_TRUE(browser.list->item(0)->text().startsWith(QStringLiteral("Halvane     \u2014 ")));
    EXPECT_EQ(browser.list->item(0)->font().pointSize(), 18);

    browser.search->setText(QStringLiteral("  SANS MONO "));
    ASSERT_GT(browser.list->count(), 0);
    for (int row = 0; row < browser.list->count(); ++row)
        EXPECT_TRUE(browser.list->item(row)
                        ->data(Qt::UserRole)
                        .toString()
                        .contains(QStringLiteral("Sans Mono"), Qt::CaseInsensitive));
    EXPECT_EQ(browser.list->currentItem(), nullptr);  // the current family is filtered out
    browser.accept();
    EXPECT_FALSE(browser.chosen.has_value());

    browser.search->setText(QStringLiteral("dejavu"));
    browser.sample->setText(QStringLiteral("  "));
    EXPECT_TRUE(browser.list->item(0)->text().startsWith(QStringLiteral("       \u2014 ")));
    browser.accept();
    EXPECT_EQ(browser.chosen, current);
}

}  // namespace
}  // namespace zorncad::dialogs

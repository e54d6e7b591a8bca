// The theme: every accent place follows ACCENT, and the named widgets are styled.
#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <gtest/gtest.h>

#include "zorncad/window/theme.h"

namespace zorncad::window {
namespace {

// Checks the style sheet as text, then applies the theme to the running application and reads it
// back. The counts are exact, so adding a rule or another use of the accent colour means updating
// them.
TEST(Theme, StyleSheetCarriesTheAccentAndTheNamedWidgets) {
    const QString& qss = QSS();
    EXPECT_EQ(qss.count(QLatin1Char('{')), 44);
    EXPECT_EQ(qss.count(ACCENT), 13);
    for (const char* rule : {"QToolButton#sendBtn {", "QToolButton#statusToggle:checked {", "QFrame#cmdArea {",
                             "QPlainTextEdit#history {", "QLabel#prompt {", "QLineEdit#cmd:focus {",
                             "QMenu::item:disabled {"})
        EXPECT_TRUE(qss.contains(QString::fromLatin1(rule))) << rule;
    // The id selector is the more specific of the two, so it wins for shared properties although
    // the general rule comes later.
    EXPECT_LT(qss.indexOf("QLineEdit#cmd {"), qss.indexOf("QLineEdit, QPlainTextEdit,"));
}

TEST(Theme, AppliesStylePaletteAndSheet) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The cast gives null if the tests run under a plain QCoreApplication, which has no palette or
    // style sheet.
    ASSERT_NE(app, nullptr);
    apply_theme(*app);
    EXPECT_EQ(app->palette().color(QPalette::Highlight), QColor(ACCENT));
    EXPECT_EQ(app->palette().color(QPalette::Disabled, QPalette::Text), QColor("#d7dce5"));
    EXPECT_EQ(app->styleSheet(), QSS());
    // The application object is shared by the whole test process, so the sheet is removed again
    // for the tests that follow.
    app->setStyleSheet(QString());
}

}  // namespace
}  // namespace zorncad::window

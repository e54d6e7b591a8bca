// The theme as it shows: the named widgets of the main window wear their own
// rules over the general ones, and the palette carries the accent.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <QColor>
#include <ostream>

#include "theme_on.h"

inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name(QColor::HexArgb).toStdString(); }

namespace zorncad::startup::testing {
namespace {

TEST(Theme, NamedWidgetsWearTheirOwnRules) {
    const ThemeOn theme;
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    const auto add = [&](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        layout->addWidget(w);
        return w;
    };
    auto* send = static_cast<QToolButton*>(add(new QToolButton, "sendBtn"));
    send->setText(QStringLiteral("Send to Torvane"));
    QWidget* cmd = add(new QLineEdit, "cmd");
    QWidget* plain_field = add(new QLineEdit, "");
    QWidget* history = add(new QPlainTextEdit, "history");
    auto* on = static_cast<QToolButton*>(add(new QToolButton, "statusToggle"));
    auto* off = static_cast<QToolButton*>(add(new QToolButton, "statusToggle"));
    for (QToolButton* b : {on, off}) {
        b->setText(QStringLiteral("OSNAP"));
        b->setCheckable(true);
    }
    on->setChecked(true);
    root.resize(400, 400);
    root.show();
    const QImage shot = root.grab().toImage();
    // A point inside the widget's padding, away from its text and rounded corners.
    const auto colour = [&](const QWidget* w) { return shot.pixelColor(w->mapTo(&root, QPoint(8, w->height() / 2))); };

    EXPECT_EQ(colour(send), QColor(ACCENT));
    EXPECT_EQ(colour(cmd), QColor(QStringLiteral("#0d1014")));
    EXPECT_EQ(colour(plain_field), QColor(QStringLiteral("#12151a")));
    EXPECT_EQ(colour(history), QColor(QStringLiteral("#101317")));
    EXPECT_EQ(colour(on), QColor(QStringLiteral("#2a2119")));
    EXPECT_NE(colour(off), QColor(QStringLiteral("#2a2119")));
}

TEST(Theme, PaletteCarriesTheAccentAndKeepsDisabledTextReadable) {
    const ThemeOn theme;
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(ACCENT));
    EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, QPalette::Text), QColor("#d7dce5"));
}

}  // namespace
}  // namespace zorncad::startup::testing

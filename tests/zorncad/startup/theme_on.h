#pragma once
// The program's theme on the application for the length of a test.
#include <QApplication>
#include <QPalette>
#include <QStyle>

#include "zorncad/startup/theme.h"

namespace zorncad::startup::testing {

// The program's theme on the application while it lives; the plain look
// afterwards, for the tests that run after it in the same process.
class ThemeOn {
public:
    ThemeOn() : style_(QApplication::style()->name()), palette_(QApplication::palette()) {
        apply_theme(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    }
    ~ThemeOn() {
        qApp->setStyleSheet(QString());
        QApplication::setStyle(style_);
        QApplication::setPalette(palette_);
    }
    ThemeOn(const ThemeOn&) = delete;
    ThemeOn& operator=(const ThemeOn&) = delete;

private:
    QString style_;
    QPalette palette_;
};

}  // namespace zorncad::startup::testing

// The report box: a long list scrolls inside a box that fits the screen, so
// its OK button stays reachable; a short one shows every line.
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "zorncad/dialogs/report_box.h"

namespace zorncad::dialogs {
namespace {

QStringList lines(int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("YELLOW: Hole/slot in part 1 0.10\" x 0.55\" at (%1, 3.42) is narrower than min hole "
                              "0.135\" - may not cut cleanly.")
                   .arg(i);
    return out;
}

TEST(ReportBox, ALongListScrollsInsideTheScreenAndAShortOneShowsAll) {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // Thousands of lines are laid out a batch at a time once the box shows.
    for (const int n : {3, 150, 5000}) {
        ReportBox box(QStringLiteral("Export G-code"), QStringLiteral("G-code saved.\n/tmp/a.nc"), lines(n));
        box.show();
        EXPECT_LE(box.frameGeometry().height(), free.height()) << n;
        EXPECT_LE(box.width(), free.width()) << n;
        EXPECT_EQ(box.lines()->count(), n);
        EXPECT_EQ(box.text()->textFormat(), Qt::PlainText);
        EXPECT_EQ(box.lines()->verticalScrollBar()->maximum() > 0, n > 10) << n;
        QListWidget& list = *box.lines();
        while (!list.visualItemRect(list.item(n - 1)).isValid()) QCoreApplication::processEvents();
        list.scrollToBottom();
        EXPECT_TRUE(list.viewport()->rect().intersects(list.visualItemRect(list.item(n - 1)))) << n;
    }
}

}  // namespace
}  // namespace zorncad::dialogs

#pragma once
// A dialog whose preview is worked out on a worker, caught in the computation
// it starts on opening: OK waits for it and the info line says it is working.
// `shown` then counts the results the dialog shows.
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

namespace test_support {

struct FirstPreview {
    int shown = 0;

    template <class Dialog>
    FirstPreview(Dialog& dialog, const QPushButton& ok, const QString& working) {
        EXPECT_FALSE(ok.isEnabled()) << "OK waits for the first preview";
        EXPECT_EQ(dialog.info->text(), working);
        QObject::connect(&dialog, &Dialog::refreshed, [this] { ++shown; });
    }
    FirstPreview(const FirstPreview&) = delete;
    FirstPreview& operator=(const FirstPreview&) = delete;
};

}  // namespace test_support

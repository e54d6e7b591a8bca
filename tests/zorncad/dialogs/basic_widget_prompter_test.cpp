// The boxes and choosers of the dialogs, where they decide something themselves.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "zorncad/dialogs/basic_widget_prompter.h"

namespace zorncad::dialogs {
namespace {

// Keeps its information boxes instead of showing them.
struct RecordingAsks : BasicWidgetPrompter {
    RecordingAsks() : BasicWidgetPrompter(nullptr) {}
    void information(const QString& title, const QString& text) override { told.emplace_back(title, text); }
    std::vector<std::pair<QString, QString>> told;
};

TEST(BasicWidgetPrompter, AFileNoProgramCanOpenIsNamedWithWhereItIsSaved) {
    // The test platform hands files to no program, as a machine without a PDF viewer.
    const QTemporaryDir dir(QStringLiteral(MENDREL_TEST_TMP "/basic_widget_prompter-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("quote 17.pdf"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.close();
    RecordingAsks asks;
    asks.open_file_externally(path);
    ASSERT_EQ(asks.told.size(), 1u);
    EXPECT_TRUE(asks.told[0].second.startsWith(QStringLiteral("No program to open quote 17.pdf was found")));
    EXPECT_TRUE(asks.told[0].second.endsWith(QDir::toNativeSeparators(path))) << asks.told[0].second.toStdString();
}

}  // namespace
}  // namespace zorncad::dialogs

// The boxes and choosers of the dialogs, where they decide something themselves.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/wait_until.h"
#include "zorncad/dialogs/basic_widget_prompter.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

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

TEST(BasicWidgetPrompter, KeysTypedBeforeTheSaveDialogIsUpGoIntoItsNameField) {
    const QTemporaryDir dir(QStringLiteral(MENDREL_TEST_TMP "/type_ahead-XXXXXX"));
    QWidget window;
    auto* behind = new QLineEdit(&window);
    window.show();
    behind->setFocus();
    // Typed at once after the OK that leads to the dialog, before it opens;
    // an arrow key among them stays in order.
    const auto type = [&](int key, const QString& text) {
        for (const QEvent::Type kind : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(behind, new QKeyEvent(kind, key, Qt::NoModifier, text));
    };
    for (const QChar ch : QStringLiteral("brackex")) type(Qt::Key_A + (ch.unicode() - 'a'), QString(ch));
    type(Qt::Key_Backspace, QString());
    type(Qt::Key_T, QStringLiteral("t"));

    // Once the dialog shows the typed name, or the keys went behind it, it is answered.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name != nullptr && name->text() == QStringLiteral("bracket")) static_cast<QDialog*>(dialog)->accept();  // as its Save button does
        else if (!behind->text().isEmpty()) dialog->reject();
    });
    look.start(5);
    BasicWidgetPrompter asks(&window);
    const QString chosen =
        asks.save_file(QStringLiteral("Save"), dir.filePath(QStringLiteral("drawing.pdf")), QStringLiteral("PDF (*.pdf)"));
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("bracket")));
    EXPECT_EQ(behind->text(), QString());
}

}  // namespace
}  // namespace zorncad::dialogs

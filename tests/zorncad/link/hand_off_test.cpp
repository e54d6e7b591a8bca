// The hand-off from a later start to the running window, end to end.
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <malloc.h>

#include "geom/entities/entity_circle.h"
#include "zorncad/link/hand_off_server.h"
#include "zorncad/link/single_instance.h"
#include "zorncad/platform/identity.h"
#include "zorncad/platform/local_socket.h"
#include "zorncad/startup/main_sequence.h"
#include "support/wait_until.h"
#include "../window/window_fixture.h"

namespace zorncad::link::testing {

using test_support::Ask;
using window::testing::WindowTest;
namespace {

// Runs the event loop until `done` holds.
bool settle(const std::function<bool()>& done) { return test_support::wait_until(done); }

class HandOffTest : public WindowTest {
protected:
    // A copy of the DXF fixture under `name` in a folder of this test.
    QString drawing(const QString& name) {
        const QString dir = QStringLiteral(MENDREL_TEST_TMP "/handoff");
        QDir().mkpath(dir);
        const QString path = dir + "/" + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QStringLiteral(MENDREL_FIXTURES "/dxf/curves.dxf"), path)) << path.toStdString();
        return path;
    }
    bool history_ends_with(const QString& line) const { return history().last() == line; }
};

TEST_F(HandOffTest, RunningWindowOpensAHandedOverDrawing) {
    ASSERT_TRUE(w->hand_off->server()->isListening());
    const QString path = drawing("part one.dxf");
    ASSERT_TRUE(hand_off_to_running_copy(path));
    EXPECT_TRUE(settle([&] { return history_ends_with("Opened " + path); })) << history().last().toStdString();
    EXPECT_FALSE(w->doc.entities.empty());
}

TEST_F(HandOffTest, WhatCannotBeOpenedIsSaidInTheHistory) {
    EXPECT_FALSE(hand_off_to_running_copy(QStringLiteral("/tmp/a\nb.dxf")));
    const QString text = QStringLiteral(MENDREL_TEST_TMP "/handoff-notes.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(hand_off_to_running_copy(text));
    EXPECT_TRUE(settle([&] { return history_ends_with("Not a drawing file (.zorncad, .dxf or .svg): " + text); }))
        << history().last().toStdString();

    // A start naming a file that does not exist hands it over all the same.
    QDir::setCurrent(QStringLiteral(MENDREL_TEST_TMP));
    const std::optional<QString> target = startup::hand_off_target({"mendrel", "gone.dxf"});
    ASSERT_EQ(target, QStringLiteral(MENDREL_TEST_TMP "/gone.dxf"));
    ASSERT_TRUE(hand_off_to_running_copy(target));
    EXPECT_TRUE(settle([&] { return history_ends_with("File not found: " + *target); }))
        << history().last().toStdString();
    EXPECT_TRUE(w->doc.entities.empty());

    w->hide();
    ASSERT_TRUE(hand_off_to_running_copy(std::nullopt));
    EXPECT_TRUE(settle([&] { return w->isVisible(); })) << "a show line brings the window up";
}

// The save question runs a nested event loop; the sender may go away meanwhile
// and its connection be deleted. The drawing must survive, and so must the program.
TEST_F(HandOffTest, SenderLeavingWhileTheSaveQuestionIsOpenLosesNothing) {
    // Freed memory is filled, so a use of the deleted connection crashes here
    // instead of corrupting the heap unseen. Only the C library's allocator
    // does this on request: jemalloc ignores it, the sanitizer build sees the
    // use in any case.
    mallopt(M_PERTURB, 0xa5);
    const auto unperturb = qScopeGuard([] { mallopt(M_PERTURB, 0); });
    const QString path = drawing("while asking.dxf");
    const auto kept = std::make_shared<geom::Circle>(geom::Pt{1, 1}, 0.5);
    w->doc.add({kept});
    ASSERT_TRUE(w->doc.modified);

    QLocalSocket sender;
    sender.connectToServer(platform::socket_path(platform::LINK_CAD));
    ASSERT_TRUE(sender.waitForConnected(1000));
    bool connection_deleted = false;
    prompter.expect(Ask::Save);  // answered Cancel
    prompter.while_asking = [&] {
        const QList<QLocalSocket*> served = w->hand_off->server()->findChildren<QLocalSocket*>();
        ASSERT_EQ(served.size(), 1);
        const QPointer<QLocalSocket> connection = served[0];
        QEventLoop box_loop;  // what the modal box would run
        QObject::connect(connection, &QObject::destroyed, &box_loop, &QEventLoop::quit);
        QTimer::singleShot(test_support::HANG_GUARD, &box_loop, &QEventLoop::quit);
        sender.disconnectFromServer();
        box_loop.exec();
        connection_deleted = connection.isNull();
    };
    sender.write(*open_line(path));
    sender.flush();
    ASSERT_TRUE(settle([&] { return prompter.save_questions == 1; }));
    prompter.while_asking = nullptr;
    EXPECT_TRUE(connection_deleted);
    ASSERT_EQ(w->doc.entities.size(), 1u);
    EXPECT_EQ(w->doc.entities[0], kept);
    EXPECT_TRUE(w->doc.modified);

    // The window still takes hand-offs afterwards.
    prompter.save_answer = dialogs::SaveAnswer::Discard;
    prompter.expect(Ask::Save);
    ASSERT_TRUE(hand_off_to_running_copy(path));
    EXPECT_TRUE(settle([&] { return history_ends_with("Opened " + path); })) << history().last().toStdString();
}

TEST_F(HandOffTest, LinesArrivingDuringAQuestionWaitTheirTurn) {
    const QString first = drawing("first.dxf");
    const QString second = drawing("second.dxf");
    w->doc.add({std::make_shared<geom::Circle>(geom::Pt{1, 1}, 0.5)});
    prompter.save_answer = dialogs::SaveAnswer::Discard;
    prompter.expect(Ask::Save);  // the first line only: the second finds nothing left to save
    prompter.while_asking = [&] {
        prompter.while_asking = nullptr;
        // While the question is open, a second start sends its line and leaves.
        const QList<QLocalSocket*> before = w->hand_off->server()->findChildren<QLocalSocket*>();
        QEventLoop box_loop;
        QTimer::singleShot(test_support::HANG_GUARD, &box_loop, &QEventLoop::quit);
        QObject::connect(w->hand_off->server(), &QLocalServer::newConnection, &box_loop, [&] {
            for (QLocalSocket* s : w->hand_off->server()->findChildren<QLocalSocket*>())
                if (!before.contains(s)) QObject::connect(s, &QObject::destroyed, &box_loop, &QEventLoop::quit);
        });
        ASSERT_TRUE(hand_off_to_running_copy(second));
        box_loop.exec();
        EXPECT_FALSE(history().join('\n').contains("second.dxf")) << "handled inside the open question";
    };
    ASSERT_TRUE(hand_off_to_running_copy(first));
    ASSERT_TRUE(settle([&] { return history_ends_with("Opened " + second); })) << history().join('\n').toStdString();
    const qsizetype opened_first = history().indexOf("Opened " + first);
    EXPECT_TRUE(opened_first > 0 && opened_first < history().indexOf("Opened " + second));
}

}  // namespace
}  // namespace zorncad::link::testing

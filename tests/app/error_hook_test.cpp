// An exception that escapes a slot reaches the error hook through the
// application object, and the event loop carries on.
#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

#include "zorncad/window/application.h"

namespace zorncad::window {
namespace {

TEST(ErrorHook, EscapedExceptionIsLoggedAndTheLoopGoesOn) {
    const QString root = QStringLiteral(MENDREL_TEST_TMP "/hook");
    QDir(root).removeRecursively();
    qputenv("PROGRAMDATA", root.toUtf8());
    int argc = 1;
    char name[] = "test_app";
    char* argv[] = {name, nullptr};
    Application app(argc, argv);
    bool ran_after = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("Boom in a slot"); });
    QTimer::singleShot(10, [&] {
        ran_after = true;
        QCoreApplication::exit(7);
    });
    EXPECT_EQ(Application::exec(), 7);
    EXPECT_TRUE(ran_after);
    QFile log(root + "/Halvane/Torvane/mendrel_error.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("std::runtime_error: Boom in a slot\r\n"));
    qunsetenv("PROGRAMDATA");
}

}  // namespace
}  // namespace zorncad::window

// An exception that escapes a slot reaches the error hook through the
// application object: it is logged, its box opens once the handler has
// returned, and the event loop carries on.
#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "support/fake_prompter.h"
#include "support/wait_until.h"
#include "zorncad/startup/application.h"
#include "zorncad/startup/error_log.h"

namespace zorncad::startup {
namespace {

using test_support::Ask;
using test_support::FakePrompter;

TEST(ErrorHook, EscapedExceptionIsLoggedShownOnceAndTheLoopGoesOn) {
    const QString root = QStringLiteral(MENDREL_TEST_TMP "/hook");
    QDir(root).removeRecursively();
    qputenv("PROGRAMDATA", root.toUtf8());
    int argc = 1;
    char name[] = "test_app";
    char* argv[] = {name, nullptr};
    Application app(argc, argv);
    FakePrompter prompter;
    QObject window;
    set_failure_prompter(&window, &prompter);

    // Two failures before the box opens: both logged, one box.
    bool ran_after = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("Boom in a slot"); });
    QTimer::singleShot(0, [] { throw std::logic_error("Second boom"); });
    QTimer::singleShot(0, [&] { ran_after = true; });
    prompter.expect(Ask::Warning);
    prompter.while_asking = [] { QCoreApplication::exit(7); };
    QTimer::singleShot(test_support::HANG_GUARD, [] { QCoreApplication::exit(1); });  // the box never came
    EXPECT_EQ(Application::exec(), 7);
    EXPECT_TRUE(ran_after);

    const QString log_path = root + "/Halvane/Torvane/mendrel_error.log";
    QFile log(log_path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray entries = log.readAll();
    EXPECT_TRUE(entries.contains("std::runtime_error: Boom in a slot\r\n"));
    EXPECT_TRUE(entries.contains("std::logic_error: Second boom\r\n"));
    ASSERT_EQ(prompter.warnings.size(), 1u);
    EXPECT_EQ(prompter.warnings[0],
              (std::pair{QStringLiteral("Mendrel \u2014 action failed"),
                         "Boom in a slot\n\nThe program is still running.\n\nDetails: " + log_path}));
    set_failure_prompter(nullptr, nullptr);
    qunsetenv("PROGRAMDATA");
}

}  // namespace
}  // namespace zorncad::startup

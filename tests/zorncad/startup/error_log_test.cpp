// Error log entries and the texts of the two failure boxes.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "support/fake_prompter.h"
#include "zorncad/startup/error_log.h"

namespace zorncad::startup {
namespace {

TEST(ErrorLog, EntryFormat) {
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The entry opens with an empty line that sets it apart from the one before, and the report's
    // "\n" becomes "\r\n".
    EXPECT_EQ(error_log_entry(when, "base::ValueError: bad\n", false),
              QByteArray("\r\n===== 2026-03-04T05:06:07 =====\r\nbase::ValueError: bad\r\n"));
    // The flag adds STARTUP to the heading, and the given program path gets a line of its own
    // before the report.
    EXPECT_EQ(error_log_entry(when, "std::runtime_error: no window", true, "/opt/mendrel"),
              QByteArray("\r\n===== STARTUP 2026-03-04T05:06:07 =====\r\nExecutable: /opt/mendrel\r\n"
                         "std::runtime_error: no window\r\n"));
}

TEST(ErrorLog, ReportNamesTheKindAndMessage) {
    // The kind is written with its namespace, and the report ends in one newline, which the entry
    // format relies on to close its last line.
    EXPECT_EQ(failure_report(base::ValueError("Width must be above 0.")),
              QStringLiteral("base::ValueError: Width must be above 0.\n"));
}

TEST(ErrorLog, BoxTexts) {
    // An empty message still leaves the blank line before the fixed sentence, and without a log
    // path the Details part is left out.
    EXPECT_EQ(hook_box_text("", std::nullopt), QStringLiteral("\n\nThe program is still running."));
    EXPECT_EQ(hook_box_text("Boom", QStringLiteral("/l/mendrel_error.log")),
              QStringLiteral("Boom\n\nThe program is still running.\n\nDetails: /l/mendrel_error.log"));
    // 2500 characters go in and the box keeps the last 1500, so the 1000 "a" at the front are
    // dropped and all the "b" remain.
    const QString longer = QString(1000, 'a') + QString(1500, 'b');
    const QString text = fatal_box_text(longer, QStringLiteral("/l/x.log"));
    EXPECT_EQ(text, QStringLiteral("Halvane Mendrel could not start.\n\n") + QString(1500, 'b') +
                        QStringLiteral("\n\nReinstall Mendrel to repair it.\n\nLog: /l/x.log"));
}

TEST(ErrorLog, AppendsToTheFirstFolderThatTakesIt) {
    const QString root = QStringLiteral(MENDREL_TEST_TMP "/errorlog");
    // Clears what an earlier run left; the log is only ever appended to, and old entries would
    // break the exact comparison below.
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    qputenv("PROGRAMDATA", root.toUtf8());
    // Both calls run before the file is read, so the content shows that the second entry follows
    // the first and does not replace it.
    const std::optional<QString> first = append_error_log("\r\none\r\n");
    const std::optional<QString> second = append_error_log("\r\ntwo\r\n");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, root + "/Halvane/Torvane/mendrel_error.log");
    EXPECT_EQ(second, first);
    QFile log(*first);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("\r\none\r\n\r\ntwo\r\n"));
    // Neither the group nor other users may read the log.
    EXPECT_EQ(log.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // A file where the folder should be: the entry goes to the per-user temporary folder.
    qputenv("PROGRAMDATA", (root + "/Halvane/Torvane/mendrel_error.log").toUtf8());
    const std::optional<QString> fallback = append_error_log("\r\nthree\r\n");
    ASSERT_TRUE(fallback);
    // The last folder of the list is the fallback. Only the path is compared, as that folder is
    // not cleared here and its log may hold entries from earlier runs.
    EXPECT_EQ(*fallback, error_log_folders().last() + "/mendrel_error.log");
    qunsetenv("PROGRAMDATA");
}

TEST(ErrorLog, HookLogsAndTheProgramGoesOn) {
    const QString root = QStringLiteral(MENDREL_TEST_TMP "/hook");
    // The folder is removed and not made again, so the hook has to create the whole chain of
    // folders for its log.
    QDir(root).removeRecursively();
    qputenv("PROGRAMDATA", root.toUtf8());
    // The first text is the message for the box, the second the report for the log; only the
    // second is looked for in the file.
    hook(QStringLiteral("Boom"), QStringLiteral("std::runtime_error: Boom\n"));
    QFile log(root + "/Halvane/Torvane/mendrel_error.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The time comes from the real clock, so only its shape is matched. The anchors at both ends
    // make sure the log holds this one entry.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\r\n===== \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d =====\r\n"
                                                  "std::runtime_error: Boom\r\n$"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    qunsetenv("PROGRAMDATA");
}

TEST(ErrorLog, FatalBoxAsksThroughTheRegisteredPrompter) {
    const QString root = QStringLiteral(MENDREL_TEST_TMP "/fatal");
    QDir(root).removeRecursively();
    qputenv("PROGRAMDATA", root.toUtf8());
    test_support::FakePrompter prompter;
    // The question must be announced before the failure is raised.
    prompter.expect(test_support::Ask::Critical);
    {
        QObject owner;
        // The prompter is registered together with an owner. The owner dies at the end of this
        // block, which takes the registration with it.
        set_failure_prompter(&owner, &prompter);
        // The call returns here, so the test can go on to inspect what was asked: the title first,
        // then the text.
        fatal(QStringLiteral("std::runtime_error: no window\n"));
    }
    ASSERT_EQ(prompter.criticals.size(), 1u);
    EXPECT_EQ(prompter.criticals[0].first, QStringLiteral("Halvane Mendrel"));
    EXPECT_TRUE(prompter.criticals[0].second.startsWith(QStringLiteral("Halvane Mendrel could not start.")));
    // With its owner gone the prompter is not asked again (offscreen: standard error only).
    fatal(QStringLiteral("std::runtime_error: again\n"));
    // Still one question: the second failure did not reach the prompter, although the prompter
    // itself is still alive.
    EXPECT_EQ(prompter.criticals.size(), 1u);
    qunsetenv("PROGRAMDATA");
}

}  // namespace
}  // namespace zorncad::startup

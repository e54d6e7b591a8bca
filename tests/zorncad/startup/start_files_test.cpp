// The files named on the command line at start-up.
#include <QDir>
#include <QFile>

#include "zorncad/startup/main_sequence.h"
#include "../window/window_fixture.h"

namespace zorncad::startup::testing {
namespace {

using window::testing::WindowTest;

TEST_F(WindowTest, StartUpFilesThatDoNotExistAreNamedInTheHistory) {
    const QString dir = QStringLiteral(MENDREL_TEST_TMP);
    // Relative names are resolved against the current folder, so it is set to make the expected
    // full paths predictable.
    QDir::setCurrent(dir);
    // The program name and the flag are not taken for files, and "./" disappears from the reported
    // path.
    open_start_files(*w, {"mendrel", "missing.zorncad", "--flag", "./gone too.dxf"});
    // The first two history lines are left out of the comparison.
    EXPECT_EQ(history().mid(2),
              QStringList({"File not found: " + dir + "/missing.zorncad", "File not found: " + dir + "/gone too.dxf"}));
    EXPECT_TRUE(w->doc.entities.empty());
}

TEST(StartUp, FileArgumentIsTheFirstExistingPath) {
    const QString dir = QStringLiteral(MENDREL_TEST_TMP);
    QDir::setCurrent(dir);
    QFile f(dir + "/arg.dxf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The first name does not exist and is passed over; "/" exists but comes too late.
    EXPECT_EQ(choose_file_argument({"mendrel", "missing.dxf", "arg.dxf", "/"}), dir + "/arg.dxf");
    // The list stops at the first file that exists, so later.dxf is not reported although it is
    // missing too.
    EXPECT_EQ(missing_file_arguments({"mendrel", "missing.dxf", "-x", "arg.dxf", "later.dxf"}),
              QStringList{dir + "/missing.dxf"});
    EXPECT_EQ(hand_off_target({"mendrel", "missing.dxf", "arg.dxf"}), dir + "/arg.dxf");
    EXPECT_FALSE(hand_off_target({"mendrel", "--selftest"}));
    EXPECT_FALSE(choose_file_argument({"mendrel", "missing.dxf", "--selftest"}));
    // The flag counts only right after the program name and with a report path behind it; further
    // arguments do no harm.
    EXPECT_TRUE(selftest_requested({"mendrel", "--selftest", "r.txt", "more"}));
    EXPECT_FALSE(selftest_requested({"mendrel", "--selftest"}));
    EXPECT_FALSE(selftest_requested({"mendrel", "x", "--selftest", "r.txt"}));
}

}  // namespace
}  // namespace zorncad::startup::testing

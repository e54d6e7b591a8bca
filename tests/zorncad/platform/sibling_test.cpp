// Finding and starting the sibling program without a shell: an installed
// executable, or an older install of its scripts.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "support/recording_program.h"
#include "zorncad/platform/sibling.h"

namespace zorncad::platform {
namespace {

using test_support::file_when_written;
using test_support::write_program;

// A fresh folder per test, and the places of the lookup pointed into it.
class SiblingTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = QStringLiteral(MENDREL_TEST_TMP "/sibling/") +
              QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        qputenv("PROGRAMDATA", (dir + "/programdata").toUtf8());
    }
    void TearDown() override {
        for (const char* var : {"ZORN_MENDREL_EXE", "PROGRAMDATA", "XDG_DATA_DIRS"}) qunsetenv(var);
        if (!old_path.isEmpty()) qputenv("PATH", old_path);
    }
    // The script install below `data`: run.py and, unless `marker` is nothing,
    // torvex/app.py holding it.
    QString script_install(const QString& data, const std::optional<QByteArray>& marker) {
        const QString app = data + "/Halvane/Torvane/app";
        QDir().mkpath(app + "/torvex");
        QFile run(app + "/run.py");
        EXPECT_TRUE(run.open(QIODevice::WriteOnly));
        run.write("import torvex.app\n");
        if (marker) {
            QFile app_py(app + "/torvex/app.py");
            EXPECT_TRUE(app_py.open(QIODevice::WriteOnly));
            app_py.write(*marker);
        }
        return app + "/run.py";
    }
    // Puts `folder` first on the search path until the test ends.
    void search_first(const QString& folder) {
        old_path = qgetenv("PATH");
        qputenv("PATH", folder.toUtf8() + ":" + old_path);
    }
    QString dir;
    QByteArray old_path;
};

TEST_F(SiblingTest, FolderNamedByTheVariableComesFirst) {
    qputenv("ZORN_MENDREL_EXE", dir.toUtf8());
    EXPECT_EQ(sibling_candidates().value(0), dir + "/Torvane");
    script_install(dir + "/programdata", "mendrel_link");
    // A plain file is not a program; an executable one is, and it comes before a script install.
    ASSERT_TRUE(write_program(dir + "/torvane"));
    QFile::setPermissions(dir + "/torvane", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(default_torvane(), dir + "/programdata/Halvane/Torvane/app/run.py");
    ASSERT_TRUE(write_program(dir + "/torvane"));
    EXPECT_EQ(default_torvane(), dir + "/torvane");
    EXPECT_EQ(torvane_link_installed(), std::optional<bool>(true));

    // The argument arrives as one item, shell characters and all, in the program's folder.
    const QString odd = QStringLiteral("/x/a b;$(touch pwned).dxf");
    launch(dir + "/torvane", {odd});
    EXPECT_EQ(file_when_written(dir + "/got"), dir + "\n" + odd);
    EXPECT_FALSE(QFileInfo::exists(dir + "/pwned"));
    EXPECT_THROW(launch(dir + "/missing", {}), std::runtime_error);
}

// Whether a script install can receive rests on its torvex/app.py alone.
TEST_F(SiblingTest, ScriptInstallCanReceiveOnlyWithTheMarker) {
    EXPECT_EQ(default_torvane(), QString());
    EXPECT_EQ(torvane_link_installed(), std::nullopt) << "nothing installed";
    const struct {
        const char* name;
        std::optional<QByteArray> app_py;
        std::optional<bool> want;
    } cases[] = {
        {"no torvex/app.py", std::nullopt, std::nullopt},
        {"without the marker", QByteArray("def main():\n    pass\n"), false},
        {"with the marker", QByteArray("# mendrel_link: listens on the socket\n"), true},
        {"marker broken by a byte that is not UTF-8", QByteArray("mendrel_\xff" "link\n"), true},
        {"marker in other case", QByteArray("MENDREL_LINK\n"), false},
    };
    for (const auto& c : cases) {
        QDir(dir + "/programdata").removeRecursively();
        const QString run = script_install(dir + "/programdata", c.app_py);
        EXPECT_EQ(default_torvane(), run) << c.name;
        EXPECT_EQ(torvane_link_installed(), c.want) << c.name;
    }
    // An app.py that cannot be read (a folder of that name).
    QFile::remove(dir + "/programdata/Halvane/Torvane/app/torvex/app.py");
    QDir().mkpath(dir + "/programdata/Halvane/Torvane/app/torvex/app.py");
    EXPECT_EQ(torvane_link_installed(), std::nullopt);
}

// Without PROGRAMDATA the standard data folders are searched, the user's first.
TEST_F(SiblingTest, ScriptInstallIsFoundInTheStandardDataFolders) {
    qunsetenv("PROGRAMDATA");
    qputenv("XDG_DATA_DIRS", (dir + "/local-share:" + dir + "/share").toUtf8());
    const QString shared = script_install(dir + "/share", "mendrel_link");
    EXPECT_EQ(default_torvane(), shared);
    const QString local = script_install(dir + "/local-share", "mendrel_link");
    EXPECT_EQ(default_torvane(), local);
}

// A script runs through an interpreter, the script and the arguments each
// one argument: the python3 of the install's venv when there is one, else
// the one on the search path.
TEST_F(SiblingTest, ScriptIsStartedThroughPython) {
    const QString run = script_install(dir + "/programdata", "mendrel_link");
    const QString app = QFileInfo(run).absolutePath();
    const QString dxf = QStringLiteral("/x/a b;$(touch pwned).dxf");

    ASSERT_TRUE(write_program(dir + "/bin/python3"));
    search_first(dir + "/bin");
    launch(run, {dxf});
    EXPECT_EQ(file_when_written(dir + "/bin/got"), app + "\n" + run + "\n" + dxf);

    const QString venv = dir + "/programdata/Halvane/Torvane/venv/bin";
    ASSERT_TRUE(write_program(venv + "/python3"));
    launch(run, {dxf});
    EXPECT_EQ(file_when_written(venv + "/got"), app + "\n" + run + "\n" + dxf);
    EXPECT_FALSE(QFileInfo::exists(app + "/pwned"));

    EXPECT_THROW(launch(app + "/gone.py", {dxf}), std::runtime_error);
}

TEST_F(SiblingTest, AnInterpreterThatCannotStartIsAnError) {
    const QString run = script_install(dir + "/programdata", "mendrel_link");
    old_path = qgetenv("PATH");
    qputenv("PATH", (dir + "/empty").toUtf8());
    try {
        launch(run, {});
        ADD_FAILURE() << "started without any python3";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("python3 could not be started: ")))
            << e.what();
    }
}

}  // namespace
}  // namespace zorncad::platform

// Finding and starting the sibling program without a shell.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "support/recording_program.h"
#include "zorncad/platform/sibling.h"

namespace zorncad::platform {
namespace {

TEST(Sibling, FolderNamedByTheVariableComesFirst) {
    const QString dir = QStringLiteral(MENDREL_TEST_TMP "/sibling");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    qputenv("ZORN_MENDREL_EXE", dir.toUtf8());
    EXPECT_EQ(sibling_candidates().value(0), dir + "/Torvane");
    // A plain file is not a program; an executable one is.
    QFile exe(dir + "/torvane");
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write(test_support::RECORD_ARGUMENT_SCRIPT);
    exe.close();
    EXPECT_NE(default_torvane(), dir + "/torvane");
    exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner);
    EXPECT_EQ(default_torvane(), dir + "/torvane");
    EXPECT_EQ(torvane_link_installed(), std::optional<bool>(true));

    // The argument arrives as one item, shell characters and all.
    const QString odd = QStringLiteral("/x/a b;$(touch pwned).dxf");
    launch(dir + "/torvane", {odd});
    EXPECT_EQ(test_support::file_when_written(dir + "/got"), odd);
    EXPECT_FALSE(QFileInfo::exists(dir + "/pwned"));
    EXPECT_THROW(launch(dir + "/missing", {}), std::runtime_error);
    qunsetenv("ZORN_MENDREL_EXE");
}

}  // namespace
}  // namespace zorncad::platform

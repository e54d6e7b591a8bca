// Finding and starting the sibling program without a shell.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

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
    exe.write("#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/got\"\n");
    exe.close();
    EXPECT_NE(default_torvane(), dir + "/torvane");
    exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner);
    EXPECT_EQ(default_torvane(), dir + "/torvane");
    EXPECT_EQ(torvane_link_installed(), std::optional<bool>(true));

    // The argument arrives as one item, shell characters and all.
    const QString odd = QStringLiteral("/x/a b;$(touch pwned).dxf");
    launch(dir + "/torvane", {odd});
    QString got;
    for (int i = 0; i < 100 && got.isEmpty(); ++i) {
        QThread::msleep(20);
        QFile f(dir + "/got");
        if (f.open(QIODevice::ReadOnly)) got = QString::fromUtf8(f.readAll()).trimmed();
    }
    EXPECT_EQ(got, odd);
    EXPECT_FALSE(QFileInfo::exists(dir + "/pwned"));
    EXPECT_THROW(launch(dir + "/missing", {}), std::runtime_error);
    qunsetenv("ZORN_MENDREL_EXE");
}

}  // namespace
}  // namespace zorncad::platform

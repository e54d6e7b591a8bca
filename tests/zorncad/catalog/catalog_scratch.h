/*
 * Gives catalog tests a folder named after the running test and a way to put raw bytes into it.
 */
#pragma once
// A fresh, empty folder per test in the test program's scratch folder.
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace zorncad::catalog::testing {

inline QString fresh_folder() {
    // Needs a running test, whose name makes the path; calling again in that test empties the same
    // folder.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QString::fromUtf8(info->test_suite_name()) + QLatin1Char('_') + QString::fromUtf8(info->name());
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QDir dir(QStringLiteral(MENDREL_TEST_TMP "/") + name);
    // Clears what an earlier run left behind.
    dir.removeRecursively();
    QDir().mkpath(dir.path());
    return dir.path();
}

inline void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

}  // namespace zorncad::catalog::testing

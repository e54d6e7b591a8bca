// The one main() of every test program.
//
// Each test process gets private config, data, runtime and home folders, so
// tests that write settings, autosave files or per-user sockets never see
// another process's (ctest runs the cases of one program side by side), and
// never touch the real user's. Then one application object serves the whole
// program: widgets, fonts and painting all need it. Test programs that make
// their own application object (to test it) are built with
// MENDREL_TEST_OWN_APP and get the folders only.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

void use_private_folders(const QTemporaryDir& root) {
    const QString base = root.path();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "HOME"}) {
        const QString dir = base + "/" + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ::setenv(name, QFile::encodeName(dir).constData(), 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir root;
    if (!root.isValid()) {
        fprintf(stderr, "cannot make a private folder for the tests: %s\n", qPrintable(root.errorString()));
        return 2;
    }
    use_private_folders(root);
#ifdef MENDREL_TEST_OWN_APP
    return RUN_ALL_TESTS();
#else
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
#endif
}

// Widgets need the application object: one for the whole test program. The
// program's settings, runtime and home folders are private to this test
// program, so no test reads or clears the user's own settings.
#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GuiEnvironment : public testing::Environment {
public:
    void SetUp() override {
        const QString root = QStringLiteral(MENDREL_TEST_TMP);
        for (const char* sub : {"config", "runtime", "home"}) QDir().mkpath(root + "/" + sub);
        QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/runtime"));
        qputenv("HOME", QFile::encodeName(root + "/home"));
        static int argc = 1;
        static char name[] = "test_window";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] testing::Environment* const gui_environment =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace

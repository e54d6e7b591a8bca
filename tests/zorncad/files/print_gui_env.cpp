// Painting fonts onto images and PDF pages needs a QGuiApplication; the tests
// run on the offscreen platform. Made only when no other test file made one.
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class PrintGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (QGuiApplication::instance() == nullptr) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            app_ = new QGuiApplication(argc_, argv_);
        }
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[16] = "test_files";
    char* argv_[2] = {name_, nullptr};
    QGuiApplication* app_ = nullptr;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new PrintGuiEnvironment);

}  // namespace

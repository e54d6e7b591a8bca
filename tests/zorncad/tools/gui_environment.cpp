// Tools run on a canvas widget, which needs the application object: one for
// the whole test program.
#include <QApplication>
#include <QFontDatabase>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GuiEnvironment : public testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_tools";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        // Label texts must really be drawn for the label comparisons to see them.
        QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] testing::Environment* const gui_environment =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace

// The library window loads the design made current beside the GUI thread:
// the window answers while a design is downloaded and read, only the newest
// choice reaches the preview, and choosing another design or closing the
// window stops a load under way.
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "fake_library.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/online/gzip_bytes.h"

namespace zorncad::online::ui {
namespace {

using testing::HttpAnswer;
using testing::LibraryTest;
using testing::wait_for;

QPushButton* insert_button(LibraryDialog& dialog) {
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// The library answers the file of `held` only once the flag it gives is set.
// The server shares the flag: it may look at it after the test has ended.
std::shared_ptr<bool> hold_file(testing::FakeLibrary& lib, qint64 held) {
    auto release = std::make_shared<bool>(false);
    const auto answer = lib.server.handler;
    const QByteArray path = "/api/v1/designs/" + QByteArray::number(held) + "/file";
    lib.server.handler = [answer, path, release](const testing::HttpCall& call) {
        HttpAnswer a = answer(call);
        if (call.path == path) a.hold = [release] { return *release; };
        return a;
    };
    return release;
}

// Millions of empty records take a second or more to read, in a gzip of a
// few dozen KiB: the shape of a crafted design.
TEST_F(LibraryTest, TheWindowAnswersWhileACraftedDesignIsReadAndThenShowsItsError) {
    constexpr int EMPTY_RECORDS = 8'000'000;
    lib.add(1, QStringLiteral("Plate"), QStringLiteral("Signs"));
    lib.add(2, QStringLiteral("Crafted"), QStringLiteral("Signs"));
    lib.files[2] = gzip_compress("{\"entities\": [" + QByteArray("{},").repeated(EMPTY_RECORDS - 1) + "{}]}");
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    const QString plate_details = dialog.details->text();

    dialog.list->setCurrentRow(1);
    // A queued event, posted right after the choice, runs before the read is over.
    bool answered = false;
    bool loading_then = false;
    QTimer::singleShot(0, &dialog, [&] {
        answered = true;
        loading_then = dialog.loading() && !dialog.prev->info.startsWith(QStringLiteral("Can't load"));
    });
    ASSERT_TRUE(wait_for([&] { return answered; }));
    EXPECT_TRUE(loading_then);
    EXPECT_FALSE(insert_button(dialog)->isEnabled());

    ASSERT_TRUE(testing::settled(dialog));
    EXPECT_EQ(dialog.prev->info,
              QStringLiteral("Can't load: None of the design's %1 objects could be read.").arg(EMPTY_RECORDS));
    EXPECT_TRUE(dialog.ents.empty());
    EXPECT_TRUE(dialog.prev->ents.empty());
    EXPECT_EQ(dialog.details->text(), plate_details);
    EXPECT_TRUE(insert_button(dialog)->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(cached(QStringLiteral("2_1002.zorncad.gz"))));
}

TEST_F(LibraryTest, ChoosingAnotherDesignWhileOneLoadsShowsOnlyTheSecond) {
    lib.add(1, QStringLiteral("Slow"), QStringLiteral("Signs"), 4, 4, {{"w", 4}, {"h", 4}});
    lib.add(2, QStringLiteral("Quick"), QStringLiteral("Signs"), 3, 2, {{"w", 3}, {"h", 2}});
    const std::shared_ptr<bool> release = hold_file(lib, 1);
    LibraryDialog dialog(host());
    ASSERT_TRUE(wait_for([&] { return lib.count("/api/v1/designs/1/file") == 1; }));
    EXPECT_TRUE(dialog.loading());
    EXPECT_TRUE(dialog.ents.empty());

    dialog.list->setCurrentRow(1);
    ASSERT_TRUE(testing::settled(dialog));
    *release = true;  // the first design's answer comes after all
    ASSERT_TRUE(wait_for([&] { return running_background() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.prev->info, QStringLiteral("3.0000 x 2.0000 in"));
    ASSERT_EQ(dialog.ents.size(), 1u);
    EXPECT_EQ(dialog.ents[0]->bbox().x1, 3.0);
    EXPECT_TRUE(dialog.details->text().startsWith(QStringLiteral("<b>Quick</b>")));
    // A stopped load keeps nothing.
    EXPECT_FALSE(QFileInfo::exists(cached(QStringLiteral("1_1001.zorncad.gz"))));
    EXPECT_TRUE(QFileInfo::exists(cached(QStringLiteral("2_1002.zorncad.gz"))));
}

// Typing in the search box fills the list anew; a design that stays first
// goes on loading instead of being fetched again at every key.
TEST_F(LibraryTest, ANewFillingKeepsTheLoadOfTheDesignThatStaysCurrent) {
    lib.add(1, QStringLiteral("Slow"), QStringLiteral("Signs"));
    lib.add(2, QStringLiteral("Quick"), QStringLiteral("Signs"));
    const std::shared_ptr<bool> release = hold_file(lib, 1);
    LibraryDialog dialog(host());
    ASSERT_TRUE(wait_for([&] { return lib.count("/api/v1/designs/1/file") == 1; }));
    dialog.search->setText(QStringLiteral("s"));
    dialog.search->setText(QStringLiteral("sl"));
    ASSERT_EQ(dialog.list->count(), 1);
    *release = true;
    ASSERT_TRUE(testing::settled(dialog));
    EXPECT_EQ(dialog.ents.size(), 1u);
    EXPECT_TRUE(dialog.details->text().startsWith(QStringLiteral("<b>Slow</b>")));
    EXPECT_EQ(lib.count("/api/v1/designs/1/file"), 1);
}

// A design too large to paint at once reaches the preview as a picture drawn
// on the load's thread; a small one is painted by the preview itself.
TEST_F(LibraryTest, ALargeDesignComesWithItsPreviewDrawnAhead) {
    lib.add(1, QStringLiteral("Small"), QStringLiteral("Signs"));
    lib.add(2, QStringLiteral("Large"), QStringLiteral("Signs"));
    std::vector<geom::EntityPtr> grid;
    for (int i = 0; i < 6000; ++i) grid.push_back(testing::rect_size(i % 100, i / 100, 0.5, 0.5));
    lib.files[2] = pack(grid, QStringLiteral("grid")).gz;
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    EXPECT_EQ(dialog.ents.size(), 1u);
    EXPECT_TRUE(dialog.prev->drawn.isNull());
    dialog.list->setCurrentRow(1);
    ASSERT_TRUE(testing::settled(dialog));
    EXPECT_EQ(dialog.ents.size(), 6000u);
    EXPECT_EQ(dialog.prev->drawn.deviceIndependentSize(), QSizeF(dialog.prev->size()));
}

TEST_F(LibraryTest, InsertingWhileTheDesignLoadsWaitsForIt) {
    lib.add(1, QStringLiteral("Slow"), QStringLiteral("Signs"));
    const std::shared_ptr<bool> release = hold_file(lib, 1);
    LibraryDialog dialog(host());
    ASSERT_TRUE(wait_for([&] { return lib.count("/api/v1/designs/1/file") == 1; }));
    EXPECT_FALSE(insert_button(dialog)->isEnabled());
    emit dialog.list->itemDoubleClicked(dialog.list->item(0));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.ents.empty());

    *release = true;
    ASSERT_TRUE(wait_for([&] { return dialog.result() == QDialog::Accepted; }));
    ASSERT_EQ(dialog.ents.size(), 1u);
    EXPECT_EQ(dialog.picked_name, QStringLiteral("Slow"));
}

TEST_F(LibraryTest, ClosingTheWindowStopsTheDesignLoad) {
    lib.add(1, QStringLiteral("Slow"), QStringLiteral("Signs"));
    hold_file(lib, 1);  // never answered
    LibraryDialog dialog(host());
    ASSERT_TRUE(wait_for([&] { return lib.count("/api/v1/designs/1/file") == 1; }));
    EXPECT_TRUE(dialog.loading());
    dialog.reject();
    // The held download is given up, not waited out.
    ASSERT_TRUE(wait_for([&] { return running_background() == 0; }));
    EXPECT_FALSE(dialog.loading());
    EXPECT_TRUE(dialog.ents.empty());
    EXPECT_FALSE(QFileInfo::exists(cached(QStringLiteral("1_1001.zorncad.gz"))));
}

}  // namespace
}  // namespace zorncad::online::ui

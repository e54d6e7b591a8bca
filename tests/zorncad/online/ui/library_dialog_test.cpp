// The library window against a fake library server: listing, filters, the
// preview and details, the download cache, thumbnails from the background,
// and inserting a design.
#include "zorncad/online/ui/library_dialog.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "fake_library.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/online/library_client.h"

namespace zorncad::online::ui {
namespace {

using testing::HttpAnswer;
using testing::LibraryTest;
using testing::wait_for;

// The row texts in display order, share marks included, so one comparison checks filter, order and
// marks.
QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// The drop-down's entries in their order, with the fixed "All categories" entry at the top.
QStringList entries(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

TEST_F(LibraryTest, OpensOnTheOwnDesignsWithOneListingAndShowsTheFirst) {
    // Name and notes hold the characters that mean something in HTML, to see them escaped in the
    // details but left plain in the list.
    lib.add(1, QStringLiteral("Wall <bracket> & co"), QStringLiteral("Signs"), 12, 8.5,
            {{"share", "approved"}, {"notes", "Oak \"finish\""}, {"review_note", "Nice"}, {"w", 12}, {"h", 8.5}});
    lib.add(2, QStringLiteral("Gate"), QStringLiteral("gates"), 1, 1, {{"share", "pending"}});
    lib.add(3, QStringLiteral("Ring"), QStringLiteral("Fire Rings"), 1, 1, {{"share", "rejected"}});
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    // Opening costs one request for the own designs; the shared listing isn't fetched until that
    // scope is chosen.
    EXPECT_EQ(lib.count("/api/v1/designs?scope=mine"), 1);
    EXPECT_EQ(lib.count("/api/v1/designs?scope=shared"), 0);
    // Sorting is by case: "gates" in small letters comes after "Signs".
    EXPECT_EQ(entries(dialog.cat), (QStringList{"All categories", "Fire Rings", "Signs", "gates"}));
    // Each share state has its mark after two spaces: approved a star, pending an hourglass,
    // rejected a cross.
    EXPECT_EQ(texts(dialog.list), (QStringList{QStringLiteral("Wall <bracket> & co  \u2605"),
                                               QStringLiteral("Gate  \u23f3"), QStringLiteral("Ring  \u2716")}));
    EXPECT_EQ(dialog.list->item(0)->toolTip(), QStringLiteral("Signs \u00b7 Shared in the Halvane library"));
    EXPECT_EQ(dialog.prev->info, QStringLiteral("12.0000 x 8.5000 in"));
    EXPECT_EQ(dialog.ents.size(), 1u);
    // The order is name and category, share state, the review note, then the user's notes. Markup
    // comes from the window alone; the texts put into it are escaped, quotes too.
    EXPECT_EQ(dialog.details->text(),
              QStringLiteral("<b>Wall &lt;bracket&gt; &amp; co</b> \u2014 Signs"
                             "<br><span style='color:#8a93a6'>Shared in the Halvane library</span>"
                             "<br><span style='color:#ff9a3c'>Nice</span><br>Oak &quot;finish&quot;"));
    EXPECT_TRUE(dialog.b_edit->isEnabled());
}

TEST_F(LibraryTest, TheWindowOpensWithoutWaitingForTheListing) {
    lib.add(1, QStringLiteral("Deer"), QStringLiteral("Signs"));
    const auto listing = lib.server.handler;
    // Only listings hang; other requests still go to the fake library's usual handler, kept in
    // `listing`.
    lib.server.handler = [&](const testing::HttpCall& call) {
        return call.path.startsWith("/api/v1/designs?") ? HttpAnswer::hanging() : listing(call);
    };
    LibraryDialog dialog(host());
    // Checked right after the constructor, before the event loop has run again: a constructor that
    // waited for the listing would never get here.
    EXPECT_TRUE(dialog.loading());
    EXPECT_EQ(dialog.list->count(), 0);
    ASSERT_TRUE(wait_for([&] { return lib.count("/api/v1/designs?scope=mine") == 1; }));
    // Now the request has reached the server and is still open, so the window must go on reporting
    // that it loads.
    EXPECT_TRUE(dialog.loading());
}

TEST_F(LibraryTest, OnlyTheNewestListingIsShown) {
    lib.add(1, QStringLiteral("Deer"), QStringLiteral("Signs"));
    lib.shared = {Json{{"id", 9}, {"name", "Elk"}, {"category", "Signs"}, {"updated", 5}}};
    // The shared design needs a stored file too, or its preview would end in an error.
    lib.files[9] = lib.files[1];
    const auto listing = lib.server.handler;
    lib.server.handler = [&](const testing::HttpCall& call) {
        HttpAnswer a = listing(call);
        // The first listing arrives only after the newer one has been answered.
        if (call.path == "/api/v1/designs?scope=mine")
            a.hold = [&] { return lib.count("/api/v1/designs?scope=shared") == 1; };
        return a;
    };
    LibraryDialog dialog(host());
    // The scope changes while the first listing is still held back, so two listings are under way
    // at once.
    dialog.scope->setCurrentIndex(1);
    ASSERT_TRUE(testing::settled(dialog));
    // The older answer comes last. The test waits for its thread to end and runs the queued
    // events, as the list would look right too early if the late result had not had its chance to
    // replace it.
    ASSERT_TRUE(wait_for([&] { return running_background() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(lib.count("/api/v1/designs?scope=mine"), 1);
    EXPECT_EQ(texts(dialog.list), QStringList{"Elk"});
    // Editing stays off as well: the late listing of own designs must not bring its buttons back.
    EXPECT_FALSE(dialog.b_edit->isEnabled());
}

TEST_F(LibraryTest, ALongListingFillsInSlicesAndANewFilterRestartsIt) {
    // Only this design gets a stored file, as it is the one the window loads first; the other 5999
    // are bare records.
    lib.add(1, QStringLiteral("First"), QStringLiteral("Signs"));
    for (qint64 id = 2; id <= 6000; ++id)
        lib.mine.push_back(Json{{"id", id}, {"name", "Design " + std::to_string(id)}, {"category", "Signs"},
                                {"updated", 1}, {"share", "private"}});
    LibraryDialog dialog(host());
    // The first design is chosen before the list is complete: seen at that moment.
    int listed_when_shown = -1;
    bool loading_when_shown = false;
    QObject::connect(dialog.list, &QListWidget::currentItemChanged, [&] {
        // Only the first change of the current row counts; later ones, such as those from the new
        // filter, must not overwrite what was seen.
        if (listed_when_shown >= 0) return;
        listed_when_shown = dialog.list->count();
        loading_when_shown = dialog.loading();
    });
    // The first design can be loaded fully while the list is still being filled, so this waits for
    // its objects and not for settled().
    ASSERT_TRUE(wait_for([&] { return !dialog.ents.empty(); }));
    EXPECT_TRUE(loading_when_shown);
    EXPECT_GT(listed_when_shown, 0);
    // Fewer than 6000 rows at that moment shows that the list is filled in several turns of the
    // event loop and not in one go.
    EXPECT_LT(listed_when_shown, 6000);
    EXPECT_EQ(dialog.ents.size(), 1u);
    dialog.search->setText(QStringLiteral("design 59"));
    ASSERT_TRUE(testing::settled(dialog));
    // Built from the numbers on their own: 59, 590 to 599 and 5900 to 5999, which makes 111 names.
    // "Design 159" is not among them, because the search text has to occur as a whole. Rows left
    // over from the first filling would show as extras.
    QStringList expected;
    for (int id = 59; id <= 6000; ++id)
        if (QString::number(id).startsWith(QStringLiteral("59"))) expected << QStringLiteral("Design %1").arg(id);
    EXPECT_EQ(texts(dialog.list), expected);
}

TEST_F(LibraryTest, SharedScopeKeepsCategoryAndSearchAndShowsNoMarks) {
    lib.add(1, QStringLiteral("Deer"), QStringLiteral("Signs"));
    // The record says "approved", yet in the shared scope no star may appear in the list.
    lib.shared = {Json{{"id", 9}, {"name", "Elk"}, {"category", "Signs"}, {"updated", 5}, {"share", "approved"}},
                  Json{{"id", 8}, {"name", "Moose"}, {"category", "Address & Mailbox"}, {"updated", 5}}};
    lib.files[9] = lib.files[1];
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    // Chosen before the scope changes: the category must survive the switch, since the shared
    // designs have "Signs" too, and it hides the Moose.
    dialog.cat->setCurrentText(QStringLiteral("Signs"));
    dialog.scope->setCurrentIndex(1);
    ASSERT_TRUE(testing::settled(dialog));
    EXPECT_EQ(lib.count("/api/v1/designs?scope=shared"), 1);
    EXPECT_FALSE(dialog.b_edit->isEnabled());
    EXPECT_FALSE(dialog.b_del->isEnabled());
    EXPECT_EQ(dialog.cat->currentText(), QStringLiteral("Signs"));
    EXPECT_EQ(texts(dialog.list), QStringList{"Elk"});
    EXPECT_EQ(dialog.list->item(0)->toolTip(), QStringLiteral("Signs"));
    // This is the colour of the share state line in the details; its absence means that line was
    // left out.
    EXPECT_FALSE(dialog.details->text().contains("8a93a6"));

    dialog.cat->setCurrentIndex(0);
    ASSERT_TRUE(testing::settled(dialog));
    // Row 1 is the Moose. The tool tip can be read as rich text, so its ampersand is escaped.
    EXPECT_EQ(dialog.list->item(1)->toolTip(), QStringLiteral("Address &amp; Mailbox"));
    // Nothing matches, so preview, objects and details must all be emptied; none of them may keep
    // the Elk.
    dialog.search->setText(QStringLiteral("zzz"));
    ASSERT_TRUE(testing::settled(dialog));
    EXPECT_EQ(dialog.prev->info, QStringLiteral("Nothing shared in this category yet."));
    EXPECT_TRUE(dialog.ents.empty());
    EXPECT_EQ(dialog.details->text(), QString());
    // The search text stays over the switch, so this list is empty as well. The caption differs
    // between the two scopes.
    dialog.scope->setCurrentIndex(0);
    ASSERT_TRUE(testing::settled(dialog));
    EXPECT_EQ(dialog.search->text(), QStringLiteral("zzz"));
    EXPECT_EQ(dialog.prev->info, QStringLiteral("No designs here yet."));
}

TEST_F(LibraryTest, SearchAndCategoryFilter) {
    lib.add(1, QStringLiteral("Wall bracket"), QStringLiteral("Signs"));
    lib.add(2, QStringLiteral("Mailbox post"), QStringLiteral("signs"), 1, 1, {{"notes", "Cedar trim"}});
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    // The text is trimmed and compared without regard to case. It is sought in name, category and
    // notes together: "bracket signs" runs from the name into the category. The category choice
    // does tell "Signs" from "signs".
    const std::vector<std::tuple<QString, QString, QStringList>> cases = {
        {QStringLiteral("All categories"), QStringLiteral(" BRACKET "), {"Wall bracket"}},
        {QStringLiteral("All categories"), QStringLiteral("bracket signs"), {"Wall bracket"}},
        {QStringLiteral("All categories"), QStringLiteral("cedar"), {"Mailbox post"}},
        {QStringLiteral("Signs"), QString(), {"Wall bracket"}},
        {QStringLiteral("signs"), QString(), {"Mailbox post"}},
        {QStringLiteral("All categories"), QString(), {"Wall bracket", "Mailbox post"}},
    };
    for (const auto& [category, query, expected] : cases) {
        // Both calls can start a refill, and the check waits for the last one. Each case sets both
        // filters, so none depends on the case before it.
        dialog.cat->setCurrentText(category);
        dialog.search->setText(query);
        ASSERT_TRUE(testing::settled(dialog));  // the list refills in timed slices
        EXPECT_EQ(texts(dialog.list), expected) << category.toStdString() << " / " << query.toStdString();
    }
}

TEST_F(LibraryTest, DesignsDownloadOnceAndGetALocalPicture) {
    lib.add(1, QStringLiteral("Plate"), QStringLiteral("Signs"), 10, 6);
    lib.add(2, QStringLiteral("Tag"), QStringLiteral("Signs"), 3, 2);
    {
        // The first window lives in its own block: what the second one finds without a download
        // can only come from the cache folder.
        LibraryDialog dialog(host());
        ASSERT_TRUE(testing::settled(dialog));
        EXPECT_EQ(lib.count("/api/v1/designs/1/file"), 1);
        // The record has no thumbnail on the server, so the icon was drawn here from the
        // downloaded design.
        EXPECT_FALSE(dialog.list->item(0)->icon().isNull());
        const QImage picture(cached(QStringLiteral("1_1001.png")));
        // The sizes agree with half an inch of margin added to each side length: 10.5 x 6.5 at 60
        // pixels an inch gives 630 x 390, and 3.5 x 2.5 at 150 gives 525 x 375 for the second
        // design.
        EXPECT_EQ(picture.size(), QSize(630, 390));
        dialog.list->setCurrentRow(1);
        ASSERT_TRUE(testing::settled(dialog));
        // Back to the first design: it is loaded again, but from the cached file, so the count of
        // downloads stays at 1.
        dialog.list->setCurrentRow(0);
        ASSERT_TRUE(testing::settled(dialog));
        EXPECT_EQ(dialog.ents.size(), 1u);
        EXPECT_EQ(lib.count("/api/v1/designs/1/file"), 1);
        EXPECT_EQ(QImage(cached(QStringLiteral("2_1002.png"))).size(), QSize(525, 375));
    }
    LibraryDialog again(host());
    ASSERT_TRUE(testing::settled(again));
    EXPECT_EQ(lib.count("/api/v1/designs/1/file"), 1);
    EXPECT_EQ(again.ents.size(), 1u);

    // A changed design has a new stamp: fetched again, the old file stays.
    lib.mine[0]["updated"] = 2000;
    // Design 1 now has the stamp 2000. The cache name holds id and stamp, so 1_2000 isn't found
    // and the file is fetched a second time.
    again.reload();
    ASSERT_TRUE(testing::settled(again));
    EXPECT_EQ(lib.count("/api/v1/designs/1/file"), 2);
    EXPECT_TRUE(QFileInfo::exists(cached(QStringLiteral("1_1001.zorncad.gz"))));
    EXPECT_TRUE(QFileInfo::exists(cached(QStringLiteral("1_2000.zorncad.gz"))));
}

TEST_F(LibraryTest, TheServersThumbnailWinsOverTheDrawnPicture) {
    lib.add(1, QStringLiteral("Plate"), QStringLiteral("Signs"), 10, 6, {{"has_thumb", true}});
    // At 8 x 6 pixels this can't be confused with the picture drawn here, which would be 630 x
    // 390.
    lib.thumbs[1] = HttpAnswer(200, testing::png_bytes(8, 6));
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    // settled() doesn't cover the thumbnail loader. Its thread has to end first, and then the
    // event that brings the picture to the list has to run.
    ASSERT_TRUE(wait_for([&] { return running_background() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(lib.count("/api/v1/designs/1/thumb"), 1);
    // The design was downloaded as well, so a local picture could have been drawn; the cached one
    // must still be the server's.
    EXPECT_EQ(QImage(cached(QStringLiteral("1_1001.png"))).size(), QSize(8, 6));
    EXPECT_EQ(dialog.list->item(0)->icon().availableSizes(), QList<QSize>{QSize(8, 6)});
}

TEST_F(LibraryTest, ADownloadShowsItsProgressInThePreview) {
    lib.add(1, QStringLiteral("Plate"), QStringLiteral("Signs"));
    const auto listing = lib.server.handler;
    // Declared before the handler that looks at it and filled later: requests may come in while
    // the window is still being built.
    std::unique_ptr<LibraryDialog> dialog;
    lib.server.handler = [&](const testing::HttpCall& call) {
        HttpAnswer a = listing(call);
        if (call.path.endsWith("/file")) {
            // Rounded up, so the file goes out in at most three pieces: 300 bytes would make
            // pieces of 101, 101 and 98.
            a.piece_size = static_cast<int>(a.body.size() / 3 + 1);
            // Each further piece is sent once the preview tells how much came so far.
            a.next_piece = [&dialog, size = a.body.size()](qint64 sent) {
                // With 101 of 300 bytes sent the caption must read 33%, cut to a whole number. A
                // window that showed no progress would get no further piece, and the test would
                // fail by running out of time. The pointer is still null until the constructor has
                // returned.
                return dialog &&
                       dialog->prev->info == QStringLiteral("Downloading the design\u2026 %1%").arg(sent * 100 / size);
            };
        }
        return a;
    };
    dialog = std::make_unique<LibraryDialog>(host());
    ASSERT_TRUE(testing::settled(*dialog));
    EXPECT_EQ(dialog->ents.size(), 1u);
    // Once the design is loaded, the progress text has to give way to the usual caption.
    EXPECT_FALSE(dialog->prev->info.startsWith(QStringLiteral("Downloading")));
}

TEST_F(LibraryTest, UnreadableDownloadsAreShownAndNotKept) {
    lib.add(1, QStringLiteral("Broken"), QStringLiteral("Signs"));
    // The download itself succeeds; it is the reading that fails, and such a file must not enter
    // the cache.
    lib.files[1] = "not gzip at all";
    lib.add(2, QStringLiteral("Missing"), QStringLiteral("Signs"));
    lib.files.erase(2);
    // Neither the id nor the stamp is a number here. Both would become part of a cache file name
    // and the id part of a request path, so the record has to be refused before either is built.
    lib.mine.push_back(Json{{"id", "../../x"}, {"name", "Evil"}, {"category", "Signs"}, {"updated", "1"}});
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    EXPECT_EQ(dialog.prev->info, QStringLiteral("Can't load: The design file is not gzip data."));
    EXPECT_TRUE(dialog.ents.empty());
    EXPECT_FALSE(QFileInfo::exists(cached(QStringLiteral("1_1001.zorncad.gz"))));
    // With no design loaded there is nothing to insert, so accepting is refused and the result
    // stays Rejected.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());

    // Row 0 comes last, after other errors were shown: its own message has to return, which takes
    // a new download.
    const std::vector<std::pair<int, QString>> cases = {
        {1, QStringLiteral("Can't load: No such design.")},
        {2, QStringLiteral("Can't load: The design record has no usable id or change stamp.")},
        {0, QStringLiteral("Can't load: The design file is not gzip data.")},
    };
    for (const auto& [row, caption] : cases) {
        dialog.list->setCurrentRow(row);
        ASSERT_TRUE(testing::settled(dialog));
        EXPECT_EQ(dialog.prev->info, caption) << row;
        EXPECT_TRUE(dialog.ents.empty());
    }
    EXPECT_EQ(lib.count("/api/v1/designs/1/file"), 2);  // not kept: asked for again
    // Two for the broken design and one for the missing one; the record with the unusable id made
    // none.
    EXPECT_EQ(lib.count_ending("/file"), 3);
}

TEST_F(LibraryTest, InsertGivesFreshCopiesWithTheStoredSides) {
    auto circle_like = testing::rect_size(0, 0, 3, 3);
    auto inner = testing::rect_size(1, 1, 1, 1);
    // Side and lead are set on the second rectangle only, to follow them through packing, download
    // and insertion.
    inner->cut = "inside";
    inner->lead = geom::Record{{"length", 0.1}};
    lib.add(1, QString(), QStringLiteral("Signs"));
    lib.files[1] = pack({circle_like, inner}, QStringLiteral("x")).gz;
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    ASSERT_EQ(dialog.ents.size(), 2u);
    // Noted before inserting, as dialog.ents is replaced by copies when the window is accepted.
    const std::string loaded_id = dialog.ents[1]->id;
    // A double click does the same as the insert button. The signal is handled directly, so the
    // result can be checked on the next line.
    emit dialog.list->itemDoubleClicked(dialog.list->item(0));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(dialog.ents.size(), 2u);
    // A new id for each insertion keeps a design that is inserted twice from bringing the same ids
    // into the drawing again.
    EXPECT_NE(dialog.ents[1]->id, loaded_id);
    EXPECT_EQ(dialog.ents[1]->cut, "inside");
    EXPECT_EQ((*dialog.ents[1]->lead)["length"], 0.1);
    // The window passes the empty name on as it is; a substitute is up to the caller.
    EXPECT_EQ(dialog.picked_name, QString());
}

TEST_F(LibraryTest, FailedListingIsShownOnceAndKeepsTheWindowUsable) {
    lib.add(1, QStringLiteral("Deer"), QStringLiteral("Signs"));
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    // From the shared scope, where the edit button is already off: the failure must not turn it
    // on.
    dialog.scope->setCurrentIndex(1);  // shared: buttons off
    ASSERT_TRUE(testing::settled(dialog));
    // Replaces the whole handler, so from here on every request fails, not just the listing.
    lib.server.handler = [](const testing::HttpCall&) { return HttpAnswer(503, "<html>down</html>"); };
    prompter.expect(test_support::Ask::Warning);
    dialog.reload();
    ASSERT_TRUE(testing::settled(dialog));
    ASSERT_EQ(prompter.warnings.size(), 1u);
    // The body is not JSON and has no message to show, so the warning names the HTTP status.
    EXPECT_EQ(prompter.warnings[0], std::make_pair(LIBRARY_TITLE, QStringLiteral("The library server answered HTTP 503.")));
    // The old rows, preview and categories are gone too: designs of an earlier listing must not
    // stay on offer after a failed one.
    EXPECT_EQ(dialog.list->count(), 0);
    EXPECT_TRUE(dialog.prev->ents.empty());
    EXPECT_EQ(entries(dialog.cat), (QStringList{"All categories"}));
    EXPECT_FALSE(dialog.b_edit->isEnabled());
}

TEST_F(LibraryTest, ThumbnailsArriveFromTheBackgroundAndFailuresAreNotRetried) {
    for (qint64 id = 1; id <= 4; ++id) lib.add(id, QStringLiteral("D%1").arg(id), QStringLiteral("Signs"));
    // Records are stored from index 0, so design 2 is at index 1. Design 1 gets no has_thumb.
    for (qint64 id = 2; id <= 4; ++id) lib.mine[static_cast<std::size_t>(id - 1)]["has_thumb"] = true;
    lib.thumbs[2] = HttpAnswer(200, testing::png_bytes());
    lib.thumbs[3] = HttpAnswer(200, "not a picture");
    // 4 has none: 404.
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    // The count is part of the condition: an idle background alone doesn't tell that the three
    // thumbnails were asked for.
    ASSERT_TRUE(wait_for([&] { return running_background() == 0 && lib.count_ending("/thumb") == 3; }));
    // The icon is set by an event in the GUI thread, which can come after the loader has ended.
    ASSERT_TRUE(wait_for([&] { return !dialog.list->item(1)->icon().isNull(); }));
    EXPECT_TRUE(dialog.list->item(2)->icon().isNull());
    EXPECT_TRUE(dialog.list->item(3)->icon().isNull());
    EXPECT_EQ(lib.count("/api/v1/designs/1/thumb"), 0);  // no has_thumb: never asked
    // What came for design 3 is kept although it is no picture. The file is what stops the next
    // filling from asking again.
    EXPECT_TRUE(QFileInfo::exists(cached(QStringLiteral("3_1003.png"))));
    // Design 4 left no file behind, so its failure is remembered in the window's own state
    // instead.
    EXPECT_TRUE(dialog.thumb_state().failed(4));

    dialog.reload();  // 2 and 3 are cached now, 4 failed in this window
    ASSERT_TRUE(testing::settled(dialog));
    ASSERT_TRUE(wait_for([&] { return running_background() == 0; }));
    EXPECT_EQ(lib.count_ending("/thumb"), 3);
    EXPECT_FALSE(dialog.list->item(1)->icon().isNull());

    // The failure was noted in the other window only, so this one asks for design 4 again, while 2
    // and 3 are found in the cache: one request more, four in all.
    LibraryDialog fresh(host());

    ASSERT_TRUE(testing::settled(fresh));  // a new window asks for the failed one again
    ASSERT_TRUE(wait_for([&] { return running_background() == 0 && lib.count_ending("/thumb") == 4; }));
    EXPECT_EQ(lib.count("/api/v1/designs/4/thumb"), 2);
}

TEST_F(LibraryTest, ANewFillingStopsTheOlderLoaderAfterItsRequest) {
    bool filtered = false;
    for (qint64 id = 1; id <= 6; ++id) {
        // has_thumb is the number 1 here and not true; both forms count as yes.
        lib.add(id, QStringLiteral("D%1").arg(id), QStringLiteral("Signs"), 1, 1, {{"has_thumb", 1}});
        HttpAnswer held(200, testing::png_bytes());
        held.hold = [&filtered] { return filtered; };  // answered once the new filter is in
        lib.thumbs[id] = held;
    }
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    // One request and no more while the answer is held: a loader fetches its thumbnails one after
    // another.
    ASSERT_TRUE(wait_for([&] { return lib.count_ending("/thumb") == 1; }));
    // "d" matches every name, so the list is filled anew with the same six designs and a second
    // loader starts. The answers are released only after that.
    dialog.search->setText(QStringLiteral("d"));
    filtered = true;
    ASSERT_TRUE(wait_for([&] { return running_background() == 0; }));
    // The first loader made its one request; the second fetched the rest (and 1 again, not yet cached then).
    EXPECT_LE(lib.count_ending("/thumb"), 7);
    // The older loader never came as far as the last design; only the newer one asked for it.
    EXPECT_EQ(lib.count("/api/v1/designs/6/thumb"), 1);
    // Although the first loader was stopped, every row must end up with its picture.
    ASSERT_TRUE(wait_for([&] {
        for (int i = 0; i < dialog.list->count(); ++i)
            if (dialog.list->item(i)->icon().isNull()) return false;
        return true;
    }));
}

TEST_F(LibraryTest, ClosedWindowLeavesItsLoaderHarmlessAndQuitStopsIt) {
    for (qint64 id = 1; id <= 3; ++id)
        lib.add(id, QStringLiteral("D%1").arg(id), QStringLiteral("Signs"), 1, 1, {{"has_thumb", true}});
    // The first thumbnail is answered and the second hangs, so the loader has one picture
    // delivered and one request open when the window closes.
    lib.thumbs[1] = HttpAnswer(200, testing::png_bytes());
    lib.thumbs[2] = HttpAnswer::hanging();
    {
        // The block destroys the window while its loader still runs.
        LibraryDialog dialog(host());
        ASSERT_TRUE(testing::settled(dialog));
        // Thumbnails are fetched in order, so a request for design 2 means that design 1 is done.
        ASSERT_TRUE(wait_for([&] { return lib.count("/api/v1/designs/2/thumb") == 1; }));
    }
    // The picture sent to the closed window is dropped without harm.
    QCoreApplication::processEvents();
    // The loader saves to the cache by itself; that the window is gone doesn't lose the picture.
    EXPECT_TRUE(QFileInfo::exists(cached(QStringLiteral("1_1001.png"))));
    // The window's design load, stopped with it, ends at its next piece; the
    // thumbnail loader hangs on its request.
    ASSERT_TRUE(wait_for([] { return running_background() == 1; }));
    // The hanging request is cancelled, not waited out: stopping returns long
    // before the request's own time-out could end it.
    QElapsedTimer clock;
    clock.start();
    stop_background();
    // Half of the request's time-out, given in seconds and compared in milliseconds, leaves room
    // for a slow machine and still tells cancelling from waiting.
    EXPECT_LT(clock.elapsed(), THUMB_TIMEOUT_S * 1000 / 2);
    EXPECT_EQ(running_background(), 0);
    // After the cancelled request the loader must end and not move on to the next design.
    EXPECT_EQ(lib.count("/api/v1/designs/3/thumb"), 0);
}

}  // namespace
}  // namespace zorncad::online::ui

// Writing to the library: the details form, upload (from the window and the
// main window's command), edit and delete.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>

#include <nlohmann/json.hpp>

#include "fake_library.h"
#include "zorncad/launchers/online_launchers.h"
#include "zorncad/online/ui/design_info_dialog.h"
#include "zorncad/online/ui/library_dialog.h"
#include "zorncad/online/ui/upload.h"
#include "../../assist/fake_secret_store.h"

namespace zorncad::online::ui {
namespace {

using test_support::Ask;
using testing::HttpAnswer;
using testing::HttpCall;
using testing::LibraryTest;

// The text fields of a multipart body, in order (file parts as "name=<file>").
QStringList form_of(const HttpCall& call) {
    // Skips "multipart/form-data; boundary=", which is 30 characters long; what follows is the
    // boundary itself.
    const QByteArray boundary = call.headers.value("content-type").mid(30);
    QStringList out;
    qsizetype at = 0;
    // The line break belongs to the pattern: the closing delimiter has "--" after the boundary, so
    // it doesn't match and the loop ends there.
    const QByteArray open = "--" + boundary + "\r\n";
    while ((at = call.body.indexOf(open, at)) >= 0) {
        at += open.size();
        const qsizetype head_end = call.body.indexOf("\r\n\r\n", at);
        const QByteArray head = call.body.mid(at, head_end - at);
        const qsizetype next = call.body.indexOf("\r\n--" + boundary, head_end);
        // The 4 is the length of the blank line (CR LF CR LF) between a part's head and its value.
        // The line break before the next boundary belongs to the delimiter and is left out.
        const QByteArray value = call.body.mid(head_end + 4, next - head_end - 4);
        // Takes the first name=" in the head, so in a file part the field's name has to stand
        // before filename=". The 6 is the length of the searched text.
        const qsizetype q = head.indexOf("name=\"") + 6;
        const QByteArray name = head.mid(q, head.indexOf('"', q) - q);
        out << QString::fromUtf8(name + "=" + (head.contains("filename=") ? QByteArray("<file>") : value));
        // Goes on at the line break before the next delimiter, not behind it, so that the next
        // search still finds that delimiter.
        at = next;
    }
    return out;
}

// Searches from the newest request backwards, since listings and downloads may follow the POST.
// The result points into the recorded calls and is no copy: read it before more requests are made.
// Null when nothing was posted.
const HttpCall* last_post(const testing::FakeLibrary& lib) {
    for (auto it = lib.server.calls.rbegin(); it != lib.server.calls.rend(); ++it)
        if (it->method == "POST") return &*it;
    return nullptr;
}

TEST(DesignInfoDialog, FieldsStartAsGivenAndValuesAreTrimmed) {
    // The name is 100 characters long to meet the limit of 80, and the category is empty, which
    // selects "Other" although that isn't among the two offered.
    DesignInfoDialog dialog(nullptr, QStringLiteral("Edit design"), {"Signs", "Gates"}, QString(100, 'n'), QString(),
                            QStringLiteral("  notes  "), true, QStringLiteral("Waiting for Halvane approval"));
    EXPECT_EQ(dialog.name->text().size(), 80);
    EXPECT_EQ(dialog.cat->currentText(), QStringLiteral("Other"));
    EXPECT_TRUE(dialog.share->isChecked());
    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("state")), nullptr);
    // A name of blanks only counts as empty: accept() must leave the dialog open.
    dialog.name->setText(QStringLiteral("   "));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.name->setText(QStringLiteral("  Gate  "));
    // A blank category doesn't block accept() as a blank name does; it is sent as "Other".
    dialog.cat->setCurrentText(QStringLiteral("  "));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The values come in a fixed order: name, category, notes, share. Trimming happens here and
    // not in the fields, and a ticked share box becomes "1".
    const std::vector<net::FormField> v = dialog.values();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].value, "Gate");
    EXPECT_EQ(v[1].value, "Other");
    EXPECT_EQ(v[2].value, "notes");
    EXPECT_EQ(v[3].value, "1");

    // With the optional arguments left out, the first offered category is chosen and there is no
    // state label at all.
    DesignInfoDialog plain(nullptr, QStringLiteral("Upload"), {"Signs"});
    EXPECT_EQ(plain.cat->currentText(), QStringLiteral("Signs"));
    EXPECT_EQ(plain.findChild<QLabel*>(QStringLiteral("state")), nullptr);
}

TEST(UploadName, DrawingFileNameWithoutFoldersAndLastExtension) {
    // Both kinds of slash separate folders, whatever the platform, and only the last extension
    // goes: "gate.v2.zorncad" keeps its ".v2". The last case mixes the slashes and has no
    // extension to remove.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("C:\\jobs\\gate.v2.zorncad"), QStringLiteral("gate.v2")},
        {QStringLiteral("/home/a/deer.zorncad"), QStringLiteral("deer")},
        {QStringLiteral("mixed/dir\\name"), QStringLiteral("name")},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(name_from_path(path), name) << path.toStdString();
}

TEST_F(LibraryTest, UploadSendsTheFormAndLogsTheResult) {
    doc.path = "/jobs/Front gate.v2.zorncad";
    // The record in the answer differs from what the form sends (name, category, share), so the
    // log line below shows which of the two it is built from.
    lib.other = [](const HttpCall& call) {
        if (call.path == "/api/v1/designs/categories") return HttpAnswer(200, R"({"ok": true, "categories": ["Gates"]})");
        return HttpAnswer(200, R"({"ok": true, "design": {"id": 7, "name": "Gate", "category": "Gates", "share": "pending"}})");
    };
    prompter.expect(Ask::Dialog);
    QString proposed;
    prompter.dialog_answers.push_back([&](QDialog& d) {
        auto& form = static_cast<DesignInfoDialog&>(d);
        // Read before the field is overwritten: this is the name proposed from the drawing's path.
        proposed = form.name->text();
        form.name->setText(QStringLiteral("  Gate \u00e9 "));
        form.cat->setCurrentText(QStringLiteral("New kind"));
        form.share->setChecked(true);
        return true;
    });
    // The rectangle lies away from the origin, at (10, 5), so that w and h can only come out as 4
    // and 3 if they are measured as extents and not as far corners.
    const std::optional<Json> record = upload_dialog(host(), {testing::rect_size(10, 5, 4, 3)});
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)["id"], 7);
    EXPECT_EQ(proposed, QStringLiteral("Front gate.v2"));
    const HttpCall* post = last_post(lib);
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->path, "/api/v1/designs");
    // Notes are sent even when empty, and the typed name arrives trimmed and in UTF-8.
    EXPECT_EQ(form_of(*post), (QStringList{QStringLiteral("name=Gate \u00e9"), "category=New kind", "notes=", "share=1",
                                           "w=4.0", "h=3.0", "units=in", "file=<file>", "thumb=<file>"}));
    // The bytes after the blank line are the gzip signature, so the file part really is compressed
    // and not just labelled so.
    EXPECT_TRUE(post->body.contains("filename=\"design.zorncad.gz\"\r\nContent-Type: application/gzip\r\n\r\n\x1f\x8b"));
    EXPECT_TRUE(post->body.contains("filename=\"thumb.png\"\r\nContent-Type: image/png\r\n\r\n\x89PNG"));
    // Name and category are the server's, "Gate" and "Gates", not the typed "New kind". The second
    // sentence comes from the answer's share state "pending".
    EXPECT_EQ(logged, QStringList{"Uploaded 'Gate' to your online library (Gates). Sent to Halvane for approval to share."});
}

TEST_F(LibraryTest, UploadRefusedOrCancelledSendsNothingFurther) {
    lib.other = [](const HttpCall& call) {
        if (call.method == "POST") return HttpAnswer(413, "{}");
        return HttpAnswer(500, "<html>");  // categories fall back to the defaults
    };
    // Two forms open but only one answer is queued: the second form counts as cancelled. The
    // single warning belongs to the refused upload.
    prompter.expect(Ask::Dialog, 2).expect(Ask::Warning);
    QStringList offered;
    prompter.dialog_answers.push_back([&](QDialog& d) {
        auto& form = static_cast<DesignInfoDialog&>(d);
        for (int i = 0; i < form.cat->count(); ++i) offered << form.cat->itemText(i);
        form.name->setText(QStringLiteral("Big"));
        return true;
    });
    // The 413 gives no record back, and its status is put into words for the user, as the body
    // holds no message.
    EXPECT_FALSE(upload_dialog(host(), {testing::rect_size(0, 0, 1, 1)}).has_value());
    EXPECT_EQ(offered, DEFAULT_CATEGORIES);
    EXPECT_EQ(prompter.warnings.back().second, QStringLiteral("The design is too large for the server."));
    const std::size_t calls = lib.server.calls.size();
    EXPECT_FALSE(upload_dialog(host(), {testing::rect_size(0, 0, 1, 1)}).has_value());  // cancelled
    // The form needs its categories before it opens, so even a cancelled upload costs that one
    // request.
    EXPECT_EQ(lib.server.calls.size(), calls + 1);                                 // categories only
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(LibraryTest, UploadFromTheWindowListsTheOwnDesignsAfterwards) {
    // A shared design with a file of its own, so that the shared scope has something to load
    // before the upload.
    lib.shared = {Json{{"id", 9}, {"name", "Elk"}, {"category", "Signs"}, {"updated", 5}}};
    lib.files[9] = pack({testing::rect_size(0, 0, 1, 1)}, QStringLiteral("Elk")).gz;
    lib.other = [this](const HttpCall& call) {
        // The POST itself puts the new design into the account's list, so the window can show it
        // only by asking for the listing again after the upload.
        if (call.method == "POST") lib.add(7, QStringLiteral("Gate"), QStringLiteral("Gates"));
        return HttpAnswer(200, R"({"ok": true, "categories": ["Gates"], "design": {"id": 7, "name": "Gate"}})");
    };
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    // Leaves the own designs on purpose: that the window is back on them at the end is then the
    // upload's doing.
    dialog.scope->setCurrentIndex(1);
    ASSERT_TRUE(testing::settled(dialog));
    prompter.expect(Ask::Information).expect(Ask::Dialog);
    dialog.upload();  // an empty drawing: a notice, not a warning
    EXPECT_EQ(prompter.informations,
              (std::vector<std::pair<QString, QString>>{{LIBRARY_TITLE, QStringLiteral("Draw or select a design first.")}}));
    EXPECT_TRUE(prompter.warnings.empty());

    // Nothing is selected; the upload takes what the drawing holds.
    doc.add({testing::rect_size(0, 0, 4, 3)});
    prompter.dialog_answers.push_back([](QDialog& d) {
        static_cast<DesignInfoDialog&>(d).name->setText(QStringLiteral("Gate"));
        return true;
    });
    dialog.upload();
    ASSERT_TRUE(testing::settled(dialog));
    // The window has gone back to the account's scope, and the list holds the one design the POST
    // added, without the shared Elk.
    EXPECT_TRUE(dialog.mine());
    EXPECT_EQ(dialog.list->count(), 1);
    EXPECT_EQ(dialog.list->item(0)->text(), QStringLiteral("Gate"));
}

TEST_F(LibraryTest, EditSendsTheDetailsAndReloadsOnlyOnSuccess) {
    // The share state "approved" must show as a ticked box and as the state text; the notes are
    // there to see that they are sent back.
    lib.add(4, QStringLiteral("Ring"), QStringLiteral("Fire Rings"), 1, 1, {{"share", "approved"}, {"notes", "n"}});
    lib.shared = {Json{{"id", 9}, {"name", "Elk"}, {"category", "Signs"}, {"updated", 5}}};
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    prompter.expect(Ask::Dialog, 2).expect(Ask::Warning);
    bool ticked = false;
    QString state;
    prompter.dialog_answers.push_back([&](QDialog& d) {
        auto& form = static_cast<DesignInfoDialog&>(d);
        ticked = form.share->isChecked();
        state = form.findChild<QLabel*>(QStringLiteral("state"))->text();
        // Only the share box is changed, so the other fields of the request show what the form was
        // filled with.
        form.share->setChecked(false);
        return true;
    });
    dialog.edit();
    ASSERT_TRUE(testing::settled(dialog));
    EXPECT_TRUE(ticked);
    EXPECT_EQ(state, QStringLiteral("Shared in the Halvane library"));
    const HttpCall* post = last_post(lib);
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->path, "/api/v1/designs/4/edit");
    // Untouched fields go along unchanged; the unticked box is sent as "0" and not left out.
    EXPECT_EQ(form_of(*post), (QStringList{"name=Ring", "category=Fire Rings", "notes=n", "share=0"}));
    // One listing from opening the window and one from the reload after the edit.
    EXPECT_EQ(lib.count("/api/v1/designs?scope=mine"), 2);

    // A refusal can come with HTTP 200: "ok": false in the body is what makes it a failure, and
    // its message is what the user reads.
    lib.other = [](const HttpCall& call) {
        return call.method == "POST" ? HttpAnswer(200, R"({"ok": false, "message": "Locked."})")
                                     : HttpAnswer(200, R"({"ok": true, "categories": ["Signs"]})");
    };
    prompter.dialog_answers.push_back([](QDialog&) { return true; });
    dialog.edit();
    ASSERT_TRUE(testing::settled(dialog));
    EXPECT_EQ(prompter.warnings.back().second, QStringLiteral("Locked."));
    // Still 2: the refused edit must not fetch the listing again.
    EXPECT_EQ(lib.count("/api/v1/designs?scope=mine"), 2);

    dialog.scope->setCurrentIndex(1);  // not the account's own: nothing happens
    ASSERT_TRUE(testing::settled(dialog));
    // Counted after the shared scope has settled, so its own listing and download aren't mistaken
    // for requests of edit or delete.
    const std::size_t calls = lib.server.calls.size();
    dialog.edit();
    dialog.delete_design();
    EXPECT_EQ(lib.server.calls.size(), calls);
}

TEST_F(LibraryTest, DeleteAsksFirstAndWarnsAboutTheSharedCopy) {
    lib.add(1, QStringLiteral("Pending one"), QStringLiteral("Signs"), 1, 1, {{"share", "pending"}});
    lib.add(2, QStringLiteral("Shared one"), QStringLiteral("Signs"), 1, 1, {{"share", "approved"}});
    LibraryDialog dialog(host());
    ASSERT_TRUE(testing::settled(dialog));
    prompter.expect(Ask::Confirm, 2);
    // The first question is answered with no, for the design in row 0; the second with yes, for
    // the one in row 1.
    prompter.confirm_answer = false;
    dialog.delete_design();
    dialog.list->setCurrentRow(1);
    prompter.confirm_answer = true;
    dialog.delete_design();
    ASSERT_TRUE(testing::settled(dialog));
    ASSERT_EQ(prompter.confirms.size(), 2);
    // The pending design gets the plain question. Only the approved one has a shared copy that
    // would go with it.
    EXPECT_EQ(prompter.confirms[0], QStringLiteral("Delete 'Pending one' from your online library?"));
    EXPECT_EQ(prompter.confirms[1], QStringLiteral("Delete 'Shared one' from your online library?\n\n"
                                                   "It is also removed from the shared library."));
    // Two questions but one request: the declined one sent nothing.
    ASSERT_EQ(lib.count_ending("/delete"), 1);
    const HttpCall* post = last_post(lib);
    EXPECT_EQ(post->path, "/api/v1/designs/2/delete");
    EXPECT_EQ(post->body.size(), 38);
    // The opening and the reload after the confirmed delete; declining doesn't reload.
    EXPECT_EQ(lib.count("/api/v1/designs?scope=mine"), 2);
}

TEST_F(LibraryTest, MainWindowCommandsPlaceAndUploadWithTheKeptToken) {
    assist::test::FakeSecretStore secrets;
    QSettings settings;
    settings.setValue(SERVER_BASE_KEY, QString::fromLatin1(lib.server.base()));
    std::vector<std::pair<std::size_t, QString>> placed;
    commands::Context context{cv, doc, settings, [this](const QString& l) { logged << l; }};
    // The last argument stands in for placing on the canvas: it notes how many objects would be
    // placed and under which name.
    launchers::OnlineLaunchers online(context, prompter, secrets, nullptr,
                                      [&](const std::vector<geom::EntityPtr>& ents, const QString& what) {
                                          placed.emplace_back(ents.size(), what);
                                      });
    // The drawing is empty, so the command ends with a log line. No prompt is expected yet,
    // neither for the token nor for the form.
    online.do_online_upload();
    EXPECT_EQ(logged, QStringList{"Nothing to upload - draw or select a design first."});

    // The design has no name, which makes the launcher fall back to "Library design" when it is
    // placed.
    lib.add(1, QString(), QStringLiteral("Signs"));
    // The token is asked for first, as the library window needs it for its first listing.
    prompter.expect(Ask::Name).expect(Ask::Dialog);
    prompter.name_answer = QStringLiteral("  tok-NEW  ");
    // The window has to finish loading before it is accepted: while a design still loads there is
    // nothing to insert.
    prompter.dialog_answers.push_back(
        [](QDialog& d) { return testing::settled(static_cast<LibraryDialog&>(d)); });
    online.do_online_library();
    // The token is trimmed before it is kept, and the request header carries the same trimmed
    // text.
    EXPECT_EQ(secrets.read(TOKEN_SECRET_NAME), QStringLiteral("tok-NEW"));
    EXPECT_EQ(lib.server.calls.back().headers.value("x-zorn-token"), "tok-NEW");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0], std::make_pair(std::size_t{1}, QStringLiteral("Library design")));

    prompter.expect(Ask::Dialog);  // the token is kept: not asked again; the library is cancelled
    online.do_online_library();
    EXPECT_EQ(placed.size(), 1u);
    // The token must not reach the log in any line written during both runs.
    for (const QString& line : logged) EXPECT_FALSE(line.contains("tok-NEW"));
}

}  // namespace
}  // namespace zorncad::online::ui

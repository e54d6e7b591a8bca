// When the program checks for updates and what it shows: the daily start-up
// check, the offer box and its three answers, and the whole download-and-start
// path against a scripted https server with a recording installer launcher.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <utility>

#include <nlohmann/json.hpp>

#include "support/fake_http_server.h"
#include "support/fake_prompter.h"
#include "support/wait_until.h"
#include "zorncad/update/crypto.h"
#include "zorncad/update/release.h"
#include "zorncad/update/ui/update_check.h"

using namespace zorncad::update;
using namespace zorncad::update::ui;
using zorncad::test_support::Ask;
using zorncad::test_support::FakeHttpServer;
using zorncad::test_support::FakePrompter;
using zorncad::test_support::HttpAnswer;
using zorncad::test_support::HttpCall;
using zorncad::test_support::Tls;

namespace {

// Runs the update check and the installer download without real dialogs, installers or clock.
// Harness joins UpdateCheck to a scripted prompter, a recording launcher, a temporary folder and a
// fixed date. A test first queues the answers to the boxes it expects, then starts a check, and
// settle() must bring the answer in before the outcome can be asserted. The download tests take
// the installer from a local https server; the failure cases call download_and_install() directly,
// past the check and the save question.
struct RecordingLauncher : InstallerLauncher {
    std::vector<std::pair<QString, QStringList>> started;
    bool refuse = false;
    void start(const QString& program, const QStringList& arguments) override {
        // Throws before recording, so "started" holds successful starts only; the text reappears
        // in the warning of the last test.
        if (refuse) throw std::runtime_error("Permission denied.");
        started.emplace_back(program, arguments);
    }
};

// A button press on the message box the prompter is given.
std::function<bool(QDialog&)> press(const QString& label, QStringList* texts = nullptr) {
    // Holds a pointer to the caller's list, which must live until the box is answered. Text and
    // informative text are appended before the click; a label that no button has presses nothing.
    return [label, texts](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        if (texts) *texts << box.text() << box.informativeText();
        for (QAbstractButton* button : box.buttons())
            if (button->text() == label) button->click();
        return false;
    };
}

// Members are initialised in the order written: settings needs dir, and check refers to the parts
// above it, so it stays last and is destroyed first. Its callbacks hold this object's address, so
// a Harness has to stay where it was made.
struct Harness {
    QWidget window;
    QTemporaryDir dir;
    QSettings settings{dir.filePath("s.ini"), QSettings::IniFormat};
    FakePrompter prompter;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    int saves_asked = 0, quits = 0;
    bool save_answer = true, modified = true;
    QDate today{2026, 3, 4};
    std::vector<bool> checks;  // silent flag of each check run (recorded on the GUI thread)
    std::optional<UpdateInfo> offer;
    // The callbacks only count or note: one counts save questions and gives save_answer, another
    // clears "modified", and the quit action adds to "quits" instead of ending the test program.
    UpdateCheck check{{&window, settings,
                       InstallSeams{prompter, launcher, [this] { return dir.path(); }, [this] { ++quits; },
                                    Transport{zorncad::test_support::client_tls()}},
                       [this] {
                           ++saves_asked;
                           return save_answer;
                       },
                       [this] { modified = false; }, [this] { return today; }}};

    Harness() {
        // Replaces the network check. It reads "offer" when a check runs, so change that member
        // only after settle().
        check.checker = [this](const QString&, const net::Cancel&) { return offer; };
    }
    // Lets the checks started so far deliver their answers and presents them.
    void settle() {
        ASSERT_TRUE(zorncad::test_support::wait_until([this] { return !check.checking(); }));
        // The end of the check does not yet show its answer, which can still wait in the event
        // queue; without this call the test might look too early.
        QCoreApplication::sendPostedEvents();
    }
    // Runs one check and presents its answer.
    void run(bool silent) {
        check.check_for_updates(silent);
        settle();
    }
};

// Size 0 sets no limit: the install test accepts 300,000 bytes with it. There is no file name
// either, so the name has to come from the address.
UpdateInfo info_of(const QByteArray& url, const QByteArray& sha, const char* notes = "") {
    return UpdateInfo{{"latest", "1.3.0"}, {"suite", "1.3.0"}, {"url", url.toStdString()}, {"sha256", sha.toStdString()},
                      {"size", 0}, {"notes", notes}};
}

}  // namespace

TEST(UpdateCheck, AutomaticCheckOncePerDayUnlessSwitchedOff) {
    struct Case {
        QVariant automatic;  // invalid: not stored
        QString last;
        bool checks;
    };
    // The clock stands at 2026-03-04, so a stored 2026-03-03 lets a check run and 2026-03-04 does
    // not. A missing setting counts as on, and "TRUE" and "Yes" are accepted despite their
    // capitals.
    const std::vector<Case> cases = {
        {{}, "", true},       {"TRUE", "2026-03-03", true}, {"Yes", "", true},  {"1", "", true},
        {{}, "2026-03-04", false}, {"false", "", false},   {"0", "", false},     {"off", "", false},
    };
    for (const Case& c : cases) {
        Harness h;
        int runs = 0;
        h.check.checker = [&runs](const QString&, const net::Cancel&) {
            ++runs;
            return std::optional<UpdateInfo>();
        };
        if (c.automatic.isValid()) h.settings.setValue("updates/auto", c.automatic);
        if (!c.last.isEmpty()) h.settings.setValue("updates/last", c.last);
        h.check.auto_update_check();
        h.settle();
        EXPECT_EQ(runs, c.checks ? 1 : 0) << c.automatic.toString().toStdString() << " " << c.last.toStdString();
        // Switched off, the date is neither read nor written.
        EXPECT_EQ(h.settings.value("updates/last").toString(), c.checks ? "2026-03-04" : c.last);
        // Where a check ran, today's date is now stored and blocks a second one; in the other
        // cases the count stays 0. Hence at most one run.
        h.check.auto_update_check();  // the same day again
        h.settle();
        EXPECT_LE(runs, 1);
    }
}

TEST(UpdateCheck, PresentsTheAnswer) {
    Harness h;
    // Nothing newer: shown only when the user asked.
    h.run(true);
    EXPECT_TRUE(h.prompter.dialog_titles.isEmpty());
    h.prompter.expect(Ask::Dialog);
    QStringList texts;
    h.prompter.dialog_answers.push_back([&texts](QDialog& d) {
        texts << dynamic_cast<QMessageBox&>(d).text();
        return true;
    });
    h.run(false);
    EXPECT_EQ(h.prompter.dialog_titles, QStringList{"Check for Updates"});
    // This box gives the program's own version, 14.9.0; the offer below speaks of the suite, which
    // is at 1.2.0.
    EXPECT_EQ(texts, QStringList{"You're up to date.\n\nHalvane Mendrel v14.9.0"});

    // An offer; "Skip this version" stores it, and a silent check then stays quiet.
    h.offer = info_of("https://h/x.exe", "ab", "Faster nesting.");
    texts.clear();
    h.prompter.expect(Ask::Dialog);
    h.prompter.dialog_answers.push_back(press(SKIP_BUTTON, &texts));
    h.run(true);
    EXPECT_EQ(texts, QStringList({"Halvane Suite v1.3.0 is ready (you have v1.2.0).\n\nWhat's new:\nFaster nesting.",
                                  "Download and install it now? Mendrel will close and reopen."}));
    EXPECT_EQ(h.settings.value("updates/skip").toString(), "1.3.0");
    h.run(true);
    EXPECT_EQ(h.prompter.dialog_titles.size(), 2);
    // The menu command shows a skipped version all the same; "Remind me later" stores nothing.
    h.settings.remove("updates/skip");
    h.offer = info_of("https://h/x.exe", "ab");
    texts.clear();
    h.prompter.expect(Ask::Dialog);
    h.prompter.dialog_answers.push_back(press(LATER_BUTTON, &texts));
    h.run(false);
    EXPECT_EQ(texts.value(0), "Halvane Suite v1.3.0 is ready (you have v1.2.0).");
    EXPECT_FALSE(h.settings.contains("updates/skip"));

    // Install, but the user cancels the save question: nothing else happens.
    h.save_answer = false;
    h.prompter.expect(Ask::Dialog);
    h.prompter.dialog_answers.push_back(press(INSTALL_BUTTON));
    h.run(false);
    EXPECT_EQ(h.saves_asked, 1);
    // The refused save stops the install before the callback that clears this flag, and the
    // launcher is not reached either.
    EXPECT_TRUE(h.modified);
    EXPECT_TRUE(h.launcher->started.empty());
}

// A check that could not be made is no "up to date": the menu command says
// why, the daily check stays quiet.
TEST(UpdateCheck, AFailedCheckSaysWhyWhenTheUserAsked) {
    Harness h;
    // The return type must be written out: the body only throws, so it would be deduced as void
    // and would not fit the checker.
    h.check.checker = [](const QString&, const net::Cancel&) -> std::optional<UpdateInfo> {
        throw CheckFailed("Host updates.example not found; HTTP 503 from halvane.example");
    };
    h.run(true);
    EXPECT_TRUE(h.prompter.dialog_titles.isEmpty());

    QStringList texts;
    h.prompter.expect(Ask::Dialog);
    h.prompter.dialog_answers.push_back([&texts](QDialog& d) {
        auto& box = dynamic_cast<QMessageBox&>(d);
        texts << box.text();
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        return true;
    });
    h.run(false);
    EXPECT_EQ(h.prompter.dialog_titles, QStringList{"Check for Updates"});
    EXPECT_EQ(texts, QStringList{"Couldn't check for updates: Host updates.example not found; HTTP 503 from "
                                 "halvane.example."});
}

TEST(UpdateCheck, InstallDownloadsVerifiesAsksAndStartsTheInstaller) {
    FakeHttpServer server(Tls::On);
    const QByteArray installer(300'000, 'x');
    server.handler = [&](const HttpCall&) {
        HttpAnswer a{200, installer};
        a.piece_size = 32'768;
        return a;
    };
    Harness h;
    // The query "?t=9" must not end up in the file name, and the checksum is that of the very
    // bytes served.
    h.offer = info_of(server.base() + "/dl/Mendrel-1.3.0.exe?t=9", sha256_hex(installer));
    h.prompter.expect(Ask::Dialog).expect(Ask::Confirm);
    h.prompter.dialog_answers.push_back(press(INSTALL_BUTTON));
    h.prompter.confirm_answer = true;
    h.run(false);
    EXPECT_FALSE(h.modified);
    ASSERT_EQ(h.prompter.confirms.size(), 1);
    EXPECT_EQ(h.prompter.confirms[0], "Version 1.3.0 is downloaded and verified.\n\nInstall it now? The program will "
                                      "close, update, and open again.");
    const QString path = h.dir.filePath("Mendrel-1.3.0.exe");
    ASSERT_EQ(h.launcher->started.size(), 1u);
    EXPECT_EQ(h.launcher->started[0].first, path);
    EXPECT_EQ(h.launcher->started[0].second, QStringList({"/UPDATE", "/RESTART=cad"}));
    EXPECT_EQ(h.quits, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer);
}

TEST(UpdateCheck, DownloadFailuresAreToldAndLeaveNothingBehind) {
    FakeHttpServer server(Tls::On);
    const QByteArray installer(2'000'000, 'x');
    Harness h;
    bool cancel_midway = false;
    bool cancel_clicked = false;
    // Cancel in the progress dialog once the first piece is in, before the next is sent.
    auto click_cancel = [&h, &cancel_clicked](qint64) {
        // The dialog is found through its parent, so the download must make it a child of the
        // given window. std::exchange() is evaluated only for a matching button and lets the click
        // happen once, even if this runs again for later pieces.
        for (QProgressDialog* dialog : h.window.findChildren<QProgressDialog*>())
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                if (button->text() == "Cancel" && !std::exchange(cancel_clicked, true)) button->click();
        return true;
    };
    server.handler = [&](const HttpCall&) {
        HttpAnswer a{200, installer};
        // 2,000,000 bytes make 122 full pieces and one of 1,152, so a cancel after the first
        // leaves nearly all of the file unsent.
        a.piece_size = 16'384;
        if (cancel_midway) a.next_piece = click_cancel;
        return a;
    };
    auto seams = InstallSeams{h.prompter, h.launcher, [&h] { return h.dir.path(); }, [&h] { ++h.quits; },
                              Transport{zorncad::test_support::client_tls()}};
    const QByteArray url = server.base() + "/dl/x.exe";
    // The pattern also matches names that go on after .exe, so a partial file with such a suffix
    // would be noticed.
    auto on_disk = [&h] { return QDir(h.dir.path()).entryList({"*.exe*"}, QDir::Files); };

    h.prompter.expect(Ask::Warning, 2).expect(Ask::Critical);
    EXPECT_FALSE(download_and_install(&h.window, info_of("http://h/x.exe", "ab"), "cad", seams));
    // Only the checksum is missing here, and the address is the server's own, so the empty call
    // list below shows that the refusal comes before any request.
    EXPECT_FALSE(download_and_install(&h.window, info_of(url, ""), "cad", seams));
    EXPECT_EQ(h.prompter.warnings.size(), 2u);
    EXPECT_EQ(h.prompter.warnings[0].second, "The update information is incomplete. Try again later.");
    EXPECT_TRUE(server.calls.empty());

    EXPECT_FALSE(download_and_install(&h.window, info_of(url, sha256_hex("other")), "cad", seams));
    ASSERT_EQ(h.prompter.criticals.size(), 1u);
    EXPECT_EQ(h.prompter.criticals[0].second, "The downloaded file did not pass the security check and was deleted.");
    EXPECT_TRUE(on_disk().isEmpty());

    // Cancel in the progress dialog: no message, no file.
    cancel_midway = true;
    // The checksum fits this time, so the cancel is what has to end the download; the warnings
    // stay at two.
    EXPECT_FALSE(download_and_install(&h.window, info_of(url, sha256_hex(installer)), "cad", seams));
    EXPECT_EQ(h.prompter.warnings.size(), 2u);
    EXPECT_TRUE(on_disk().isEmpty());

    // The installer cannot start: told with its path, and the file stays.
    server.handler = [](const HttpCall&) { return HttpAnswer{200, "small"}; };
    h.launcher->refuse = true;
    h.prompter.expect(Ask::Confirm).expect(Ask::Warning);
    h.prompter.confirm_answer = true;
    EXPECT_FALSE(download_and_install(&h.window, info_of(url, sha256_hex("small")), "cad", seams));
    ASSERT_EQ(h.prompter.warnings.size(), 3u);
    EXPECT_EQ(h.prompter.warnings[2].second, "Could not start the installer:\nPermission denied.\n\nIt is saved at:\n" +
                                                 h.dir.filePath("x.exe"));
    // Only here may the file stay: it has passed the checksum test, and the message tells the user
    // where to find it. Without a started installer the program must not quit.
    EXPECT_EQ(on_disk(), QStringList{"x.exe"});
    EXPECT_EQ(h.quits, 0);
}

// Handing the drawing to the sibling program: file names, socket and launch.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLineEdit>

#include "dxf/reader.h"
#include "geom/entities/entity_circle.h"
#include "support/shapes.h"
#include "support/recording_program.h"
#include "zorncad/commands/ui/settings_dialog.h"
#include "zorncad/link/handoff_file.h"
#include "zorncad/platform/identity.h"
#include "zorncad/platform/local_socket.h"
#include "../window/window_fixture.h"
#include "support/finish_job.h"

namespace zorncad::link::testing {
namespace {

using test_support::Ask;
using window::testing::WindowTest;

TEST(HandoffFile, NamesAreStampedAndSanitised) {
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    // The last suffix goes, then leading dots, then each character unfit for a name becomes an
    // underscore. `..\nevil;$(x)` loses its two dots, the line feed turns into `_`, `;$(` into
    // `___` and `)` into `_`. A name of dots alone has nothing left and falls back to `drawing`;
    // spaces and umlauts stay.
    const std::vector<std::pair<std::optional<QString>, QString>> cases = {
        {std::nullopt, "drawing_20260102-030405.dxf"},
        {QStringLiteral("/x/bracket.v2.zorncad"), "bracket.v2_20260102-030405.dxf"},
        {QStringLiteral("/x/..\nevil;$(x).zorncad"), "_evil___x__20260102-030405.dxf"},
        {QStringLiteral("/x/.zorncad"), "zorncad_20260102-030405.dxf"},
        {QStringLiteral("/x/..."), "drawing_20260102-030405.dxf"},
        {QStringLiteral("/x/Schild \u00e4.dxf"), "Schild \u00e4_20260102-030405.dxf"},
    };
    for (const auto& [path, want] : cases) EXPECT_EQ(handoff_file_name(path, when), want);
}

// Gives each test a hand-off folder of its own and points both places where the sibling is looked
// up into that folder, so by default no sibling is found. A test then adds what it needs: a
// program, a script install or a listening RunningSibling.
class SendTest : public WindowTest {
protected:
    void SetUp() override {
        // Has to come first, since the window `w` used below is set up by the base fixture.
        WindowTest::SetUp();
        handoff = QStringLiteral(MENDREL_TEST_TMP "/send/") +
                  QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder is named after the test and survives from one run to the next; old DXF files
        // in it would upset the counts taken from dxf_files().
        QDir(handoff).removeRecursively();
        QDir().mkpath(handoff);
        w->settings.setValue("handoff_dir", handoff);
        // Neither folder exists yet: `bin` appears when a test writes a program there,
        // `programdata` when script_install() runs.
        qputenv("ZORN_MENDREL_EXE", (handoff + "/bin").toUtf8());
        qputenv("PROGRAMDATA", (handoff + "/programdata").toUtf8());
    }
    void TearDown() override {
        // The environment belongs to the whole process, so later tests would otherwise inherit
        // these paths.
        qunsetenv("ZORN_MENDREL_EXE");
        qunsetenv("PROGRAMDATA");
        WindowTest::TearDown();
    }
    // A script install of the sibling, its torvex/app.py holding `app_py`,
    // started through the recording stand-in of its own python3.
    void script_install(const QByteArray& app_py) {
        // Must match the PROGRAMDATA value from SetUp(), under which the install is looked up.
        const QString app = handoff + "/programdata/Halvane/Torvane/app";
        QDir().mkpath(app + "/torvex");
        QFile run(app + "/run.py");
        ASSERT_TRUE(run.open(QIODevice::WriteOnly));
        QFile marker(app + "/torvex/app.py");
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        // This text decides whether the install counts as having the link: the tests pass it with
        // or without `mendrel_link` and expect different outcomes.
        marker.write(app_py);
        ASSERT_TRUE(test_support::write_program(handoff + "/programdata/Halvane/Torvane/venv/bin/python3"));
    }
    // Send to Torvane to its end: the file written on the worker, then handed over.
    void send() {
        w->sibling->send_to_torvane();
        // The file is written on a worker, so without this wait the tests would look at the
        // folder, the history and the prompter too early.
        test_support::finish_job(w->sibling->sending);
    }
    // Looks at the top level of the folder alone, so the programs and installs in its subfolders
    // are not counted.
    QStringList dxf_files() const { return QDir(handoff).entryList({"*.dxf"}, QDir::Files); }
    QString handoff;
};

TEST_F(SendTest, NothingToSend) {
    send();
    EXPECT_EQ(history().last(), QStringLiteral("Nothing to send (check that your layers are set to Export)."));
    EXPECT_TRUE(dxf_files().isEmpty());
    EXPECT_EQ(w->last_action, actions::ActionId::SendToTorvane);
}

// A running sibling on its socket: what each connection sent, in order.
class RunningSibling {
public:
    RunningSibling() {
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(platform::listen_private(server, platform::LINK_CAM));
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QLocalSocket* s = server.nextPendingConnection()) {
                // The entry is made on connecting, not on the first bytes, so a connection that
                // sends nothing is seen too.
                received.emplace_back();
                const std::size_t k = received.size() - 1;
                // Holds the index, not a reference: the vector may move its elements when the next
                // connection adds one. Bytes are appended because a line can arrive in several
                // pieces.
                QObject::connect(s, &QLocalSocket::readyRead, [this, k, s] { received[k] += s->readAll(); });
            }
        });
    }
    // What the connections before this call sent: a probe connection made
    // now is taken after every earlier one.
    std::vector<QByteArray> earlier_connections() {
        const std::size_t before = received.size();
        platform::send_bytes(platform::LINK_CAM, "PROBE\n", 400, 400);
        EXPECT_TRUE(test_support::wait_until([&] { return received.size() > before && !received.back().isEmpty(); }));
        std::vector<QByteArray> earlier = received;
        // The last entry is the probe itself. It is dropped from this copy but stays in
        // `received`, so a second call on the same object would return the first probe as an
        // earlier connection.
        if (!earlier.empty()) earlier.pop_back();
        return earlier;
    }
    QLocalServer server;
    std::vector<QByteArray> received;
};

// Nothing found installed, or a script install with the link: the running sibling gets the file.
TEST_F(SendTest, RunningSiblingGetsAnOpenLine) {
    w->doc.add({std::make_shared<geom::Circle>(geom::Pt{1, 1}, 0.5)});
    // The round without an install has to come first, since script_install() leaves its files in
    // place for the rest of the test.
    for (const bool script : {false, true}) {
        if (script) script_install("LINK = 'mendrel_link'\n");
        // Made anew in each round, so `received` starts empty and the comparison below sees this
        // round's connection alone.
        RunningSibling sibling;
        send();
        ASSERT_EQ(dxf_files().size(), 1);
        const QString path = handoff + "/" + dxf_files()[0];
        EXPECT_TRUE(dxf_files()[0].startsWith(QStringLiteral("drawing_")));
        EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
        EXPECT_EQ(sibling.earlier_connections(), std::vector<QByteArray>{("OPEN " + path + "\n").toUtf8()});
        EXPECT_EQ(history().last(), QStringLiteral("Sent 1 entities to running Torvane: ") + dxf_files()[0]);
        // The next round again expects exactly one DXF in the folder.
        QFile::remove(path);
    }
}

// The hand-off file says what the cut file cuts: a slot narrower than the
// cut file's kerf keeps its own layer instead of INSIDE.
TEST_F(SendTest, AnOpeningNarrowerThanTheCutKerfKeepsItsOwnLayer) {
    w->doc.add({test_support::rect_size(0, 0, 4, 3), test_support::rect_size(1, 1, 0.04, 0.5),
                test_support::circle_radius({3, 1.5}, 0.25)});
    // The slot is 0.04 wide, less than the kerf of 0.06, so it keeps CUT. The circle is 0.5 across
    // and becomes INSIDE, and the plate around both becomes OUTSIDE; the layers are read back in
    // drawing order.
    w->canvas->cut_kerf = 0.06;
    // Takes the file, so that send() does not end in the question asked when no sibling is found.
    RunningSibling sibling;
    send();
    ASSERT_EQ(dxf_files().size(), 1);
    const dxf::Document sent = dxf::read_file((handoff + "/" + dxf_files()[0]).toStdString());
    std::vector<std::string> layers;
    for (const dxf::Entity& e : sent.modelspace()) layers.push_back(e.layer);
    EXPECT_EQ(layers, (std::vector<std::string>{"OUTSIDE", "CUT", "INSIDE"}));
}

// A sibling installed without the link never gets the file, running or not:
// the user is offered its folder instead.
TEST_F(SendTest, SiblingWithoutTheLinkIsOfferedTheFolderOnly) {
    script_install("def main():\n    pass\n");
    w->doc.add({std::make_shared<geom::Circle>(geom::Pt{1, 1}, 0.5)});
    RunningSibling sibling;
    for (const bool open_folder : {false, true}) {
        prompter.expect(Ask::Confirm);
        prompter.confirm_answer = open_folder;
        // The prompter keeps the questions of both rounds, so the count is compared with the one
        // before this send.
        const qsizetype asked = prompter.confirms.size();
        send();
        ASSERT_EQ(dxf_files().size(), 1);
        ASSERT_EQ(prompter.confirms.size(), asked + 1);
        const QString path = handoff + "/" + dxf_files()[0];
        EXPECT_EQ(prompter.confirm_titles.last(), QStringLiteral("Torvane can't receive yet"));
        EXPECT_EQ(prompter.confirms.last(),
                  QStringLiteral("This Torvane version doesn't have the Mendrel link, so the drawing can't be "
                                 "pushed into it automatically.\n\nThe DXF is saved here \u2014 open it in Torvane "
                                 "with File \u2192 Open DXF:\n") +
                      path + QStringLiteral("\n\nOpen that folder now?"));
        EXPECT_EQ(prompter.opened_externally, open_folder ? QStringList{handoff} : QStringList{});
        EXPECT_EQ(history().last(), QStringLiteral("DXF for Torvane: ") + path) << "nothing sent, nothing started";
        QFile::remove(path);
    }
    // The sibling was listening through both rounds, so an empty list shows that the missing link
    // alone kept the file back.
    EXPECT_TRUE(sibling.earlier_connections().empty());
}

TEST_F(SendTest, ScriptInstallWithTheLinkIsStartedThroughItsPython) {
    // A comment is enough here: the name has to occur in the file, not in working code.
    script_install("# mendrel_link\n");
    w->doc.add({std::make_shared<geom::Circle>(geom::Pt{1, 1}, 0.5)});
    send();
    ASSERT_EQ(dxf_files().size(), 1);
    ASSERT_EQ(history().last(), QStringLiteral("Launched Torvane with ") + dxf_files()[0]);
    const QString app = handoff + "/programdata/Halvane/Torvane/app";
    // The started program runs on its own, so the record is waited for. It holds the app folder,
    // then run.py and the DXF.
    EXPECT_EQ(test_support::file_when_written(handoff + "/programdata/Halvane/Torvane/venv/bin/got"),
              app + "\n" + app + "/run.py\n" + handoff + "/" + dxf_files()[0]);
}

TEST_F(SendTest, SiblingNotRunningIsStartedWithTheFile) {
    w->doc.add({std::make_shared<geom::Circle>(geom::Pt{1, 1}, 0.5)});
    // Puts a program into the folder that ZORN_MENDREL_EXE names, which is how it is found here;
    // its record has no script line.
    ASSERT_TRUE(test_support::write_program(handoff + "/bin/Torvane"));
    send();
    ASSERT_EQ(dxf_files().size(), 1);
    EXPECT_EQ(history().last(), QStringLiteral("Launched Torvane with ") + dxf_files()[0]);
    EXPECT_EQ(test_support::file_when_written(handoff + "/bin/got"),
              handoff + "/bin\n" + handoff + "/" + dxf_files()[0]);
}

TEST_F(SendTest, NoSiblingAndNoWayToSetItWarnsWithoutOfferingSettings) {
    // With the Settings action disabled, a question leading there would be a dead end, so a plain
    // warning is expected and its text must not mention Settings. The DXF is saved all the same
    // and its path given.
    w->actions_by_id.at(actions::ActionId::Settings)->setEnabled(false);
    w->doc.add({std::make_shared<geom::Circle>(geom::Pt{1, 1}, 0.5)});
    prompter.expect(Ask::Warning);
    send();
    ASSERT_EQ(dxf_files().size(), 1u);
    ASSERT_EQ(prompter.warnings.size(), 1u);
    EXPECT_EQ(prompter.warnings[0].first, QStringLiteral("Torvane not set"));
    EXPECT_TRUE(prompter.warnings[0].second.startsWith("DXF saved to:\n" + handoff + "/" + dxf_files()[0] + "\n\n"))
        << prompter.warnings[0].second.toStdString();
    EXPECT_FALSE(prompter.warnings[0].second.contains(QStringLiteral("in Settings")));
}

TEST_F(SendTest, NoSiblingOffersTheSettingsAndSendsOnceTheProgramIsSet) {
    w->doc.add({std::make_shared<geom::Circle>(geom::Pt{1, 1}, 0.5)});
    QDir().mkpath(handoff + "/elsewhere");
    // Neither the folder nor the name is one that the lookup would find, so the launch below can
    // come from the stored setting alone.
    const QString program = handoff + "/elsewhere/cutter";
    QFile exe(program);
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write("#!/bin/sh\nexit 0\n");
    // Closed before the launch: the text has to reach the disk, and Linux refuses to run a file
    // that is still open for writing.
    exe.close();
    // A newly created file has no execute permission, and without it the program could not be
    // started.
    exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner);
    prompter.expect(Ask::Confirm).expect(Ask::Dialog);
    prompter.confirm_answer = true;
    // Capturing by reference is fine because the answer is used within send() below, while
    // `program` still exists.
    prompter.dialog_answers.push_back([&](QDialog& d) {
        static_cast<commands::ui::SettingsDialog&>(d).pc_path->setText(program);
        return true;
    });
    send();
    ASSERT_EQ(prompter.confirms.size(), 1);
    EXPECT_TRUE(prompter.confirms[0].endsWith(QStringLiteral("\nSet it now in Settings?")));
    EXPECT_EQ(prompter.dialog_titles, QStringList{QStringLiteral("Settings")});
    EXPECT_EQ(w->settings.value("torvane_path").toString(), program);
    // The single send() asks, stores the path and goes on to launch; the user does not have to
    // send again.
    EXPECT_EQ(history().last(), QStringLiteral("Launched Torvane with ") + dxf_files()[0]);
}

TEST_F(SendTest, AnExportFailureIsShownAndNothingIsHandedOver) {
    w->doc.add({std::make_shared<geom::Circle>(geom::Pt{1, 1}, 0.5)});
    // A unit the export does not accept, which makes the writing of the file fail.
    w->settings.setValue("exp_units", "ft");
    prompter.expect(Ask::Critical);
    send();
    ASSERT_EQ(prompter.criticals.size(), 1u);
    EXPECT_EQ(prompter.criticals[0].first, QStringLiteral("Send failed"));
    EXPECT_FALSE(history().last().startsWith(QStringLiteral("DXF for Torvane")));
}

}  // namespace
}  // namespace zorncad::link::testing

// The installer download against a scripted https server: names, a verified
// file, a wrong checksum, cancelling mid-stream, a stalled answer, the size
// cap and what is left on disk each time.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/fake_http_server.h"
#include "zorncad/update/crypto.h"
#include "zorncad/update/download.h"
#include "test_signing.h"

using namespace zorncad::update;
using namespace std::chrono_literals;
using signing::json;
namespace ts = zorncad::test_support;
using ts::FakeHttpServer, ts::HttpAnswer, ts::HttpCall, ts::Tls;

TEST(UpdateDownload, InstallerNames) {
    // The file name in the record comes first, then the last part of the url's path, then a fixed
    // name. Folders are cut off at either kind of slash, and a slash inside the query does not
    // count. A name that ends in neither .exe nor .msi gets .exe added, so setup.zip becomes
    // setup.zip.exe.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"filename": "../../x.exe", "url": "https://h/a.exe"})", "x.exe"},
        {R"({"filename": "C:\\Temp\\x.exe"})", "x.exe"},
        {R"({"filename": "Setup.MSI"})", "Setup.MSI"},
        {R"({"filename": "setup.zip"})", "setup.zip.exe"},
        {R"({"filename": "..", "url": "https://h/"})", "Halvane_Setup.exe"},
        {R"({"filename": "", "url": "https://h/download?id=7"})", "download.exe"},
        {R"({"url": "https://h/a/b/"})", "Halvane_Setup.exe"},
        {R"({"url": "https://h/a/Mendrel-1.3.exe?x=/y"})", "Mendrel-1.3.exe"},
    };
    for (const auto& [info, name] : cases) EXPECT_EQ(installer_name(json(info)), QString::fromLatin1(name)) << info;
}

TEST(UpdateDownload, OnlyHttpsAddressesWithAChecksum) {
    // The scheme is matched without regard to case.
    EXPECT_TRUE(is_downloadable(json(R"({"url": "HTTPS://h/x.exe", "sha256": "ab"})")));
    for (const char* info : {R"({"url": "http://h/x.exe", "sha256": "ab"})", R"({"url": "https://h/x.exe", "sha256": ""})",
                             R"({"url": "https://h/x.exe"})", R"({"sha256": "ab"})"})
        EXPECT_FALSE(is_downloadable(json(info))) << info;
}

namespace {

// A TLS server and an empty folder to download into. The handler reads `reply` at the time of each
// call, so a test shapes the next answer by changing that field.
struct Fixture {
    FakeHttpServer server{Tls::On};
    QTemporaryDir folder;
    // 700,003 bytes, which the server sends in 11 pieces of at most 65,536, so there is time to
    // report progress or cancel between them.
    QByteArray installer = QByteArray(700'000, 'i') + "end";
    HttpAnswer reply{200, installer};

    Fixture() {
        reply.piece_size = 65'536;
        reply.piece_delay_ms = 1;
        server.handler = [this](const HttpCall&) { return reply; };
    }
    // The size of 5 is deliberately far from the real length: it shows whether a reported total
    // came from the answer or from this record.
    UpdateInfo info(const QByteArray& sha) const {
        UpdateInfo i = {{"latest", "1.3"},
                        {"url", (server.base() + "/api/v1/update/download/7?t=1").toStdString()},
                        {"sha256", sha.toStdString()},
                        {"size", 5},
                        {"filename", "Setup 1.3.exe"}};
        return i;
    }
    Transport transport() const { return {ts::client_tls()}; }
    // Lists hidden files too, so that a partial file cannot go unnoticed under a hidden name.
    QStringList left_on_disk() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
};

// Runs the download and returns the kind of its DownloadError; other exceptions pass through to
// the test. If nothing is thrown the test is already marked as failed, and the value returned only
// gives the caller something to compare.
DownloadError::Kind failure(const std::function<void()>& run) {
    try {
        run();
    } catch (const DownloadError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no failure";
    return DownloadError::Kind::Failed;
}

}  // namespace

TEST(UpdateDownload, VerifiedFileWithProgressReplacingEarlierFiles) {
    Fixture f;
    const QString target = QDir(f.folder.path()).filePath("Setup 1.3.exe");
    // An old installer and an old partial file are both in the way; neither may survive or end up
    // mixed into the new file.
    for (const QString& stale : {target, target + ".part"}) {
        QFile file(stale);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old old old old old old old old old old");
    }
    std::vector<std::pair<qint64, qint64>> progress;
    // Each piece is told in the progress before the next is sent.
    f.reply.next_piece = [&progress](qint64 sent) { return !progress.empty() && progress.back().first >= sent; };
    const QString path = download_installer(f.info(sha256_hex(f.installer)), f.folder.path(),
                                            [&](qint64 r, qint64 t) { progress.emplace_back(r, t); }, nullptr,
                                            f.transport());
    EXPECT_EQ(path, target);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), f.installer);
    EXPECT_EQ(f.left_on_disk(), QStringList{"Setup 1.3.exe"});
    ASSERT_GT(progress.size(), 3u);
    // The total is the length announced by the answer, 700,003, and not the 5 in the record.
    EXPECT_EQ(progress.back(), std::make_pair(qint64(f.installer.size()), qint64(f.installer.size())));
    EXPECT_EQ(f.server.calls[0].headers.value("user-agent"), "Halvane-Updater");

    // Without a length the record's size is the expected total.
    f.reply.chunked = true;
    // Emptied so that next_piece waits for the reports of this run; the old ones would already
    // satisfy it.
    progress.clear();
    download_installer(f.info(sha256_hex(f.installer)), f.folder.path(),
                       [&](qint64 r, qint64 t) { progress.emplace_back(r, t); }, nullptr, f.transport());
    EXPECT_EQ(progress.back().second, 5);
}

TEST(UpdateDownload, FailuresLeaveNoPartialFile) {
    Fixture f;
    const QByteArray good = sha256_hex(f.installer);
    // The whole file arrives here, and only then does its checksum turn out wrong, so a complete
    // partial file has to be removed.
    EXPECT_EQ(failure([&] { download_installer(f.info(sha256_hex("other")), f.folder.path(), {}, nullptr, f.transport()); }),
              DownloadError::Kind::Mismatch);
    EXPECT_TRUE(f.left_on_disk().isEmpty());

    net::Cancel cancel;
    qint64 seen = 0;
    EXPECT_EQ(failure([&] {
                  download_installer(
                      f.info(good), f.folder.path(),
                      [&](qint64 r, qint64) {
                          seen = r;
                          // Cancels from inside the progress callback, once more than 100,000 of
                          // the 700,003 bytes have arrived.
                          if (r > 100'000) cancel.cancel();
                      },
                      &cancel, f.transport());
              }),
              DownloadError::Kind::Cancelled);
    // The last report lies below the full size, so the transfer stopped midway and was not merely
    // discarded at the end.
    EXPECT_LT(seen, f.installer.size());
    EXPECT_TRUE(f.left_on_disk().isEmpty());

    f.reply.piece_delay_ms = 60'000;  // one piece, then silence
    // The limit of 300 ms runs out long before the next piece is due after 60 seconds.
    EXPECT_EQ(failure([&] { download_installer(f.info(good), f.folder.path(), {}, nullptr, f.transport(), 300ms); }),
              DownloadError::Kind::Failed);
    EXPECT_TRUE(f.left_on_disk().isEmpty());

    // With the delay gone, what ends this transfer is the connection closing after 300,000 bytes
    // and not the time limit.
    f.reply.piece_delay_ms = 0;
    f.reply.cut_after = 300'000;
    EXPECT_EQ(failure([&] { download_installer(f.info(good), f.folder.path(), {}, nullptr, f.transport()); }),
              DownloadError::Kind::Failed);
    EXPECT_TRUE(f.left_on_disk().isEmpty());

    // Plain http, and a folder that cannot take the file.
    UpdateInfo plain = f.info(good);
    plain["url"] = "http://127.0.0.1:1/x.exe";
    // Refused as incomplete from the record alone, as is the record without a checksum below.
    EXPECT_EQ(failure([&] { download_installer(plain, f.folder.path(), {}); }), DownloadError::Kind::Incomplete);
    UpdateInfo no_sum = f.info("");
    EXPECT_EQ(failure([&] { download_installer(no_sum, f.folder.path(), {}); }), DownloadError::Kind::Incomplete);
    EXPECT_EQ(failure([&] { download_installer(f.info(good), f.folder.path() + "/missing", {}, nullptr, f.transport()); }),
              DownloadError::Kind::Failed);
    // The wrong checksum, the cancel, the stall and the cut each made one call. The plain address,
    // the missing checksum and the missing folder were turned down before any request reached the
    // server.
    EXPECT_EQ(f.server.calls.size(), 4u);
}

TEST(UpdateDownload, RedirectToPlainHttpIsNotFollowed) {
    Fixture f;
    FakeHttpServer plain;
    f.reply = HttpAnswer{302};
    f.reply.extra_headers = "Location: " + plain.base() + "/x.exe\r\n";
    // The checksum is that of an empty file, so a redirect answer without a body would pass if it
    // were taken for the installer. The failure must come from the redirect itself.
    EXPECT_EQ(failure([&] { download_installer(f.info(sha256_hex("")), f.folder.path(), {}, nullptr, f.transport()); }),
              DownloadError::Kind::Failed);
    EXPECT_TRUE(plain.calls.empty());
}

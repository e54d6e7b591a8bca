#pragma once
// A design-library server for the window tests: designs, their files and
// thumbnails, answering the library's endpoints on 127.0.0.1; every request is
// recorded by the underlying fake server. Each test gets its own cache folder.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "geom/entities/entity_poly.h"
#include "support/fake_http_server.h"
#include "support/fake_prompter.h"
#include "support/wait_until.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/online/design_packing.h"
#include "zorncad/online/gzip_bytes.h"
#include "zorncad/online/ui/library_dialog.h"
#include "zorncad/online/ui/library_host.h"
#include "zorncad/online/ui/background.h"
#include "support/shapes.h"

namespace zorncad::online::ui::testing {

using test_support::FakeHttpServer;
using test_support::HttpAnswer;
using test_support::HttpCall;

using test_support::rect_size;

// A PNG picture of w x h pixels.
QByteArray png_bytes(int w = 8, int h = 6);

using test_support::wait_until;

// Runs the event loop until `done`; true when it came to that.
inline bool wait_for(const std::function<bool()>& done) { return wait_until(done); }

// Spins the event loop until the window's listing has arrived and its list
// is filled; true when it came to that in time.
inline bool settled(const LibraryDialog& dialog) {
    return wait_for([&] { return !dialog.loading(); });
}

struct FakeLibrary {
    FakeHttpServer server;
    std::vector<Json> mine;
    std::vector<Json> shared;
    std::map<qint64, QByteArray> files;   // id -> gzip bytes of the stored design
    std::map<qint64, HttpAnswer> thumbs;  // id -> answer; missing: 404
    // Answers for paths the table above does not cover (upload, edit, delete, categories).
    std::function<HttpAnswer(const HttpCall&)> other = [](const HttpCall&) {
        return HttpAnswer(200, R"({"ok": true, "categories": ["Signs", "Gates"]})");
    };

    FakeLibrary();
    ServerConfig config() const { return {QString::fromLatin1(server.base()), QStringLiteral("tok-XYZ")}; }
    // How many requests went to exactly this path.
    int count(const QByteArray& path) const;
    int count_ending(const QByteArray& tail) const;
    // A design record of the account with its stored file (a w x h rectangle).
    Json add(qint64 id, const QString& name, const QString& category, double w = 2, double h = 1,
             Json extra = Json::object());
};

// Per test: a private cache folder, a canvas on a fresh drawing, a strict
// prompter, and no loader left running afterwards.
class LibraryTest : public ::testing::Test {
protected:
    LibraryTest();
    ~LibraryTest() override;
    LibraryHost host() { return {cv, prompter, lib.config(), [this](const QString& l) { logged << l; }, nullptr}; }
    QString cached(const QString& name) const { return QDir(cache.path()).filePath(QStringLiteral("Halvane/Mendrel/library_cache/") + name); }

    QTemporaryDir cache;
    FakeLibrary lib;
    document::Document doc;
    canvas::Canvas cv{doc};
    test_support::FakePrompter prompter;
    QStringList logged;
};

}  // namespace zorncad::online::ui::testing

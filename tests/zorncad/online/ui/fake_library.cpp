/*
 * Answers the window tests' requests from plain containers: the handler the constructor installs
 * looks into mine, shared, files and thumbs at each request, so a test can change them between two
 * requests. What it doesn't know goes to `other`. add() enters a record in mine together with its
 * packed file. The fixture points the cache at its temporary folder and ends background work
 * before its members go.
 */
#include "fake_library.h"

#include <QBuffer>
#include <QImage>

#include <nlohmann/json.hpp>

namespace zorncad::online::ui::testing {

QByteArray png_bytes(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

namespace {

qint64 id_in(const QByteArray& path) {
    const QList<QByteArray> parts = path.split('/');  // "", "api", "v1", "designs", id, what
    // "/api/v1/designs/7/file" splits into six parts and gives 7; a path of another shape gives
    // -1, for which add() stores no file.
    return parts.size() == 6 ? parts[4].toLongLong() : -1;
}

HttpAnswer listing(const std::vector<Json>& designs) {
    Json answer = {{"ok", true}, {"designs", designs}};
    return HttpAnswer(200, QByteArray::fromStdString(answer.dump()));
}

}  // namespace

FakeLibrary::FakeLibrary() {
    server.handler = [this](const HttpCall& call) {
        if (call.path == "/api/v1/designs?scope=mine") return listing(mine);
        if (call.path == "/api/v1/designs?scope=shared") return listing(shared);
        if (call.method == "GET" && call.path.endsWith("/file")) {
            const auto it = files.find(id_in(call.path));
            if (it == files.end()) return HttpAnswer(404, R"({"message": "No such design."})");
            HttpAnswer a(200, it->second);
            a.content_type = "application/gzip";
            return a;
        }
        if (call.method == "GET" && call.path.endsWith("/thumb")) {
            const auto it = thumbs.find(id_in(call.path));
            return it == thumbs.end() ? HttpAnswer(404, "{}") : it->second;
        }
        return other(call);
    };
}

int FakeLibrary::count(const QByteArray& path) const {
    return static_cast<int>(
        std::count_if(server.calls.begin(), server.calls.end(), [&](const HttpCall& c) { return c.path == path; }));
}

int FakeLibrary::count_ending(const QByteArray& tail) const {
    return static_cast<int>(std::count_if(server.calls.begin(), server.calls.end(),
                                          [&](const HttpCall& c) { return c.path.endsWith(tail); }));
}

Json FakeLibrary::add(qint64 id, const QString& name, const QString& category, double w, double h, Json extra) {
    // The change stamp is 1000 + id, so design 1 is cached under the name 1_1001.
    Json m = {{"id", id},
              {"name", name.toStdString()},
              {"category", category.toStdString()},
              {"share", "private"},
              {"updated", 1000 + id},
              {"mine", true}};
    // Runs after the defaults, so `extra` can replace them as well as add keys.
    for (auto& [key, value] : extra.items()) m[key] = value;
    mine.push_back(m);
    files[id] = pack({rect_size(0, 0, w, h)}, name).gz;
    return m;
}

LibraryTest::LibraryTest() { qputenv("LOCALAPPDATA", QFile::encodeName(cache.path())); }

LibraryTest::~LibraryTest() {
    // Order matters: loaders are stopped and waited for, then their queued events run while the
    // cache folder still applies.
    stop_background();
    wait_for([] { return running_background() == 0; });
    QCoreApplication::processEvents();
    qunsetenv("LOCALAPPDATA");
}

}  // namespace zorncad::online::ui::testing

// The native drawing file: Python's JSON text, atomic saves, all-or-nothing loads.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "base/errors.h"
#include "zorncad/files/native_file.h"
#include "zorncad/geom/entity_kinds.h"

namespace {

using namespace zorncad;
using Json = nlohmann::ordered_json;

std::string read_all(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
}

void write_all(const QString& path, const std::string& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

document::Document sample() {
    document::Document doc;
    doc.units = "mm";
    doc.sheet = {96.0, 48.5};
    doc.layers.set("Caf\xC3\xA9 \xE2\x82\xAC", document::Layer{"#123456", false, true, false});
    doc.current_layer = "Caf\xC3\xA9 \xE2\x82\xAC";
    doc.meta = Json::object({{"job", {{"customer", "ACME"}}}});
    doc.entities.push_back(std::make_shared<geom::Line>(geom::Pt{0.1, 0.2}, geom::Pt{1.0 / 3.0, 2}, "CUT"));
    auto poly = std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {2, 0}, {2, 1}}, std::vector<double>{0.5, 0, 0}, true, "MARK");
    poly->cut = "inside";
    doc.entities.push_back(poly);
    doc.entities.push_back(std::make_shared<geom::Circle>(geom::Pt{5, 5}, 0.25, "DRILL"));
    return doc;
}

TEST(NativeFile, SavesPythonJsonTextAndReadsBackTheSame) {
    QTemporaryDir dir;
    const QString path = dir.filePath("part.zorncad");
    const document::Document doc = sample();
    files::save_native(path, doc);
    const std::string text = read_all(path);

    EXPECT_EQ(text.rfind(R"({"app": "Halvane Mendrel", "version": 1, "units": "mm", "sheet": [96.0, 48.5], "layers": {)", 0), 0u) << text;
    EXPECT_NE(text.find(R"("Caf\u00e9 \u20ac": {"color": "#123456", "visible": false, "locked": true, "export": false})"), std::string::npos);
    EXPECT_NE(text.find(R"("current_layer": "Caf\u00e9 \u20ac", "meta": {"job": {"customer": "ACME"}}, "entities": [{)"), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }));

    // Python reads it and writes exactly the same text.
    const std::string command = "/usr/bin/python3 -c \"import json,sys; t=open(sys.argv[1]).read(); "
                                "sys.stdout.write('same' if json.dumps(json.loads(t)) == t else 'differs')\" '" +
                                path.toStdString() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    char answer[16] = {};
    ASSERT_TRUE(pipe);
    ASSERT_TRUE(std::fgets(answer, sizeof answer, pipe));
    pclose(pipe);
    EXPECT_STREQ(answer, "same");

    const files::NativeContent back = files::load_native(path);
    EXPECT_EQ(back.data["units"], "mm");
    EXPECT_EQ(back.data["current_layer"], "Caf\xC3\xA9 \xE2\x82\xAC");
    ASSERT_EQ(back.entities.size(), doc.entities.size());
    for (std::size_t i = 0; i < doc.entities.size(); ++i) EXPECT_EQ(back.entities[i]->to_dict(), doc.entities[i]->to_dict());
    EXPECT_EQ(back.entities[1]->cut, "inside");

    // Saving again over the file replaces it and leaves nothing beside it.
    document::Document empty;
    empty.meta = nullptr;
    files::save_native(path, empty);
    const std::string second = read_all(path);
    EXPECT_NE(second.find(R"("meta": {}, "entities": []})"), std::string::npos) << second;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"part.zorncad"});
    EXPECT_TRUE(files::load_native(path).entities.empty());
}

TEST(NativeFile, FailedSaveLeavesTheTargetAlone) {
    QTemporaryDir dir;
    EXPECT_THROW(files::save_native(dir.filePath("missing/part.zorncad"), sample()), std::runtime_error);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
    // A folder where the file should be (CI runs as root, so no permission trick).
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.zorncad"));
    EXPECT_THROW(files::save_native(dir.filePath("taken.zorncad"), sample()), std::runtime_error);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST(NativeFile, LoadsLooseButValidFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("loose.zorncad");
    // Other spacing, other app and version, no optional members, an unknown kind between two known ones.
    write_all(path, R"({ "app":"Other","version":2,
        "entities":[{"t":"line","layer":"A","p0":[0,0],"p1":[1,1]},{"t":"spaceship"},{"t":"circle","layer":"B","c":[0,0],"r":1}]})");
    const files::NativeContent content = files::load_native(path);
    EXPECT_FALSE(content.data.contains("units"));
    ASSERT_EQ(content.entities.size(), 2u);
    EXPECT_EQ(content.entities[0]->layer, "A");
    EXPECT_EQ(content.entities[1]->layer, "B");
    write_all(path, "{}");
    EXPECT_TRUE(files::load_native(path).entities.empty());
    EXPECT_THROW(files::load_native(dir.filePath("absent.zorncad")), std::runtime_error);
}

TEST(NativeFile, BadFilesAreRefusedWhole) {
    const std::string line = R"({"t": "line", "layer": "A", "p0": [0, 0], "p1": [1, 1]})";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"byte-order mark", "\xEF\xBB\xBF{}"},
        {"array", "[]"},
        {"not JSON", "{\"units\": "},
        {"not UTF-8", "{\"meta\": {\"a\": \"\xFF\"}}"},
        {"unit", R"({"units": "cm"})"},
        {"sheet size", R"({"sheet": [0, 48]})"},
        {"sheet shape", R"({"sheet": [96, 48, 1]})"},
        {"sheet NaN", R"({"sheet": [NaN, 48]})"},
        {"layer table", R"({"layers": [1, 2]})"},
        {"layer colour", R"({"layers": {"A": {"color": "red"}}})"},
        {"current layer", R"({"layers": {"A": {}}, "current_layer": "B"})"},
        {"meta", R"({"meta": 5})"},
        {"entities null", R"({"entities": null})"},
        {"entities object", R"({"entities": {"a": 1}})"},
        {"record", R"({"entities": [5]})"},
        {"cut word", R"({"entities": [{"t": "line", "cut": "sideways", "layer": "A", "p0": [0, 0], "p1": [1, 1]}]})"},
        {"missing key", "{\"entities\": [" + line + R"(, {"t": "circle", "c": [0, 0]}]})"},
        {"infinite number", R"({"entities": [{"t": "line", "layer": "A", "p0": [Infinity, 0], "p1": [1, 1]}]})"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.zorncad");
    for (const auto& [name, text] : cases) {
        write_all(path, text);
        try {
            files::load_native(path);
            ADD_FAILURE() << name << " was accepted";
        } catch (const base::ValueError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Not a valid drawing: ", 0), 0u) << name << ": " << e.what();
        }
    }
}

}  // namespace

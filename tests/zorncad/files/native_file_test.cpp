// The native drawing file: Python's JSON text, atomic saves, all-or-nothing loads.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "base/errors.h"
#include "base/json_text.h"
#include "scratch_path.h"
#include "support/peak_memory.h"
#include "zorncad/files/native_file.h"
#include "zorncad/files/native_stream.h"
#include "geom/entities/entity_kinds.h"
#include "geom/entities/entity_record.h"
#include "zorncad/text/text_build.h"

namespace {

using namespace zorncad;
using Json = nlohmann::ordered_json;

// Called from value-returning code, where gtest's ASSERT macros cannot be used, so the open is
// only EXPECTed. If it fails, the test goes on with an empty string and is still marked as failed.
std::string read_all(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
}

// The ASSERT below leaves only this helper, not the calling test. A failed open is reported, and
// the caller then runs on with whatever the path held before.
void write_all(const QString& path, const std::string& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes go out with their explicit size and without text mode, so invalid UTF-8 and line
    // breaks in the test data reach the file unchanged. The QFile destructor flushes and closes it
    // before the caller loads the path.
    f.write(text.data(), static_cast<qint64>(text.size()));
}

// The shared drawing of several tests. Its values are picked for what a save could lose:
// fractions, a non-ASCII layer name, nested meta and three entity kinds.
// ReadCountsTheRecordsAndStopsWhenCancelled relies on there being exactly three entities.
document::Document sample() {
    document::Document doc;
    doc.units = "mm";
    doc.sheet = {96.0, 48.5};
    doc.layers.set("Caf\xC3\xA9 \xE2\x82\xAC", document::Layer{"#123456", false, true, false});
    doc.current_layer = "Caf\xC3\xA9 \xE2\x82\xAC";
    doc.meta = Json::object({{"job", {{"customer", "ACME"}}}});
    // 1.0 / 3.0 has no exact short decimal, so it comes back equal only if enough digits are
    // written.
    doc.entities.push_back(std::make_shared<geom::Line>(geom::Pt{0.1, 0.2}, geom::Pt{1.0 / 3.0, 2}, "CUT"));
    auto poly = std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {2, 0}, {2, 1}},
                                             std::vector<double>{0.5, 0, 0}, true, "MARK");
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

    // rfind with position 0 can match only at the start, so comparing it with 0 is a starts-with
    // test. It fixes the member order, and 96.0 must keep its ".0", as Python writes a float.
    EXPECT_EQ(
        text.rfind(R"({"app": "Halvane Mendrel", "version": 1, "units": "mm", "sheet": [96.0, 48.5], "layers": {)", 0),
        0u)
        << text;
    EXPECT_NE(
        text.find(R"("Caf\u00e9 \u20ac": {"color": "#123456", "visible": false, "locked": true, "export": false})"),
        std::string::npos);
    EXPECT_NE(
        text.find(R"("current_layer": "Caf\u00e9 \u20ac", "meta": {"job": {"customer": "ACME"}}, "entities": [{)"),
        std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // Where char is signed, a byte of 128 or more would be negative and pass a plain comparison,
    // hence the cast.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }));

    // Python reads it and writes exactly the same text.
    const std::string command =
        "/usr/bin/python3 -c \"import json,sys; t=open(sys.argv[1]).read(); "
        "sys.stdout.write('same' if json.dumps(json.loads(t)) == t else 'differs')\" '" +
        path.toStdString() + "'";
    // The path goes into the shell command between single quotes, so it must not contain one
    // itself. QTemporaryDir makes up the folder name here.
    FILE* pipe = popen(command.c_str(), "r");
    char answer[16] = {};
    ASSERT_TRUE(pipe);
    // fgets returns null when nothing was printed, for example because the interpreter is absent
    // or the script raised an error. Then the test stops here and does not compare an empty
    // answer.
    ASSERT_TRUE(std::fgets(answer, sizeof answer, pipe));
    pclose(pipe);
    EXPECT_STREQ(answer, "same");

    const files::NativeContent back = files::load_native(path);
    EXPECT_EQ(back.units, "mm");
    EXPECT_EQ(back.sheet, doc.sheet);
    EXPECT_EQ(back.layers, doc.layers);
    EXPECT_EQ(back.current_layer, "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(back.meta, doc.meta);
    EXPECT_EQ(back.data["app"], "Halvane Mendrel");
    // An ASSERT, because the loop below indexes both lists by the size of one.
    ASSERT_EQ(back.entities.size(), doc.entities.size());
    for (std::size_t i = 0; i < doc.entities.size(); ++i)
        EXPECT_EQ(back.entities[i]->to_dict(), doc.entities[i]->to_dict());
    EXPECT_EQ(back.entities[1]->cut, "inside");

    // Saving again over the file replaces it and leaves nothing beside it.
    document::Document empty;
    // A null meta must be written as an empty object, which the search for "meta": {} below
    // checks.
    empty.meta = nullptr;
    files::save_native(path, empty);
    const std::string second = read_all(path);
    EXPECT_NE(second.find(R"("meta": {}, "entities": []})"), std::string::npos) << second;
    // Hidden files are listed too, so a temporary file left behind under a dotted name would show
    // up as a second entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"part.zorncad"});
    EXPECT_TRUE(files::load_native(path).entities.empty());
}

TEST(NativeFile, FailedSaveLeavesTheTargetAlone) {
    QTemporaryDir dir;
    // The parent folder does not exist. The save must fail and not create it, which the next check
    // confirms.
    EXPECT_THROW(files::save_native(dir.filePath("missing/part.zorncad"), sample()), std::runtime_error);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
    // A folder where the file should be (CI runs as root, so no permission trick).
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.zorncad"));
    EXPECT_THROW(files::save_native(dir.filePath("taken.zorncad"), sample()), std::runtime_error);
    // The filter leaves folders out, so "taken.zorncad" itself is not listed. An empty list means
    // that the failed save left no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST(NativeFile, LoadsLooseButValidFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("loose.zorncad");
    // Other spacing, other app and version, no optional members, an unknown kind between two known ones.
    write_all(path, R"({ "app":"Other","version":2,
        "entities":[{"t":"line","layer":"A","p0":[0,0],"p1":[1,1]},{"t":"spaceship"},{"t":"circle","layer":"B","c":[0,0],"r":1}]})");
    const files::NativeContent content = files::load_native(path);
    // data holds only what the file said, while units, sheet, current_layer and meta are filled
    // with defaults. The missing unit is thus absent from data and still reads as "in" on the next
    // line.
    EXPECT_FALSE(content.data.contains("units"));
    EXPECT_EQ(content.units, "in");
    EXPECT_EQ(content.sheet, document::Sheet{});
    EXPECT_EQ(content.current_layer, "CUT");
    EXPECT_EQ(content.meta, Json::object());
    ASSERT_EQ(content.entities.size(), 2u);
    EXPECT_EQ(content.entities[0]->layer, "A");
    EXPECT_EQ(content.entities[1]->layer, "B");
    // The "spaceship" record is skipped and counted, and does not shift or stop the circle after
    // it.
    EXPECT_EQ(content.unread, 1u);
    // A file with no entity list is an empty drawing. That differs from a list whose records all
    // fail, which RecordsThatCannotBeReadAreCountedNotHeld expects to be refused.
    write_all(path, "{}");
    EXPECT_TRUE(files::load_native(path).entities.empty());
    EXPECT_THROW(files::load_native(dir.filePath("absent.zorncad")), std::runtime_error);

    // A file past the limit is refused before anything is read (a sparse file: no disk used).
    QFile huge(dir.filePath("huge.zorncad"));
    // resize sets the length without writing data. One byte past MAX_NATIVE_BYTES is the smallest
    // size that must be refused.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(files::MAX_NATIVE_BYTES + 1));
    huge.close();
    try {
        files::load_native(huge.fileName());
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("is larger than 256 MB."), std::string::npos) << e.what();
    }
}

// The real text builder and its check, for the tests that read texts.
struct RealTextBuilder {
    // The builder is a setting shared by the whole process. Tying it to an object's lifetime puts
    // the empty one back even when an ASSERT leaves the test early, so no later test depends on it
    // by accident.
    RealTextBuilder() { text::install_text_builder(); }
    ~RealTextBuilder() { geom::set_text_builder({}); }
};

TEST(NativeFile, BadFilesAreRefusedWhole) {
    const RealTextBuilder builder;
    // Comes before each bad text so that the fault lies in the second record. The expected
    // messages then say "entity 2", counted from 1, and one good record does not save the file.
    const std::string line = R"({"t": "line", "layer": "A", "p0": [0, 0], "p1": [1, 1]})";
    // A text whose parameters cannot be laid out, after a good record.
    const auto text_with = [&line](const std::string& params) {
        return "{\"entities\": [" + line + R"(, {"t": "text", "params": )" + params + "}]}";
    };
    struct Case {
        const char* name;
        std::string text;
        const char* reason = "";  // the end of "Not a valid drawing: <reason>", in part
    };
    // Each text breaks one rule. NaN and Infinity are refused as a sheet size or a coordinate,
    // although the streaming test below loads a NaN inside meta. In the raw strings \n stays two
    // characters, a JSON escape that becomes a line break only when parsed, so the "long line"
    // case has a short first line and a long second one.
    const std::vector<Case> cases = {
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
        {"current layer", R"({"current_layer": 7})"},
        {"meta", R"({"meta": 5})"},
        {"entities null", R"({"entities": null})"},
        {"entities object", R"({"entities": {"a": 1}})"},
        {"record", R"({"entities": [5]})"},
        {"cut word", R"({"entities": [{"t": "line", "cut": "sideways", "layer": "A", "p0": [0, 0], "p1": [1, 1]}]})"},
        {"missing key", "{\"entities\": [" + line + R"(, {"t": "circle", "c": [0, 0]}]})"},
        {"infinite number", R"({"entities": [{"t": "line", "layer": "A", "p0": [Infinity, 0], "p1": [1, 1]}]})"},
        {"empty text height", text_with(R"({"height": ""})"), "entity 2: Text parameter 'height' is not a number"},
        {"word spacing", text_with(R"({"spacing": "wide"})"), "entity 2: Text parameter 'spacing' is not a number"},
        {"null bridge", text_with(R"({"bridge_width": null})"), "'bridge_width' is not a number"},
        {"list parameter", text_with(R"({"custom": [1, 2]})"), "'custom' must be text, a number or true/false"},
        {"long text", text_with(R"({"text": ")" + std::string(10001, 'A') + "\"}"), "Text is too long to cut"},
        {"long line", text_with(R"({"text": "A\n)" + std::string(1001, 'B') + "\"}"), "Text line is too long to cut"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.zorncad");
    for (const Case& c : cases) {
        // Opening with WriteOnly truncates, so one path serves all cases and nothing of a longer
        // earlier text remains.
        write_all(path, c.text);
        try {
            // Only ValueError is caught below. An unrelated exception type leaves the loop and
            // fails the test, so a bad file has to be reported as bad content and not as some
            // other error.
            files::load_native(path);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const base::ValueError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("Not a valid drawing: ", 0), 0u) << c.name << ": " << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
        }
    }
}

// Entities are held by pointer, and comparing the pointers would compare identity. The
// dictionaries compare content, in list order.
std::vector<Json> records_of(const std::vector<geom::EntityPtr>& entities) {
    std::vector<Json> records;
    for (const geom::EntityPtr& e : entities) records.push_back(e->to_dict());
    return records;
}

TEST(NativeFile, WhateverLoadsSavesAndLoadsBackEqual) {
    const RealTextBuilder builder;
    // The first load may change what the text said: it fills in defaults, adds layers, skips
    // unknown kinds and cleans up a polyline with a repeated point and four "b" values for three
    // points. The test therefore compares the second load with the first load, not with the text.
    // One load must settle everything.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"current layer alone", R"({"current_layer": "X"})"},
        {"current layer outside the table", R"({"layers": {"A": {}}, "current_layer": "B\u00e9"})"},
        {"entity layers outside the table",
         R"({"layers": {"A": {"color": "#00ff00"}}, "entities": [{"t": "line", "layer": "WOOD", "p0": [0, 0], "p1": [1, 1]},
             {"t": "circle", "layer": "A", "c": [0, 0], "r": 1}, {"t": "arc", "c": [0, 0], "r": 1, "a0": 0, "a1": 3}]})"},
        {"polyline to clean", R"({"entities": [{"t": "poly", "pts": [[0, 0], [0, 0], [1, 0]], "b": [0.5, 0, 0, 7]}]})"},
        {"texts", R"({"entities": [{"t": "text"}, {"t": "text", "params": {"text": "A\nB", "height": "2.5", "weld": 0,
             "custom": "kept"}, "M": [2, 0, 0, 2, 1, 1]}]})"},
        {"odd members",
         R"({"app": "Other", "version": 7, "units": "mm", "sheet": [10, 20.5], "meta": null, "extra": [1]})"},
        {"leads and an unknown kind",
         R"({"entities": [{"lead": {"type": "arc"}, "cut": "inside", "t": "line", "p0": [0, 0],
             "p1": [1, 0]}, {"t": "spaceship"}, {"lead": "none", "t": "line", "p0": [0, 0], "p1": [0, 1]}]})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const QString first = files::testing::scratch_path("first.zorncad");
        const QString second = files::testing::scratch_path("second.zorncad");
        write_all(first, text);
        const files::NativeContent loaded = files::load_native(first);
        // Every layer in use has a record, and every text can be laid out.
        EXPECT_TRUE(loaded.layers.contains(loaded.current_layer));
        // A layer named only by an entity, such as "WOOD" above, must have been added to the
        // table.
        for (const geom::EntityPtr& e : loaded.entities) EXPECT_TRUE(loaded.layers.contains(e->layer)) << e->layer;
        EXPECT_NO_THROW(geom::entities_bbox(loaded.entities));

        // The content is copied member by member into a Document. Whatever has no place there,
        // such as "extra" or the app and version of the source file, is not carried over, so data
        // is not compared afterwards.
        document::Document doc;
        doc.units = loaded.units;
        doc.sheet = loaded.sheet;
        doc.layers = loaded.layers;
        doc.current_layer = loaded.current_layer;
        doc.meta = loaded.meta;
        doc.entities = loaded.entities;
        // Saved under a second path, so the source text stays in place for a look after a failure.
        files::save_native(second, doc);
        const files::NativeContent again = files::load_native(second);
        EXPECT_EQ(again.units, loaded.units);
        EXPECT_EQ(again.sheet, loaded.sheet);
        EXPECT_EQ(again.layers, loaded.layers);
        EXPECT_EQ(again.current_layer, loaded.current_layer);
        EXPECT_EQ(again.meta, loaded.meta);
        EXPECT_EQ(records_of(again.entities), records_of(loaded.entities));
    }
}

// What reading the whole file as one tree gave: the object without its
// entities, and the records of every entity the reader made.
// The members beside the entities and the layers, the entity records, and
// the layer table.
struct Tree {
    Json data;
    std::vector<Json> records;
    document::LayerTable layers;
};

// The reference for the streaming reader: parse everything first, then pick it apart. Entities and
// layers are taken out of data at the end, because load_native does not keep them in its own data
// either.
Tree read_as_tree(const QString& path) {
    Tree tree{base::json_loads(read_all(path)), {}, document::default_layer_table()};
    // A missing list counts as an empty one. Records for which entity_from_dict gives null are
    // left out, just as load_native leaves them out of its entities.
    for (const Json& record : tree.data.value("entities", Json::array()))
        if (const geom::EntityPtr e = geom::entity_from_dict(record)) tree.records.push_back(e->to_dict());
    tree.data.erase("entities");
    if (tree.data.contains("layers")) tree.layers = document::LayerTable::from_dict(tree.data["layers"]);
    tree.data.erase("layers");
    return tree;
}

// The drawings of the other tests and the fuzzing seeds read while they stream
// in exactly as they read as a whole tree.
TEST(NativeFile, StreamedReadingGivesWhatTheWholeTreeGave) {
    const RealTextBuilder builder;
    std::vector<QString> paths;
    const QString saved = files::testing::scratch_path("saved.zorncad");
    files::save_native(saved, sample());
    paths.push_back(saved);
    const QString loose = files::testing::scratch_path("loose.zorncad");
    write_all(loose, R"({ "app":"Other", "version":2, "meta": {"job": {"due": NaN}}, "entities":[{"t":"line","p0":[0,0],)"
                     R"("p1":[1,1]},{"t":"spaceship"},{"t":"text","params":{"text":"é"}}], "extra": [1e400]})");
    paths.push_back(loose);
    const QDir seeds(QStringLiteral(MENDREL_FIXTURES "/../../fuzz/corpus/native"));
    for (const QString& name : seeds.entryList({QStringLiteral("*.zorncad")}, QDir::Files)) {
        if (name != QLatin1String("empty_records.zorncad")) paths.push_back(seeds.filePath(name));
    }
    // Two paths were added above, so at least three seeds must be found. With a wrong folder
    // entryList is simply empty, and without this check the test would pass having compared almost
    // nothing.
    ASSERT_GE(paths.size(), 5u);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const Tree tree = read_as_tree(path);
        const files::NativeContent content = files::load_native(path);
        // Compared as text because NaN is not equal to itself: the "due" member of the loose file
        // would make two identical trees differ.
        EXPECT_EQ(base::json_dumps(content.data), base::json_dumps(tree.data));
        // Both sides went through to_dict, so order, number and content of the readable records
        // must agree.
        EXPECT_EQ(records_of(content.entities), tree.records);
        // The stored table, then the layers that only the drawing names.
        ASSERT_GE(content.layers.size(), tree.layers.size());
        EXPECT_TRUE(std::equal(tree.layers.begin(), tree.layers.end(), content.layers.begin()));
    }
}

// Empty records are three bytes of text each and took about fifty as a tree:
// a 42 MB file of them took 700 MB and opened as an empty drawing. They are
// counted as they are read, never held, and a list of nothing readable is an error.
TEST(NativeFile, RecordsThatCannotBeReadAreCountedNotHeld) {
    constexpr std::size_t EMPTY_RECORDS = 14'000'000;
    const QString path = files::testing::scratch_path("empty_records.zorncad");
    {
        // The inner scope closes the file, which flushes it, and frees the block before the memory
        // measurement starts.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One block is 3,000,000 bytes. Written 14 times it gives the 42,000,000 bytes of empty
        // records.
        const QByteArray block = QByteArray("{},").repeated(1'000'000);
        file.write(R"({"units": "mm", "entities": [)");
        for (std::size_t i = 0; i < EMPTY_RECORDS / 1'000'000; ++i) file.write(block);
        // Follows the comma that ends the last block, so the list is valid JSON. It also gives the
        // file one readable record, without which the load would be refused.
        file.write(R"({"t": "circle", "layer": "A", "c": [0, 0], "r": 1}]})");
    }
    const test_support::PeakMemory peak;
    const files::NativeContent content = files::load_native(path);
    // 32 << 20 is 33,554,432, less than the file's own size, so holding even the plain text would
    // break the bound, let alone a tree of it.
    EXPECT_LT(peak.growth(), 32 << 20);
    ASSERT_EQ(content.entities.size(), 1u);
    EXPECT_EQ(content.unread, EMPTY_RECORDS);
    EXPECT_EQ(content.units, "mm");

    // Both records count towards the "2 objects" of the message: the empty one and the one of
    // unknown kind.
    write_all(path, R"({"entities": [{}, {"t": "spaceship"}]})");
    try {
        files::load_native(path);
        ADD_FAILURE() << "a drawing of nothing readable was opened";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Not a valid drawing: none of its 2 objects could be read.");
    }
    // Members beside the entities are kept as a tree, within a budget.
    write_all(path, R"({"meta": [)" + QByteArray("{},").repeated(files::MEMBERS_BUDGET / 50).toStdString() + "{}]}");
    // The budget is for memory, not for file size. With the 64 MiB of the message, a fiftieth is
    // 1,342,177 empty objects, only about 4 MB of text, yet too much as a tree.
    try {
        files::load_native(path);
        ADD_FAILURE() << "members past the budget were read";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Not a valid drawing: The JSON data is too large: it needs more than 64 MiB of memory.");
    }
}

TEST(NativeFile, ReadCountsTheRecordsAndStopsWhenCancelled) {
    const QString path = files::testing::scratch_path("count.zorncad");
    files::save_native(path, sample());
    base::Progress progress;
    EXPECT_EQ(files::load_native(path, &progress).entities.size(), 3u);
    EXPECT_GT(progress.fraction(), 0.0);
    // Cancelling stays in force on the same Progress object, so a load started afterwards must
    // throw and not return a partial drawing.
    progress.cancel();
    EXPECT_THROW(files::load_native(path, &progress), base::Cancelled);
}

}  // namespace

namespace {

// Layers of the stored table keep their order; names that only entities carry
// follow in order of first use, each once, however many there are.
TEST(NativeFile, ManyLayersComeInTheirOrderEachOnce) {
    constexpr int STORED = 20'000, CARRIED = 20'000;
    Json layers = Json::object();
    for (int i = 0; i < STORED; ++i) layers["S" + std::to_string(i)] = {{"color", "#102030"}};
    Json entities = Json::array();
    for (int i = 0; i < 2 * CARRIED; ++i) {
        // Every name twice, and every tenth a stored one.
        const std::string layer = i % 10 == 0 ? "S" + std::to_string(i % STORED) : "C" + std::to_string(i / 2);
        entities.push_back({{"t", "line"}, {"layer", layer}, {"p0", {0, i}}, {"p1", {1, i}}});
    }
    const QString path = files::testing::scratch_path("many_layers.zorncad");
    write_all(path, base::json_dumps(Json{{"layers", layers}, {"current_layer", "C-current"}, {"entities", entities}}));
    const files::NativeContent content = files::load_native(path);
    std::vector<std::string> expected;
    for (int i = 0; i < STORED; ++i) expected.push_back("S" + std::to_string(i));
    // The current layer is not in the stored table. It is added straight after the stored layers
    // and before any name that only entities carry.
    expected.push_back("C-current");
    // Equal C names stand next to each other, so looking at the last expected name is enough to
    // drop repeats. The full list has 20,000 + 1 + 20,000 names.
    for (int i = 0; i < 2 * CARRIED; ++i)
        if (i % 10 != 0 && expected.back() != "C" + std::to_string(i / 2)) expected.push_back("C" + std::to_string(i / 2));
    std::vector<std::string> names;
    for (const auto& [name, layer] : content.layers) names.push_back(name);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(content.layers.find("S7")->color, "#102030");
    // A layer known only by name gets the record that new_layer_record makes for that name.
    EXPECT_EQ(*content.layers.find("C7"), document::new_layer_record("C7"));
}

}  // namespace

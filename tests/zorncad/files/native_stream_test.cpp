// A drawing file's JSON taken in as it is read: the records of the top-level
// entity list go to the reader one by one, the other members stay, and the
// result is the one a whole tree read as a Python dict would give.
#include <gtest/gtest.h>

#include <optional>

#include "base/json_reader.h"
#include "base/json_text.h"
#include "geom/entities/entity_line.h"
#include "zorncad/files/native_stream.h"

namespace {

using namespace zorncad;
using Json = nlohmann::ordered_json;

struct Case {
    const char* name;
    std::string text;
    const char* members;  // the members kept, as json_dumps writes them
    std::size_t entities, records, unread;
};

TEST(NativeStream, RecordsOfTheTopLevelListAreReadOneByOne) {
    // A record far over a small budget: passed over, counted, and the next one read.
    std::string long_record = R"({"t": "line", "pad": [)";
    for (int i = 0; i < 1000; ++i) long_record += "1.5, ";
    long_record += "0]}";
    const std::vector<Case> cases = {
        {"members around the list", R"({"a": 1, "entities": [{"t": "line"}, {}, 5], "b": [2]})",
         R"({"a": 1, "b": [2]})", 1, 3, 2},
        {"the last list counts", R"({"entities": [{"t": "line"}], "entities": [{}, {"t": "line"}, {"t": "line"}]})",
         "{}", 2, 3, 1},
        {"a later value that is no list stays", R"({"entities": [{"t": "line"}], "entities": 7})",
         R"({"entities": 7})", 1, 1, 0},
        {"a later list replaces a value", R"({"entities": 7, "entities": [{"t": "line"}]})", "{}", 1, 1, 0},
        {"only the top level is streamed", R"({"meta": {"entities": [{"t": "line"}]}, "entities": []})",
         R"({"meta": {"entities": [{"t": "line"}]}})", 0, 0, 0},
        {"a list at the top is no entity list", R"([{"t": "line"}])", R"([{"t": "line"}])", 0, 0, 0},
        {"a record over the budget", R"({"entities": [)" + long_record + R"(, {"t": "line"}]})", "{}", 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files::NativeStream stream(
            [](const Json& record, std::size_t) -> geom::MutableEntityPtr {
                if (!record.is_object() || record.value("t", "") != "line") return nullptr;
                return std::make_shared<geom::Line>(geom::Pt{0, 0}, geom::Pt{1, 1}, "CUT");
            },
            4096);
        base::JsonTextSource source(c.text);
        base::read_json(source, stream);
        EXPECT_EQ(base::json_dumps(stream.take_members()), c.members);
        EXPECT_EQ(stream.take_entities().size(), c.entities);
        EXPECT_EQ(stream.records(), c.records);
        EXPECT_EQ(stream.unread(), c.unread);
    }
}

// A drawing's layer table is read member by member into layers, as a Python
// dict would give it; only the top-level object is, and only when asked.
TEST(NativeStream, TheTopLevelLayerObjectIsReadAsLayers) {
    struct LayerCase {
        const char* name;
        std::string text;
        const char* members;
        std::optional<std::vector<std::string>> layers;  // names with colours, in order
    };
    const std::vector<LayerCase> cases = {
        {"an object of records",
         R"({"a": 1, "layers": {"CUT": {"color": "#000001"}, "ART": {}, "CUT": {"color": "#000002"}}, "b": 2})",
         R"({"a": 1, "b": 2})", std::vector<std::string>{"CUT #000002", "ART #ffffff"}},
        {"a later value that is no object stays", R"({"layers": {"CUT": {}}, "layers": 7})", R"({"layers": 7})",
         std::nullopt},
        {"a later object replaces a value", R"({"layers": 7, "layers": {"ART": {}}})", "{}",
         std::vector<std::string>{"ART #ffffff"}},
        {"only the top level is read", R"({"meta": {"layers": {"ART": {}}}})", R"({"meta": {"layers": {"ART": {}}}})",
         std::nullopt},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        files::NativeStream stream([](const Json&, std::size_t) { return nullptr; });
        stream.stream_layers();
        base::JsonTextSource source(c.text);
        base::read_json(source, stream);
        EXPECT_EQ(base::json_dumps(stream.take_members()), c.members);
        const std::optional<document::LayerTable> layers = stream.take_layers();
        ASSERT_EQ(layers.has_value(), c.layers.has_value());
        if (!layers) continue;
        std::vector<std::string> names;
        for (const auto& [name, layer] : *layers) names.push_back(name + " " + layer.color);
        EXPECT_EQ(names, *c.layers);
    }
    // A record that is no layer record refuses the file while it is read.
    files::NativeStream stream([](const Json&, std::size_t) { return nullptr; });
    stream.stream_layers();
    base::JsonTextSource bad(R"({"layers": {"CUT": {"visible": "yes"}}})");
    EXPECT_THROW(base::read_json(bad, stream), base::ValueError);
}

}  // namespace

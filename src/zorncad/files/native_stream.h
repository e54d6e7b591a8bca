#pragma once
// A drawing file's JSON taken in as it is read: each record of the top-level
// "entities" list becomes its entity, and (when asked) each member of the
// top-level "layers" object its layer, and is freed, as soon as it closes, so
// memory holds the entities, the layers, one record and the other members;
// never the whole tree (an empty record, three bytes of text, would take about
// 50 as a tree). It takes the events of base::read_json.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/json_tree.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/document/layers.h"

namespace zorncad::files {

// Bytes the members beside the entity list may take as a tree.
inline constexpr std::size_t MEMBERS_BUDGET = base::JSON_TREE_BUDGET;
// Bytes one record may take as a tree: room for a polyline of a few million
// vertices. A larger record is passed over and counted as unread.
// (Both are the defaults of NativeStream.)
inline constexpr std::size_t RECORD_BUDGET = std::size_t(512) << 20;
// Bytes the layer table may take: room for about a million layers.
inline constexpr std::size_t LAYERS_BUDGET = std::size_t(256) << 20;

class NativeStream : public base::JsonSax {
public:
    using Json = nlohmann::ordered_json;
    // Makes the entity of a record (`index` counts the list from 1), or null
    // for one it cannot read; throws to refuse the whole file.
    using RecordReader = std::function<geom::MutableEntityPtr(const Json& record, std::size_t index)>;

    explicit NativeStream(RecordReader read, std::size_t record_budget = RECORD_BUDGET,
                          std::size_t members_budget = MEMBERS_BUDGET)
        : read_(std::move(read)), members_(members_budget), record_(record_budget) {}

    bool null() override;
    bool boolean(bool value) override;
    bool number_integer(number_integer_t value) override;
    bool number_unsigned(number_unsigned_t value) override;
    bool number_float(number_float_t value, const string_t& text) override;
    bool string(string_t& value) override;
    bool binary(binary_t& value) override;
    bool start_object(std::size_t elements) override;
    bool key(string_t& name) override;
    bool end_object() override;
    bool start_array(std::size_t elements) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string& last_token,
                     const nlohmann::detail::exception& error) override;

    // After a whole text: its top-level value without "entities" when that
    // holds a list, nor "layers" when that holds an object (any other value of
    // them stays, for the caller to refuse).
    Json take_members();
    // Reads the top-level "layers" object as a layer table, not as a member.
    void stream_layers() { stream_layers_ = true; }
    // The layers of the top-level "layers" object, in its order (a name given
    // twice keeps its first place and its last record); nothing when it holds
    // no object. A record that is no layer record throws base::ValueError while
    // the text is read, as does a table past LAYERS_BUDGET.
    std::optional<document::LayerTable> take_layers();
    std::vector<geom::EntityPtr> take_entities() { return std::move(entities_); }
    // Records in the list, and those of them that gave no entity: records the
    // reader could not read, and entities beyond the working range, which are also
    // counted on their own.
    std::size_t records() const { return records_; }
    std::size_t unread() const { return unread_; }
    std::size_t beyond_range() const { return beyond_range_; }

private:
    enum class Place { Members, List, Record, SkippedRecord, Layers, Layer };

    // Routes one event by where the reading stands. `opens` and `closes` say
    // whether it starts or ends a container.
    template <class Event>
    bool route(Event&& event, bool opens, bool closes);
    void begin_list();
    void record_done(Json record);
    void begin_layers();
    void layer_done(const Json& record);

    RecordReader read_;
    base::JsonTreeBuilder members_;
    base::JsonTreeBuilder record_;
    Place place_ = Place::Members;
    int depth_ = 0;                  // containers open around the event
    bool entities_key_ = false;      // a top-level "entities" key waits for its value
    bool list_last_ = false;         // the last top-level "entities" held a list
    bool stream_layers_ = false;
    bool layers_key_ = false;        // a top-level "layers" key waits for its value
    bool layers_last_ = false;       // the last top-level "layers" held an object
    std::string layer_name_;         // of the layer record being read
    document::LayerTable layers_;
    std::size_t layer_bytes_ = 0;
    std::vector<geom::EntityPtr> entities_;
    std::size_t records_ = 0;
    std::size_t unread_ = 0;
    std::size_t beyond_range_ = 0;
};

// "1 object could not be read." or "N objects could not be read."
std::string unread_objects_message(std::size_t count);
// "1 object lies beyond the working range of 1000000 inches and was left out.", or
// "N objects lie ... and were left out."
std::string beyond_range_message(std::size_t count);
// A preview's caption with that message after it (the caption alone for none).
std::string caption_with_unread(const std::string& caption, std::size_t count);

}  // namespace zorncad::files

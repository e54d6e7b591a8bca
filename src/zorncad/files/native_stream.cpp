/*
 * Sorts the events of a JSON parse by where they occur, so that entities and layers are made while
 * the text is still being read. The event methods handle the keys and brackets of the top-level
 * "entities" list and "layers" object themselves and send the rest to route, which feeds the
 * builder for the members or the one for a single record. A finished record goes to record_done or
 * layer_done. depth_ counts the open brackets, 1 inside the top-level object and 2 inside the list
 * or the layer table, and must keep step with place_. The results are taken after the parse.
 */
#include "zorncad/files/native_stream.h"

#include <utility>

#include "base/numbers.h"
#include "geom/entities/working_range.h"

namespace zorncad::files {

// Passes one event to the builder that its place calls for. A closing bracket lowers the depth
// before the event and an opening one raises it afterwards, so both see the depth outside their
// own brackets. What the builder returns is not used; its exceptions matter.
template <class Event>
bool NativeStream::route(Event&& event, bool opens, bool closes) {
    if (closes) --depth_;
    switch (place_) {
    case Place::Members:
        // key held this name back until its value was known. It is handed on now, ahead of the
        // value, and clearing list_last_ keeps take_members from removing it.
        if (entities_key_) {  // "entities" holds no list: it stays a member
            entities_key_ = false;
            list_last_ = false;
            std::string name = "entities";
            members_.key(name);
        }
        if (layers_key_) {  // nor "layers" an object
            layers_key_ = false;
            layers_last_ = false;
            std::string name = "layers";
            members_.key(name);
        }
        event(members_);
        break;
    case Place::Layers: place_ = Place::Layer; [[fallthrough]];
    case Place::Layer:
        event(record_);  // a layer record too large refuses the file
        if (record_.complete()) layer_done(record_.take());
        break;
    case Place::List: place_ = Place::Record; [[fallthrough]];
    case Place::Record:
        try {
            event(record_);
        } catch (const base::JsonTooLarge&) {
            // The partial record is dropped, and the rest of its events pass by without being
            // stored until its brackets are closed.
            record_.reset();
            place_ = Place::SkippedRecord;
        }
        if (place_ == Place::Record && record_.complete()) record_done(record_.take());
        break;
    case Place::SkippedRecord: break;
    }
    if (opens) ++depth_;
    // Back at depth 2 the skipped record has ended: an object raised the depth to 3 and its
    // closing bracket lowered it again. A single oversized value never raised it and is counted at
    // once.
    if (place_ == Place::SkippedRecord && depth_ == 2) {
        ++records_;
        ++unread_;
        place_ = Place::List;
    }
    return true;
}

// A repeated "entities" list starts from nothing, so the last one counts.
void NativeStream::begin_list() {
    entities_.clear();
    records_ = 0;
    unread_ = 0;
    beyond_range_ = 0;
    list_last_ = true;
    place_ = Place::List;
}

// A record without an entity counts as unread, whether the reader returned null or the entity lies
// beyond the range; the latter is in both counts. An exception from the reader is not caught here,
// unlike a record that is too large.
void NativeStream::record_done(Json record) {
    ++records_;
    place_ = Place::List;
    geom::MutableEntityPtr e = read_(record, records_);
    if (e && !geom::within_working_range(*e)) {
        ++beyond_range_;
        e.reset();
    }
    if (e) entities_.push_back(std::move(e));
    else ++unread_;
}

void NativeStream::begin_layers() {
    layers_ = document::LayerTable();
    layer_bytes_ = 0;
    layers_last_ = true;
    place_ = Place::Layers;
}

void NativeStream::layer_done(const Json& record) {
    place_ = Place::Layers;
    constexpr std::size_t ROW_BYTES = 160;  // a row and its index entry, beside the texts
    // The name is counted twice, so a layer called "CUT" adds 160 + 6 = 166 bytes. The budget is
    // tested before the row is stored.
    layer_bytes_ += ROW_BYTES + 2 * layer_name_.size();
    if (layer_bytes_ > LAYERS_BUDGET)
        throw base::ValueError("the layer table needs more than " + std::to_string(LAYERS_BUDGET >> 20) +
                               " MiB of memory.");
    layers_.set(std::move(layer_name_), document::Layer::from_dict(record));
}

// When the last "entities" was a list, an earlier one of another type may still sit among the
// members; it is removed so that the later value wins. The same holds for "layers".
NativeStream::Json NativeStream::take_members() {
    Json members = members_.take();
    if (list_last_ && members.is_object()) members.erase("entities");
    if (layers_last_ && members.is_object()) members.erase("layers");
    return members;
}

// Nothing is returned when "layers" was absent, not streamed or last held something other than an
// object; the caller then looks among the members.
std::optional<document::LayerTable> NativeStream::take_layers() {
    if (!layers_last_) return std::nullopt;
    return std::move(layers_);
}

bool NativeStream::null() {
    return route([](base::JsonSax& to) { return to.null(); }, false, false);
}

bool NativeStream::boolean(bool value) {
    return route([value](base::JsonSax& to) { return to.boolean(value); }, false, false);
}

bool NativeStream::number_integer(number_integer_t value) {
    return route([value](base::JsonSax& to) { return to.number_integer(value); }, false, false);
}

bool NativeStream::number_unsigned(number_unsigned_t value) {
    return route([value](base::JsonSax& to) { return to.number_unsigned(value); }, false, false);
}

bool NativeStream::number_float(number_float_t value, const string_t& text) {
    return route([value, &text](base::JsonSax& to) { return to.number_float(value, text); }, false, false);
}

bool NativeStream::string(string_t& value) {
    return route([&value](base::JsonSax& to) { return to.string(value); }, false, false);
}

bool NativeStream::binary(binary_t& value) {
    return route([&value](base::JsonSax& to) { return to.binary(value); }, false, false);
}

// The bracket that opens the layer table is kept from the members' builder, as its key was. Since
// route is passed over, the depth is raised here.
bool NativeStream::start_object(std::size_t elements) {
    if (place_ == Place::Members && layers_key_) {
        layers_key_ = false;
        begin_layers();
        ++depth_;
        return true;
    }
    return route([elements](base::JsonSax& to) { return to.start_object(elements); }, true, false);
}

// Only depth 1 makes these names special; an "entities" inside "meta" is an ordinary key. Directly
// inside the table a key is a layer's name, kept until its record is complete.
bool NativeStream::key(string_t& name) {
    if (place_ == Place::Members && depth_ == 1 && name == "entities") {
        entities_key_ = true;
        return true;
    }
    if (place_ == Place::Members && depth_ == 1 && stream_layers_ && name == "layers") {
        layers_key_ = true;
        return true;
    }
    if (place_ == Place::Layers) {
        layer_name_ = name;
        return true;
    }
    return route([&name](base::JsonSax& to) { return to.key(name); }, false, false);
}

// Only the table's own bracket arrives with the place at Layers; one that closes a layer record
// arrives with the place at Layer and goes through route.
bool NativeStream::end_object() {
    if (place_ == Place::Layers && depth_ == 2) {
        --depth_;
        place_ = Place::Members;
        return true;
    }
    return route([](base::JsonSax& to) { return to.end_object(); }, false, true);
}

bool NativeStream::start_array(std::size_t elements) {
    if (place_ == Place::Members && entities_key_) {
        entities_key_ = false;
        begin_list();
        ++depth_;
        return true;
    }
    return route([elements](base::JsonSax& to) { return to.start_array(elements); }, true, false);
}

// An array within a record arrives with the place at Record, so only the end of the list itself is
// caught here.
bool NativeStream::end_array() {
    if (place_ == Place::List && depth_ == 2) {
        --depth_;
        place_ = Place::Members;
        return true;
    }
    return route([](base::JsonSax& to) { return to.end_array(); }, false, true);
}

bool NativeStream::parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

std::string unread_objects_message(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " object" : " objects") + " could not be read.";
}

std::string beyond_range_message(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " object lies" : " objects lie") + " beyond the working range of " +
           base::format_fixed(geom::WORKING_RANGE_IN, 0) + " inches and " + (count == 1 ? "was" : "were") +
           " left out.";
}

// The caption "Plan" with a count of 1 becomes "Plan — 1 object could not be read."; an empty
// caption gives the message without the dash.
std::string caption_with_unread(const std::string& caption, std::size_t count) {
    if (count == 0) return caption;
    return caption.empty() ? unread_objects_message(count) : caption + " \u2014 " + unread_objects_message(count);
}

}  // namespace zorncad::files

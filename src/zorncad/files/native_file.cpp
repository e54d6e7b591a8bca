/*
 * Writes a drawing as one JSON text and reads such a text back into checked structures. On
 * loading, FileSource hands the bytes in pieces to the JSON reader, whose events NativeStream
 * turns into entities, through entity_of, and into the layer table. The small members left over
 * are then checked one by one, and layers that are used but not recorded get a record. Faults in
 * the content leave as base::ValueError, a file that cannot be opened or read as
 * std::runtime_error. Saving completes the text before save_file_atomically is called.
 */
#include "zorncad/files/native_file.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/json_reader.h"
#include "base/json_text.h"
#include "base/numbers.h"
#include "zorncad/files/native_stream.h"
#include "zorncad/files/save_file.h"
#include "zorncad/files/units.h"
#include "geom/entities/entity_record.h"
#include "geom/entities/working_range.h"

namespace zorncad::files {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<std::string_view, 4> CUT_WORDS{"auto", "outside", "inside", "online"};

// Callers count on this not returning: units_of, for one, goes on to read the value as text right
// after its check.
[[noreturn]] void invalid(const std::string& reason) { throw base::ValueError("Not a valid drawing: " + reason); }

std::string too_large_message(const std::string& name) {
    // The shift by 20 turns bytes into units of 1024 * 1024, so 268435456 is shown as 256.
    return "'" + name + "' is larger than " + std::to_string(MAX_NATIVE_BYTES >> 20) + " MB.";
}

// Accepts "#" with six hexadecimal digits in either letter case; the short form "#fff" fails on
// its length.
bool is_colour_text(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return false;
    // The cast matters because a byte of UTF-8 text above 127 can be a negative char, for which
    // isxdigit is undefined.
    for (std::size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// A missing unit means inches, but one that is present and null is refused. The type is tested
// first, as get_ref throws on a value that is not text.
std::string units_of(const Json& data) {
    const auto it = data.find("units");
    if (it == data.end()) return "in";
    if (!it->is_string() || !UNIT_TO_IN.contains(it->get_ref<const std::string&>()))
        invalid("the unit " + it->dump() + " is not \"in\" or \"mm\".");
    return it->get<std::string>();
}

// Without the member the sheet keeps its default. A size of 0 is refused as well, so [12, 0] does
// not pass.
document::Sheet sheet_of(const Json& data) {
    const auto it = data.find("sheet");
    if (it == data.end()) return {};
    const bool ok = it->is_array() && it->size() == 2 && std::all_of(it->begin(), it->end(), [](const Json& v) {
                        return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() > 0.0;
                    });
    if (!ok) invalid("the sheet must be two sizes above 0.");
    return {(*it)[0].get<double>(), (*it)[1].get<double>()};
}

// The table read while the file came in (`streamed`); without one, the
// "layers" member (no object, so refused) or the default table.
document::LayerTable layers_of(const Json& data, std::optional<document::LayerTable> streamed) {
    document::LayerTable layers;
    if (streamed) {
        layers = std::move(*streamed);
    } else if (const auto it = data.find("layers"); it != data.end()) {
        try {
            layers = document::LayerTable::from_dict(*it);
        } catch (const std::exception& e) {
            invalid(e.what());
        }
    } else {
        return document::default_layer_table();
    }
    // Reached with a streamed table as well as with one from from_dict, so colours are checked
    // whichever way the table came in; the default table has returned already.
    for (const auto& [name, layer] : layers)
        if (!is_colour_text(layer.color)) invalid("layer \"" + name + "\" has the colour \"" + layer.color + "\".");
    return layers;
}

// Whether the table knows the name is not asked here: add_missing_layers makes a record for it if
// it does not.
std::string current_layer_of(const Json& data) {
    const auto it = data.find("current_layer");
    if (it == data.end()) return "CUT";
    if (!it->is_string()) invalid("the current layer is not text.");
    return it->get<std::string>();
}

Json meta_of(const Json& data) {
    const auto it = data.find("meta");
    if (it == data.end() || it->is_null()) return Json::object();
    if (!it->is_object()) invalid("\"meta\" is not a mapping.");
    return *it;
}

// The entity of one record of the list; null for a kind no reader knows.
geom::MutableEntityPtr entity_of(const Json& record, std::size_t index) {
    // The index counts from 1, because NativeStream raises its record count before it calls, so a
    // fault in the first record is reported as "entity 1".
    const auto refuse = [index](const std::string& what) {
        throw base::ValueError("entity " + std::to_string(index) + what);
    };
    if (!record.is_object()) refuse(" is not a record.");
    // The cut side is optional, but once present it must be one of the known words; null is
    // refused too.
    if (const auto cut = record.find("cut"); cut != record.end()) {
        const bool known = cut->is_string() && std::find(CUT_WORDS.begin(), CUT_WORDS.end(),
                                                         cut->get_ref<const std::string&>()) != CUT_WORDS.end();
        if (!known) refuse(" has the cut side " + cut->dump() + ".");
    }
    try {
        return geom::entity_from_dict(record);
    } catch (const std::exception& e) {
        refuse(std::string(": ") + e.what());
    }
    // Never reached, since refuse always throws, but a plain lambda does not tell the compiler so.
    return nullptr;
}

// The file a piece at a time, with the bytes read told to `progress`.
class FileSource : public base::JsonSource {
public:
    FileSource(QFile& file, base::Progress* progress) : file_(file), progress_(progress), size_(file.size()) {}

    // The view points into the buffer and holds only until the next call, which overwrites it. At
    // the end of the file it is empty.
    std::string_view next() override {
        const qint64 got = file_.read(buffer_.data(), static_cast<qint64>(buffer_.size()));
        if (got < 0) throw std::runtime_error("Cannot read '" + name() + "': " + file_.errorString().toStdString());
        read_ += got;
        // The size was tested at opening, but the file may have grown since, so the bytes actually
        // read are held to the same limit before the parser sees them.
        if (read_ > MAX_NATIVE_BYTES) throw std::runtime_error(too_large_message(name()));
        if (progress_) progress_->step(static_cast<std::uint64_t>(read_), static_cast<std::uint64_t>(size_));
        return {buffer_.data(), static_cast<std::size_t>(got)};
    }

private:
    std::string name() const { return file_.fileName().toStdString(); }

    QFile& file_;
    base::Progress* progress_;
    qint64 size_;
    qint64 read_ = 0;
    std::vector<char> buffer_ = std::vector<char>(std::size_t(1) << 20);
};

// Gives every layer name in use a record, so that the drawing saves and reads
// back as it is.
void add_missing_layers(NativeContent& content, const base::Progress* progress) {
    constexpr std::size_t CHECK_EVERY = 4096;
    const auto ensure = [&](const std::string& name) {
        if (!content.layers.contains(name)) content.layers.set(name, document::new_layer_record(name));
    };
    // The current layer goes first, so a record made for it stands ahead of those made for
    // entities. Names that have a record already are left as they are.
    ensure(content.current_layer);
    for (std::size_t i = 0; i < content.entities.size(); ++i) {
        if (progress && i % CHECK_EVERY == 0) progress->check();
        ensure(content.entities[i]->layer);
    }
}

}  // namespace

// The records beyond the range are part of the unread count, so they are subtracted first: 5
// unread with 2 beyond the range are told as 3 that could not be read and 2 that lie too far out.
std::string unread_message(const NativeContent& content) {
    std::string message;
    if (content.unread > content.beyond_range) message = unread_objects_message(content.unread - content.beyond_range);
    if (content.beyond_range > 0) message += (message.empty() ? "" : " ") + beyond_range_message(content.beyond_range);
    return message;
}

void save_native(const QString& path, const document::Document& doc, base::Progress* progress) {
    // Everything is built in memory first: a failure here leaves every file alone.
    Json data = Json::object();
    data["app"] = "Halvane Mendrel";
    data["version"] = 1;
    data["units"] = doc.units;
    data["sheet"] = Json::array({doc.sheet.width, doc.sheet.height});
    data["layers"] = doc.layers.to_dict();
    data["current_layer"] = doc.current_layer;
    data["meta"] = (doc.meta.is_null() || doc.meta.empty()) ? Json::object() : doc.meta;
    // This must remain the last member added: ordered_json keeps the order of insertion, and the
    // step that reopens the list expects its brackets at the very end of the text.
    data["entities"] = Json::array();
    // The records are written one by one into the text, so that a cancel
    // stops the save between two of them and no tree of them all is held.
    // The text is the same as json_dumps of the whole object: the members,
    // then the list of records closing it.
    std::string text = base::json_dumps(data);
    text.resize(text.size() - 2);  // the text ends in the empty list's "[]}": keep its "["
    const std::size_t count = doc.entities.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (progress != nullptr) {
            // Progress is reported at records 0, 256, 512 and so on, while a cancel is looked for
            // before every record.
            if (i % 256 == 0) progress->step(i, count);
            progress->check();
        }
        if (i > 0) text += ", ";
        text += base::json_dumps(doc.entities[i]->to_dict());
    }
    text += "]}";
    if (progress != nullptr) progress->step(count, count);

    save_file_atomically(path, text, progress);
}

NativeContent load_native(const QString& path, base::Progress* progress) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open '" + path.toStdString() + "': " + file.errorString().toStdString());
    if (file.size() > MAX_NATIVE_BYTES) throw std::runtime_error(too_large_message(path.toStdString()));

    NativeStream stream(entity_of);
    // Has to be asked for before the read starts; otherwise "layers" is collected like any other
    // member.
    stream.stream_layers();
    FileSource source(file, progress);
    // Only faults of the content get the "Not a valid drawing" wording. The std::runtime_error
    // that FileSource throws for a failed read is not meant to be caught here.
    try {
        base::read_json(source, stream);
    } catch (const base::ValueError& e) {
        invalid(e.what());
    }
    file.close();
    NativeContent content;
    content.data = stream.take_members();
    if (!content.data.is_object()) invalid("the file does not hold one JSON object.");
    content.units = units_of(content.data);
    content.sheet = sheet_of(content.data);
    content.layers = layers_of(content.data, stream.take_layers());
    content.current_layer = current_layer_of(content.data);
    content.meta = meta_of(content.data);
    // A list was taken out of the members by take_members, so an "entities" still found here holds
    // something else.
    if (content.data.contains("entities")) invalid("\"entities\" is not a list.");
    content.entities = stream.take_entities();
    content.unread = stream.unread();
    content.beyond_range = stream.beyond_range();
    // An empty list is a valid empty drawing; a list that has records but yields no entity is
    // refused.
    if (stream.records() > 0 && content.entities.empty()) {
        // The range is blamed only when it accounts for every record. With 3 records beyond it and
        // 1 of an unknown kind, the general message below is used.
        if (content.beyond_range == stream.records())
            invalid("all of its " + std::to_string(stream.records()) + " objects lie beyond the working range of " +
                    base::format_fixed(geom::WORKING_RANGE_IN, 0) + " inches.");
        invalid("none of its " + std::to_string(stream.records()) + " objects could be read.");
    }
    // Comes last because it needs the table, the current layer and the entities all in place.
    add_missing_layers(content, progress);
    return content;
}

}  // namespace zorncad::files

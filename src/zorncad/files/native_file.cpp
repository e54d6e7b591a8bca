#include "zorncad/files/native_file.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "base/errors.h"
#include "base/json_text.h"
#include "zorncad/files/save_file.h"
#include "zorncad/files/units.h"
#include "geom/entities/entity_record.h"

namespace zorncad::files {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<std::string_view, 4> CUT_WORDS{"auto", "outside", "inside", "online"};

[[noreturn]] void invalid(const std::string& reason) { throw base::ValueError("Not a valid drawing: " + reason); }

bool is_colour_text(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

std::string units_of(const Json& data) {
    const auto it = data.find("units");
    if (it == data.end()) return "in";
    if (!it->is_string() || !UNIT_TO_IN.contains(it->get_ref<const std::string&>()))
        invalid("the unit " + it->dump() + " is not \"in\" or \"mm\".");
    return it->get<std::string>();
}

document::Sheet sheet_of(const Json& data) {
    const auto it = data.find("sheet");
    if (it == data.end()) return {};
    const bool ok = it->is_array() && it->size() == 2 && std::all_of(it->begin(), it->end(), [](const Json& v) {
                        return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() > 0.0;
                    });
    if (!ok) invalid("the sheet must be two sizes above 0.");
    return {(*it)[0].get<double>(), (*it)[1].get<double>()};
}

document::LayerTable layers_of(const Json& data) {
    const auto it = data.find("layers");
    if (it == data.end()) return document::default_layer_table();
    document::LayerTable layers;
    try {
        layers = document::LayerTable::from_dict(*it);
    } catch (const std::exception& e) {
        invalid(e.what());
    }
    for (const auto& [name, layer] : layers)
        if (!is_colour_text(layer.color)) invalid("layer \"" + name + "\" has the colour \"" + layer.color + "\".");
    return layers;
}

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

// Converts the records one by one and frees each as soon as its entity exists,
// so a large file is not held twice.
std::vector<geom::EntityPtr> take_entities(Json& data, base::Progress* progress) {
    std::vector<geom::EntityPtr> entities;
    const auto it = data.find("entities");
    if (it == data.end()) return entities;
    if (!it->is_array()) invalid("\"entities\" is not a list.");
    const std::size_t total = it->size();
    entities.reserve(total);
    for (std::size_t index = 1; index <= total; ++index) {
        if (progress) progress->step(index - 1, total);
        Json& record = (*it)[index - 1];
        if (!record.is_object()) invalid("entity " + std::to_string(index) + " is not a record.");
        if (const auto cut = record.find("cut"); cut != record.end()) {
            const bool known = cut->is_string() && std::find(CUT_WORDS.begin(), CUT_WORDS.end(),
                                                             cut->get_ref<const std::string&>()) != CUT_WORDS.end();
            if (!known) invalid("entity " + std::to_string(index) + " has the cut side " + cut->dump() + ".");
        }
        try {
            if (geom::MutableEntityPtr e = geom::entity_from_dict(record)) entities.push_back(std::move(e));
        } catch (const std::exception& e) {
            invalid("entity " + std::to_string(index) + ": " + e.what());
        }
        record = nullptr;
    }
    data.erase(it);
    return entities;
}

// Gives every layer name in use a record, so that the drawing saves and reads
// back as it is.
void add_missing_layers(NativeContent& content) {
    std::unordered_set<std::string> known;
    for (const auto& row : content.layers) known.insert(row.first);
    const auto ensure = [&](const std::string& name) {
        if (known.insert(name).second) content.layers.set(name, document::new_layer_record(name));
    };
    ensure(content.current_layer);
    for (const geom::EntityPtr& e : content.entities) ensure(e->layer);
}

}  // namespace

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
    Json records = Json::array();
    const std::size_t count = doc.entities.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The records take about two thirds of the work, the text the rest.
        if (progress != nullptr && i % 256 == 0) progress->step(2 * i, 3 * count);
        records.push_back(doc.entities[i]->to_dict());
    }
    data["entities"] = std::move(records);
    const std::string text = base::json_dumps(data);
    if (progress != nullptr) progress->step(3 * count, 3 * count);

    save_file_atomically(path, text, progress);
}

NativeContent load_native(const QString& path, base::Progress* progress) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open '" + path.toStdString() + "': " + file.errorString().toStdString());
    if (file.size() > MAX_NATIVE_BYTES)
        throw std::runtime_error("'" + path.toStdString() + "' is larger than " +
                                 std::to_string(MAX_NATIVE_BYTES >> 20) + " MB.");
    QByteArray bytes = file.read(file.size() + 1);
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("Cannot read '" + path.toStdString() + "': " + file.errorString().toStdString());
    file.close();
    if (progress) progress->check();

    NativeContent content;
    try {
        content.data = base::json_loads(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const base::ValueError& e) {
        invalid(e.what());
    }
    bytes = QByteArray();
    if (!content.data.is_object()) invalid("the file does not hold one JSON object.");
    content.units = units_of(content.data);
    content.sheet = sheet_of(content.data);
    content.layers = layers_of(content.data);
    content.current_layer = current_layer_of(content.data);
    content.meta = meta_of(content.data);
    content.entities = take_entities(content.data, progress);
    add_missing_layers(content);
    return content;
}

}  // namespace zorncad::files

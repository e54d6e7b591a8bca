#include "zorncad/files/native_file.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "base/errors.h"
#include "base/json_text.h"
#include "zorncad/files/save_file.h"
#include "zorncad/files/units.h"
#include "zorncad/geom/entity_record.h"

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

void check_units(const Json& data) {
    const auto it = data.find("units");
    if (it == data.end()) return;
    if (!it->is_string() || !UNIT_TO_IN.contains(it->get_ref<const std::string&>()))
        invalid("the unit " + it->dump() + " is not \"in\" or \"mm\".");
}

void check_sheet(const Json& data) {
    const auto it = data.find("sheet");
    if (it == data.end()) return;
    const bool ok = it->is_array() && it->size() == 2 &&
                    std::all_of(it->begin(), it->end(), [](const Json& v) {
                        return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() > 0.0;
                    });
    if (!ok) invalid("the sheet must be two sizes above 0.");
}

void check_layers(const Json& data) {
    const auto layers = data.find("layers");
    if (layers != data.end()) {
        try {
            document::LayerTable::from_dict(*layers);
        } catch (const std::exception& e) {
            invalid(e.what());
        }
        for (const auto& [name, record] : layers->items())
            if (const auto c = record.find("color"); c != record.end() && !is_colour_text(c->get<std::string>()))
                invalid("layer \"" + name + "\" has the colour " + c->dump() + ".");
    }
    const auto current = data.find("current_layer");
    if (current == data.end()) return;
    if (!current->is_string()) invalid("the current layer is not text.");
    if (layers != data.end() && !layers->contains(current->get_ref<const std::string&>()))
        invalid("the current layer \"" + current->get<std::string>() + "\" is not in the layer table.");
}

void check_meta(const Json& data) {
    const auto it = data.find("meta");
    if (it != data.end() && !it->is_object() && !it->is_null()) invalid("\"meta\" is not a mapping.");
}

std::vector<geom::EntityPtr> read_entities(const Json& data) {
    std::vector<geom::EntityPtr> entities;
    const auto it = data.find("entities");
    if (it == data.end()) return entities;
    if (!it->is_array()) invalid("\"entities\" is not a list.");
    std::size_t index = 0;
    for (const Json& record : *it) {
        ++index;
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
    }
    return entities;
}

}  // namespace

void save_native(const QString& path, const document::Document& doc) {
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
    for (const geom::EntityPtr& e : doc.entities) records.push_back(e->to_dict());
    data["entities"] = std::move(records);
    const std::string text = base::json_dumps(data);

    save_file_atomically(path, text);
}

NativeContent load_native(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open '" + path.toStdString() + "': " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("Cannot read '" + path.toStdString() + "': " + file.errorString().toStdString());
    file.close();

    NativeContent content;
    try {
        content.data = base::json_loads(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const base::ValueError& e) {
        invalid(e.what());
    }
    if (!content.data.is_object()) invalid("the file does not hold one JSON object.");
    check_units(content.data);
    check_sheet(content.data);
    check_layers(content.data);
    check_meta(content.data);
    content.entities = read_entities(content.data);
    return content;
}

}  // namespace zorncad::files

/*
 * Turns records back into entities in two layers. entity_from_dict() checks for a mapping, calls
 * whichever reader is in the slot and then applies "cut" and "lead" to the result.
 * read_entity_record(), the slot's first reader, picks the kind by "t" and reads the fields
 * through the strict field readers. An unknown kind comes back as null, while bad contents throw.
 */
#include "geom/entities/entity_record.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"

namespace zorncad::geom {

namespace {

// A function-local static is built on first use, so code that swaps the reader during start-up
// finds the slot ready whatever the order of initialisation.
EntityReader& reader_slot() {
    static EntityReader reader = read_entity_record;
    return reader;
}

// Text parameters go to the text builder: numbers among them must be finite.
void check_params(const Record& params) {
    if (!params.is_object()) {
        throw base::ValueError("Entity record key \"params\" must be a mapping.");
    }
    for (const auto& [key, value] : params.items()) {
        // Integers cannot be infinite or NaN, so only floats need the test.
        if (value.is_number_float() && !std::isfinite(value.get<double>())) {
            throw base::ValueError("Entity record key \"params\" holds a non-finite number under \"" + key + "\".");
        }
    }
}

Affine placement_of(const Record& d) {
    auto it = d.find("M");
    if (it == d.end()) return Affine{};
    if (!it->is_array()) throw base::ValueError("Entity record key \"M\" must be a list of six numbers.");
    // Shorter lists are handed to Affine::fromlist as they are.
    if (it->size() > 6) throw base::ValueError("Entity record key \"M\" holds more than six numbers.");
    std::vector<double> values;
    for (std::size_t i = 0; i < it->size(); ++i) values.push_back(number_value((*it)[i], "M"));
    return Affine::fromlist(values);
}

}  // namespace

MutableEntityPtr read_entity_record(const Record& d) {
    auto tag_it = d.find("t");
    if (tag_it == d.end() || !tag_it->is_string()) return nullptr;
    const std::string& tag = tag_it->get_ref<const std::string&>();
    // Keys are read one statement at a time so that the first missing one is reported.
    if (tag == "line") {
        Pt p0 = record_point(d, "p0");
        Pt p1 = record_point(d, "p1");
        return std::make_shared<Line>(p0, p1, record_text_or(d, "layer", "CUT"));
    }
    if (tag == "circle") {
        Pt c = record_point(d, "c");
        double r = record_number(d, "r");
        return std::make_shared<Circle>(c, r, record_text_or(d, "layer", "CUT"));
    }
    if (tag == "arc") {
        Pt c = record_point(d, "c");
        double r = record_number(d, "r");
        double a0 = record_number(d, "a0");
        double a1 = record_number(d, "a1");
        return std::make_shared<Arc>(c, r, a0, a1, record_text_or(d, "layer", "CUT"));
    }
    if (tag == "poly") {
        std::vector<Pt> pts = record_points(d, "pts");
        // A missing or null "b" stays nothing, which the Poly constructor turns into straight
        // spans.
        std::optional<std::vector<double>> bulges = record_numbers_or_null(d, "b");
        bool closed = record_flag_or(d, "closed", false);
        return std::make_shared<Poly>(std::move(pts), std::move(bulges), closed, record_text_or(d, "layer", "CUT"));
    }
    if (tag == "text") {
        // Null stands for no parameters given, so the Text constructor falls back on its defaults.
        Record params = nullptr;
        if (auto it = d.find("params"); it != d.end() && !it->is_null()) {
            check_params(*it);
            params = *it;
        }
        Affine placement = placement_of(d);
        auto text = std::make_shared<Text>(params, placement, record_text_or(d, "layer", "CUT"));
        // Runs on the merged set rather than on the record, so defaults are checked together with
        // the given values.
        check_text_params(*text->params);
        return text;
    }
    return nullptr;
}

EntityReader set_entity_reader(EntityReader reader) {
    // The old reader is handed back so that the caller can chain to it or restore it later.
    EntityReader previous = std::move(reader_slot());
    reader_slot() = std::move(reader);
    return previous;
}

MutableEntityPtr entity_from_dict(const Record& d) {
    if (!d.is_object()) throw base::ValueError("An entity record must be a mapping.");
    // A copy, so the running function stays alive even if the reader replaces the slot during the
    // call.
    EntityReader reader = reader_slot();
    MutableEntityPtr e = reader ? reader(d) : nullptr;
    if (!e) return nullptr;
    e->cut = record_text_or(d, "cut", "auto");
    // A "lead" of another type is passed over and the entity keeps its initial one, whereas a
    // "cut" that is not text throws.
    if (auto it = d.find("lead"); it != d.end() && it->is_object()) e->lead = *it;
    return e;
}

}  // namespace zorncad::geom

/*
 * Reads single values out of a record and throws an error that names the key when a value does not
 * fit. Lookups of required keys go through record_required(), and numbers, including those inside
 * points and lists, go through finite_number(). The variants with a fallback use it only for an
 * absent key; a value that is present must still have the right type.
 */
#include "geom/entities/entity_record_fields.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/errors.h"

namespace zorncad::geom {

namespace {

const char* json_type_word(const Record& v) {
    switch (v.type()) {
    case Record::value_t::null: return "null";
    case Record::value_t::object: return "a mapping";
    case Record::value_t::array: return "a list";
    case Record::value_t::string: return "text";
    case Record::value_t::boolean: return "a boolean";
    case Record::value_t::binary: return "binary data";
    case Record::value_t::discarded: return "nothing";
    // The integer, unsigned and float types all end up here.
    default: return "a number";
    }
}

// Being noreturn lets record_flag_or() end in this call without a return value.
[[noreturn]] void wrong_type(std::string_view key, const char* wanted, const Record& v) {
    throw base::ValueError("Entity record key \"" + std::string(key) + "\" must be " + wanted + ", not " +
                           json_type_word(v) + ".");
}

double finite_number(const Record& v, std::string_view key) {
    if (!v.is_number()) wrong_type(key, "a number", v);
    double x = v.get<double>();
    // Stops NaN and infinity here, before they can reach geometry, where comparisons with NaN are
    // false and would slip past distance tests.
    if (!std::isfinite(x)) {
        throw base::ValueError("Entity record key \"" + std::string(key) + "\" must be a finite number.");
    }
    return x;
}

}  // namespace

const Record& record_required(const Record& d, std::string_view key) {
    // find() yields end() on a value that is not a mapping, so that case is reported as a missing
    // key too.
    auto it = d.find(key);
    if (it == d.end()) {
        throw base::KeyError("Entity record is missing the key \"" + std::string(key) + "\".");
    }
    // The reference points into d and lasts only while d lives and is not changed.
    return *it;
}

double record_number(const Record& d, std::string_view key) { return finite_number(record_required(d, key), key); }

double record_number_or(const Record& d, std::string_view key, double fallback) {
    auto it = d.find(key);
    // The fallback is returned unchecked. An explicit null is not absent and is refused as a wrong
    // type.
    return it == d.end() ? fallback : finite_number(*it, key);
}

double number_value(const Record& v, std::string_view key) { return finite_number(v, key); }

base::Pt point_value(const Record& v, std::string_view key) {
    // [1, 2, 9] gives the point (1, 2); entries past the second are not examined.
    if (!v.is_array() || v.size() < 2) wrong_type(key, "a list of two numbers", v);
    return {finite_number(v[0], key), finite_number(v[1], key)};
}

base::Pt record_point(const Record& d, std::string_view key) { return point_value(record_required(d, key), key); }

std::vector<base::Pt> record_points(const Record& d, std::string_view key) {
    const Record& v = record_required(d, key);
    if (!v.is_array()) wrong_type(key, "a list of points", v);
    std::vector<base::Pt> pts;
    pts.reserve(v.size());
    // One bad point fails the whole list, and the message names the list's key, not the position.
    for (const Record& item : v) pts.push_back(point_value(item, key));
    return pts;
}

std::optional<std::vector<double>> record_numbers_or_null(const Record& d, std::string_view key) {
    auto it = d.find(key);
    // An empty list is different from null: it returns an empty vector, not nothing.
    if (it == d.end() || it->is_null()) return std::nullopt;
    if (!it->is_array()) wrong_type(key, "a list of numbers", *it);
    std::vector<double> values;
    values.reserve(it->size());
    for (const Record& item : *it) values.push_back(finite_number(item, key));
    return values;
}

std::string record_text_or(const Record& d, std::string_view key, std::string_view fallback) {
    auto it = d.find(key);
    if (it == d.end()) return std::string(fallback);
    if (!it->is_string()) wrong_type(key, "text", *it);
    return it->get<std::string>();
}

std::string record_text(const Record& d, std::string_view key) {
    const Record& v = record_required(d, key);
    if (!v.is_string()) wrong_type(key, "text", v);
    return v.get<std::string>();
}

bool record_flag_or(const Record& d, std::string_view key, bool fallback) {
    auto it = d.find(key);
    if (it == d.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    // The finite test comes first because NaN != 0.0 is true. Any other non-zero number, such as
    // 0.5, reads as true.
    if (it->is_number()) return finite_number(*it, key) != 0.0;
    wrong_type(key, "a boolean", *it);
}

// Writes x before y, the order in which point_value() reads them back.
Record point_record(base::Pt p) { return Record::array({p.x, p.y}); }

}  // namespace zorncad::geom

#pragma once
// Version texts of the suite and how two of them compare.
#include <QString>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace zorncad::update {

// The installed suite version that update checks compare with.
inline constexpr const char* SUITE_VERSION = "1.2.0";

using VersionTuple = std::vector<std::uint64_t>;

// The leading dot-separated pieces that begin with a digit, as numbers: blanks
// around and any number of leading "v"/"V" are dropped, a piece's characters
// after its digits are ignored, and the first piece without a leading digit
// ends the tuple ("2.0rc1" is 2, 0; "1.beta.3" is 1). A piece too large for 64
// bits counts as the largest value.
VersionTuple parse_version(const QString& text);
// A JSON value as a version: a number by its shortest decimal text, nothing as empty.
VersionTuple parse_version(const nlohmann::ordered_json& value);

// True when `latest` is strictly newer than `current`, the shorter tuple
// extended with zeros; an empty `latest` is never newer.
bool is_newer(const QString& latest, const QString& current);

}  // namespace zorncad::update

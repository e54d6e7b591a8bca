/*
 * Turns version texts into number lists and compares them piece by piece, so 1.10 is newer than
 * 1.9.
 */
#include "zorncad/update/version.h"

#include <QStringList>
#include <algorithm>
#include <limits>

#include "zorncad/update/record.h"

namespace zorncad::update {

VersionTuple parse_version(const QString& text) {
    QString rest = text.trimmed();
    qsizetype start = 0;
    while (start < rest.size() && (rest[start] == QLatin1Char('v') || rest[start] == QLatin1Char('V'))) ++start;
    rest = rest.mid(start);
    VersionTuple tuple;
    for (const QString& piece : rest.split(QLatin1Char('.'))) {
        qsizetype digits = 0;
        std::uint64_t value = 0;
        for (; digits < piece.size() && piece[digits] >= QLatin1Char('0') && piece[digits] <= QLatin1Char('9');
             ++digits) {
            const std::uint64_t digit = static_cast<std::uint64_t>(piece[digits].unicode() - u'0');
            constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
            // The test comes before the multiplication, so value cannot wrap. After
            // 1844674407370955161 a digit 5 still fits and gives exactly the maximum, while a 6 is
            // held at it.
            value = value > (top - digit) / 10 ? top : value * 10 + digit;
        }
        // An empty piece ends the tuple as well: "1..2" is just 1.
        if (digits == 0) break;
        tuple.push_back(value);
    }
    return tuple;
}

VersionTuple parse_version(const nlohmann::ordered_json& value) { return parse_version(text_of(value)); }

bool is_newer(const QString& latest, const QString& current) {
    VersionTuple a = parse_version(latest);
    if (a.empty()) return false;
    VersionTuple b = parse_version(current);
    const std::size_t length = std::max(a.size(), b.size());
    // Without padding, the vector comparison would rank 1.2.0 above 1.2, since a longer list with
    // the same beginning counts as greater.
    a.resize(length, 0);
    b.resize(length, 0);
    return a > b;
}

}  // namespace zorncad::update

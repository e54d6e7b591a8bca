/*
 * Reads a hex colour text into three channel values, and finds the palette index closest to a
 * given RGB triple. The two functions are independent and keep no state, and both use the colour
 * type of the header. The reader throws on a missing or bad digit, while the matcher scans the
 * whole palette.
 */
#include "zorncad/files/units.h"

namespace zorncad::files {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Rgb hex_to_rgb(std::string_view h) {
    const std::string_view given = h;
    while (!h.empty() && h.front() == '#') h.remove_prefix(1);
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * 2;
        // The bounds checks turn a missing digit into -1, so text that is too short fails just
        // like a bad letter. For "#ff8000" the first pair gives 15 * 16 + 15 = 255.
        const int hi = at < h.size() ? hex_digit(h[at]) : -1;
        const int lo = at + 1 < h.size() ? hex_digit(h[at + 1]) : -1;
        if (hi < 0 || lo < 0) throw base::ValueError("Not a colour: '" + std::string(given) + "'.");
        parts[i] = hi * 16 + lo;
    }
    return {parts[0], parts[1], parts[2]};
}

int nearest_aci(double r, double g, double b) {
    int best_index = ACI.front().first;
    double best = -1.0;
    for (const auto& [index, c] : ACI) {
        const double dr = c.r - r, dg = c.g - g, db = c.b - b;
        const double d = dr * dr + dg * dg + db * db;
        // A squared distance is never negative, so -1 marks that nothing has been compared yet.
        // The strict comparison keeps the earlier row on a tie.
        if (best < 0.0 || d < best) {
            best = d;
            best_index = index;
        }
    }
    return best_index;
}

}  // namespace zorncad::files

#pragma once
// The tables the drawing-file readers and writers share: display units, DXF
// "$INSUNITS" codes, the DXF layer and colour index of each cut side, and a small
// palette of DXF colour indices (ACI) with a nearest-colour match.
#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/errors.h"

namespace zorncad::files {

// A constant table looked up by key, in row order.
template <class Key, class Value, std::size_t N>
struct LookupTable {
    std::array<std::pair<Key, Value>, N> rows;

    // Null when the key has no row.
    constexpr const Value* find(const Key& key) const {
        for (const auto& row : rows)
            if (row.first == key) return &row.second;
        return nullptr;
    }
    bool contains(const Key& key) const { return find(key) != nullptr; }
    // KeyError naming the key when it has no row.
    const Value& at(const Key& key) const {
        if (const Value* v = find(key)) return *v;
        if constexpr (std::is_convertible_v<Key, std::string_view>) throw base::KeyError("'" + std::string(key) + "'");
        else throw base::KeyError(std::to_string(key));
    }
    constexpr auto begin() const { return rows.begin(); }
    constexpr auto end() const { return rows.end(); }
};

// Inches per display unit: exactly "in" and "mm" (the double nearest 1/25.4).
inline constexpr LookupTable<std::string_view, double, 2> UNIT_TO_IN{{{
    {"in", 1.0},
    {"mm", 0.03937007874015748},
}}};

// Inches per unit of every DXF "$INSUNITS" code that names a length: the metric
// units by the international inch (25.4 mm), the astronomical ones by their IAU
// definitions in metres, the US survey units by the survey foot (1200/3937 m).
// Code 0 (unitless) and codes beyond 24 fall back on the unit the user assumes.
inline constexpr LookupTable<int, double, 24> INSUNITS_TO_IN{{{
    {1, 1.0},                                                      // inches
    {2, 12.0},                                                     // feet
    {3, 63360.0},                                                  // miles
    {4, 0.03937007874015748},                                      // millimetres
    {5, 0.39370078740157477},                                      // centimetres
    {6, 39.37007874015748},                                        // metres
    {7, 1e3 / 0.0254},                                             // kilometres
    {8, 1e-06},                                                    // microinches
    {9, 0.001},                                                    // mils
    {10, 36.0},                                                    // yards
    {11, 1e-10 / 0.0254},                                          // angstroms
    {12, 1e-9 / 0.0254},                                           // nanometres
    {13, 1e-6 / 0.0254},                                           // microns
    {14, 0.1 / 0.0254},                                            // decimetres
    {15, 10.0 / 0.0254},                                           // decametres
    {16, 100.0 / 0.0254},                                          // hectometres
    {17, 1e9 / 0.0254},                                            // gigametres
    {18, 149597870700.0 / 0.0254},                                 // astronomical units
    {19, 9460730472580800.0 / 0.0254},                             // light years
    {20, 149597870700.0 * 648000.0 / 3.141592653589793 / 0.0254},  // parsecs
    {21, 1200.0 / 3937.0 / 0.0254},                                // US survey feet
    {22, 100.0 / 3937.0 / 0.0254},                                 // US survey inches
    {23, 3600.0 / 3937.0 / 0.0254},                                // US survey yards
    {24, 6336000.0 / 3937.0 / 0.0254},                             // US survey miles
}}};

// DXF layer and colour index of a contour by its cut side ("auto" has no row).
inline constexpr LookupTable<std::string_view, std::string_view, 3> SIDE_LAYER{{{
    {"inside", "INSIDE"},
    {"outside", "OUTSIDE"},
    {"online", "ONLINE"},
}}};
inline constexpr LookupTable<std::string_view, int, 3> SIDE_ACI{{{
    {"inside", 1},
    {"outside", 5},
    {"online", 3},
}}};

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The palette: the seven standard colours, greys 8 and 9 and orange 30. The order
// decides ties in nearest_aci (30 before 9); there is no black (7 is white).
inline constexpr std::array<std::pair<int, Rgb>, 10> ACI{{
    {1, {255, 0, 0}},
    {2, {255, 255, 0}},
    {3, {0, 255, 0}},
    {4, {0, 255, 255}},
    {5, {0, 0, 255}},
    {6, {255, 0, 255}},
    {7, {255, 255, 255}},
    {8, {128, 128, 128}},
    {30, {255, 127, 0}},
    {9, {192, 192, 192}},
}};

// "#rrggbb" (hash signs optional or repeated, any letter case, anything after the
// sixth digit ignored) to (red, green, blue). ValueError for any other form.
Rgb hex_to_rgb(std::string_view h);

// The ACI index of the palette entry nearest to (r, g, b) in plain squared RGB
// distance; on equal distance the entry that stands first wins.
int nearest_aci(double r, double g, double b);
inline int nearest_aci(const Rgb& c) { return nearest_aci(c.r, c.g, c.b); }

}  // namespace zorncad::files

#pragma once
// The cut rules every run of the engine works against: plate thickness, kerf,
// the thinnest steel and narrowest hole expected to survive cutting, the
// bridge width, and the two tolerances drawings are read with. All inches.
// The defaults are starting points, meant to be tuned from test cuts.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "geom/regions/loose_loops.h"

namespace torvex::rules {

struct GaugeRow {
    int gauge;
    double inches;
};

// Sheet-steel gauge to thickness (the Manufacturers' Standard Gauge), gauges 3 to 30.
inline constexpr std::array<GaugeRow, 28> GAUGE_IN{{
    {3, 0.2391},  {4, 0.2242},  {5, 0.2092},  {6, 0.1943},  {7, 0.1793},  {8, 0.1644},  {9, 0.1495},
    {10, 0.1345}, {11, 0.1196}, {12, 0.1046}, {13, 0.0897}, {14, 0.0747}, {15, 0.0673}, {16, 0.0598},
    {17, 0.0538}, {18, 0.0478}, {19, 0.0418}, {20, 0.0359}, {21, 0.0329}, {22, 0.0299}, {23, 0.0269},
    {24, 0.0239}, {25, 0.0209}, {26, 0.0179}, {27, 0.0164}, {28, 0.0149}, {29, 0.0135}, {30, 0.012},
}};

// Nothing for a gauge the table does not hold.
std::optional<double> gauge_thickness(std::int64_t gauge);

inline constexpr double DEFAULT_THICKNESS = 0.1345;  // 10 gauge
inline constexpr double DEFAULT_KERF = 0.072;

// What a caller may set beside the plate. A zero threshold means "derive it
// from the plate".
struct RuleOptions {
    double min_web = 0.0;
    double min_hole = 0.0;
    double bridge_width = 0.0;
    double join_tol = zorncad::geom::LOOSE_JOIN_TOL;  // the drawing joins loose pieces alike
    double flatten_tol = 0.002;
};

struct CutRules {
    double thickness;
    double kerf;
    double min_web;       // thinnest steel (web, neck, whole part) expected to survive
    double min_hole;      // narrowest hole or slot expected to cut cleanly
    double bridge_width;  // width of a bridge tying an island to the steel around it
    double join_tol;      // ends this close meet, when loops close and pieces join
    double flatten_tol;   // largest distance of a chord from the curve it replaces

    CutRules() : CutRules(DEFAULT_THICKNESS) {}
    // Thresholds left at zero are derived from the thickness and the kerf,
    // rounded to 4 decimals; any other value stays as given, unchecked.
    explicit CutRules(double thickness, double kerf = DEFAULT_KERF, const RuleOptions& options = {});

    // The rules for a plate label ("10 GA", "1/4 in", "6 mm"; see
    // parse_thickness, whose error passes through).
    static CutRules for_material(std::string_view thickness_label, double kerf = DEFAULT_KERF,
                                 const RuleOptions& further = {});

    friend bool operator==(const CutRules&, const CutRules&) = default;
};

// A plate label in inches. Only the first word carries the number: a gauge
// ("10 GA", "10 gauge", "10GA"), inches as a fraction or decimal ("1/4 in",
// "3/16\"", ".25", "1E-1"), a mixed number ("1 1/4", "1-1/4 in") or
// millimetres ("6 mm"). Throws base::ValueError "Unrecognised thickness: "
// and the label as Python quotes it for anything else, a gauge outside
// GAUGE_IN and a number followed by a second number included.
double parse_thickness(std::string_view label);

}  // namespace torvex::rules

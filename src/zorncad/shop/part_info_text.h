#pragma once
// The part info estimate: size, parts and holes, net area, cut length,
// pierces, weight, cut time and the machine cost of that time, as monospace
// lines with labels padded to one column.
#include <functional>
#include <string>

#include "zorncad/generators/parts/part_info.h"

namespace zorncad::shop {

struct PartInfoChoices {
    std::string material = "Mild steel";
    std::string gauge = "10GA";
    double ipm = 90.0;      // cut speed, inches per minute
    double pierce_s = 0.5;  // seconds per pierce
    double rate_hr = 0.0;   // machine cost per hour; 0: no cost line
};

// How the drawing shows lengths: its unit name ("in" or "mm"), inches per
// display unit, and the formatter of an inch value in that unit without a name.
struct LengthDisplay {
    std::string units = "in";
    double ufac = 1.0;
    std::function<std::string(double)> fmt;
};

// The estimate's lines joined by "\n". KeyError for a material or gauge not in the tables.
std::string part_info_text(const generators::parts::PartInfo& info, const PartInfoChoices& choices,
                           const LengthDisplay& display);

}  // namespace zorncad::shop

#include "zorncad/generators/fabrication/working_diameter.h"

#include <cmath>
#include <string>

#include "base/errors.h"
#include "base/numbers.h"

namespace zorncad::generators::fabrication {

double mean_dia(double D, double t, std::string_view mode) {
    if (mode.starts_with("Inside")) return D + t;
    if (mode.starts_with("Outside")) return D - t;
    return D;
}

double working_dia(double D, double t, std::string_view mode, std::string_view what) {
    const double md = mean_dia(D, t, mode);
    if (!(md > 0) || !std::isfinite(md)) {
        throw base::ValueError(std::string(what) + " must be above 0, not " + base::format_g(md) + " (" +
                               base::format_g(D) + " measured " + std::string(mode) + ", metal " + base::format_g(t) +
                               ").");
    }
    return md;
}

}  // namespace zorncad::generators::fabrication

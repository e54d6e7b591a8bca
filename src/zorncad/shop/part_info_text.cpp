/*
 * Turns a measured part and the user's cutting choices into the estimate text. Weight and time are
 * worked out first from the inch values, and display units enter only when the lines are written.
 */
#include "zorncad/shop/part_info_text.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "zorncad/shop/money_text.h"
#include "zorncad/tolerances.h"

namespace zorncad::shop {

std::string part_info_text(const generators::parts::PartInfo& info, const PartInfoChoices& choices,
                           const LengthDisplay& display) {
    const double lbs = generators::parts::part_weight(info.area, choices.material, choices.gauge);
    // 90 inches at 90 per minute take 60 s, and 4 pierces of 0.5 s make it 62 s. The floor keeps a
    // zero speed from dividing by zero.
    const double secs = info.cut_length / std::max(choices.ipm, SIZE_FLOOR) * 60 + double(info.pierces) * choices.pierce_s;
    // An area scales with the square of the unit: at 1/25.4 inch per mm, 1 square inch shows as
    // 645.160.
    const double shown_area = info.area / (display.ufac * display.ufac);
    const std::string& u = display.units;
    std::string text;
    if (info.extents)
        text += "Size        " + display.fmt(info.extents->x1 - info.extents->x0) + " x " +
                display.fmt(info.extents->y1 - info.extents->y0) + " " + u + "\n";
    text += "Parts       " + std::to_string(info.parts) + "    holes " + std::to_string(info.holes) + "\n";
    text += "Net area    " + grouped_fixed(shown_area, 3) + " " + u + "\u00b2\n";
    text += "Cut length  " + display.fmt(info.cut_length) + " " + u + "\n";
    text += "Pierces     " + std::to_string(info.pierces);
    if (info.drill_marks) text += "  (incl. " + std::to_string(info.drill_marks) + " drill mark(s))";
    text += "\n";
    text += "Weight      " + grouped_fixed(lbs, 2) + " lb  (" + grouped_fixed(lbs * 0.4536, 2) + " kg)\n";
    // Both parts are cut, not rounded, so 119.9 s reads 1 min 59 s and never 60 s; the cost below
    // uses the uncut time.
    const double minutes = std::trunc(secs / 60);
    const double seconds = std::trunc(base::py_mod(secs, 60.0));
    text += "Cut time    " + base::format_fixed(minutes, 0) + " min " + base::format_fixed(seconds, 0) + " s";
    if (choices.rate_hr > 0) text += "\nMachine $   $" + grouped_fixed(secs / 3600 * choices.rate_hr, 2);
    return text;
}

}  // namespace zorncad::shop

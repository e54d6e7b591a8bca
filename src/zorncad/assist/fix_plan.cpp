#include "zorncad/assist/fix_plan.h"

#include <algorithm>
#include <set>

#include <QString>

#include "base/numbers.h"
#include "geom/entities/entity.h"

namespace zorncad::assist {

namespace {

std::string shown_length(double inches, std::string_view units, double ufac) {
    return base::format_g(inches / ufac, 4) + " " + std::string(units);
}

std::string count(std::size_t n) { return std::to_string(n); }

}  // namespace

bool truthy(const nlohmann::ordered_json& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (v.is_string()) return !v.get_ref<const std::string&>().empty();
    return !v.empty();  // array or object
}

bool plan_flag(const FixPlan& plan, std::string_view key, bool fallback) {
    const auto found = plan.find(key);
    return found == plan.end() ? fallback : truthy(*found);
}

std::optional<double> plan_number(const nlohmann::ordered_json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const QString text = QString::fromStdString(v.get<std::string>()).trimmed();
        return base::try_parse_float(text.toStdString());
    }
    return std::nullopt;
}

FixPlan default_plan(const IssueRecord& iss, double bridge_width, std::string_view direction) {
    FixPlan plan = FixPlan::object();
    plan["delete_tiny"] = !iss.tiny.empty();
    plan["delete_duplicates"] = !iss.dup.empty();
    plan["join"] = !iss.open.empty();
    plan["weld"] = false;
    plan["drill_small_holes"] = !iss.small_round.empty();
    plan["bridge"] = iss.islands != 0;
    plan["stencil"] = false;
    plan["bridge_width"] = bridge_width;
    plan["bridge_direction"] = std::string(direction);
    plan["bridge_both"] = true;
    plan["explain"] = "";
    plan["source"] = "Mendrel check";
    return plan;
}

std::string summary(const IssueRecord& iss, std::string_view units, double ufac, double min_hole) {
    std::set<double> sizes;
    for (const EntityPtr& e : iss.small_round) {
        const geom::Box b = e->bbox();
        sizes.insert(base::py_round(std::max(b.x1 - b.x0, b.y1 - b.y0), 4));
    }
    std::string size_list;
    int shown = 0;
    for (double s : sizes) {
        if (shown++ == 8) break;
        if (!size_list.empty()) size_list += ", ";
        size_list += shown_length(s, units, ufac);
    }
    std::string round_line =
        "round holes smaller than " + shown_length(min_hole, units, ufac) + ": " + count(iss.small_round.size());
    if (!size_list.empty()) round_line += " (sizes: " + size_list + ")";
    if (!iss.small_sized.empty()) round_line += "; " + count(iss.small_sized.size()) + " more cut to size, kept as holes";
    return std::to_string(iss.entities) + " cut shapes checked.\n" + "tiny specks: " + count(iss.tiny.size()) + "\n" +
           "duplicate shapes (double cuts): " + count(iss.dup.size()) + "\n" +
           "open contours: " + count(iss.open.size()) + "\n" +
           "overlapping closed shapes: " + count(iss.overlap.size()) + "\n" + round_line + "\n" +
           "other small closed shapes: " + count(iss.small_other.size()) + "\n" +
           "islands that would fall out (bridges needed): " + std::to_string(iss.islands) + "\n" +
           "if this is a STENCIL (shapes cut out of the sheet, no border): " + std::to_string(iss.stencil_islands) +
           " more island(s)";
}

}  // namespace zorncad::assist

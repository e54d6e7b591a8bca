/*
 * Builds the output options for a named controller and checks finished ones. options_for_profile
 * starts from the GCodeOptions defaults, lays the matching PROFILES row over them and then the
 * job's overrides, both written by set_field through the name table FIELDS. check_options reads
 * the same table to find the numeric fields. options_for_profile does not call it, so a caller
 * runs it as a separate step on the result.
 */
#include "torvex/gcode/options.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/errors.h"
#include "base/numbers.h"
#include "base/utf8.h"

namespace torvex::gcode {
namespace {

using Member = std::variant<std::string GCodeOptions::*, double GCodeOptions::*, bool GCodeOptions::*>;

// Ties an option's name to a pointer to its member; the alternative held in the variant also fixes
// the type a value must have.
struct Field {
    std::string_view name;
    Member member;
};

using O = GCodeOptions;
// An option missing here cannot be set by name and, if numeric, is not tested for being finite.
// dialect is left out, so an override naming it is refused as no option.
const std::array<Field, 27> FIELDS{{
    {"units", &O::units},
    {"feed", &O::feed},
    {"safe_z", &O::safe_z},
    {"pierce_height", &O::pierce_height},
    {"cut_height", &O::cut_height},
    {"pierce_delay", &O::pierce_delay},
    {"torch_on", &O::torch_on},
    {"torch_off", &O::torch_off},
    {"use_probe", &O::use_probe},
    {"probe_code", &O::probe_code},
    {"probe_depth", &O::probe_depth},
    {"probe_feed", &O::probe_feed},
    {"thc_on", &O::thc_on},
    {"thc_off", &O::thc_off},
    {"dwell_ms", &O::dwell_ms},
    {"program_end", &O::program_end},
    {"controller", &O::controller},
    {"mark_feed", &O::mark_feed},
    {"mark_height", &O::mark_height},
    {"mark_pierce_delay", &O::mark_pierce_delay},
    {"mark_note", &O::mark_note},
    {"spot_code", &O::spot_code},
    {"spot_setup", &O::spot_setup},
    {"spot_time", &O::spot_time},
    {"thc_mode", &O::thc_mode},
    {"corner_dwell", &O::corner_dwell},
    {"corner_deg", &O::corner_deg},
}};

// Sets the named field; the value must have the field's type.
void set_field(GCodeOptions& o, std::string_view name, const FieldValue& value) {
    const auto field = std::find_if(FIELDS.begin(), FIELDS.end(), [&](const Field& f) { return f.name == name; });
    if (field == FIELDS.end()) throw base::ValueError("No output option is called " + std::string(name) + ".");
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(o.*member)>;
            // get_if matches the exact type and converts nothing: a bool given for feed throws
            // instead of becoming 1.0.
            const T* v = std::get_if<T>(&value);
            if (!v)
                throw base::ValueError("Output option " + std::string(name) + " was given a value of the wrong type.");
            o.*member = *v;
        },
        field->member);
}

std::string profile_names() {
    std::string names;
    for (const Profile& p : PROFILES()) names += (names.empty() ? "" : ", ") + std::string(p.name);
    return names;
}

bool printable_line(std::string_view code) {
    // An empty code passes, since all_of holds over no characters. A line break is below 0x20 and
    // fails, as do bytes above 0x7F whether char is signed or not.
    return std::all_of(code.begin(), code.end(), [](char ch) { return ch >= 0x20 && ch < 0x7F; });
}

}  // namespace

const std::vector<Profile>& PROFILES() {
    using namespace std::string_literals;
    // Built on the first call and shared after that, so the reference handed out stays good.
    static const std::vector<Profile> table = [] {
        const auto codes = [](std::string on, std::string off, std::string probe, std::string thc_on,
                              std::string thc_off, std::string end) {
            return FieldValues{{"torch_on", on},   {"torch_off", off},   {"probe_code", probe},
                               {"thc_on", thc_on}, {"thc_off", thc_off}, {"program_end", end}};
        };
        const auto with = [](FieldValues row, FieldValues more) {
            row.insert(row.end(), more.begin(), more.end());
            return row;
        };
        // A field listed in a row is closed to overrides even when it repeats the default, as
        // torch_on M3 does for grblHAL. The s suffix makes a value a std::string outright, as a
        // bare literal is a pointer that could convert to bool.
        return std::vector<Profile>{
            {"grblHAL", codes("M3", "M5", "G38.2", "", "", "M2")},
            {"LinuxCNC", codes("M3", "M5", "G38.2", "", "", "M2")},
            {"Mach3 / Mach4", codes("M3", "M5", "G31", "", "", "M30")},
            {"MyPlasm CNC",
             with(codes("M3", "M5", "G38.2", "M667 I", "M666 I", "M30"), {{"use_probe", false}, {"dwell_ms", true}})},
            {"Centroid CNC12", with(codes("M3", "M5", "G31", "", "", "M30"),
                                    {{"use_probe", false}, {"spot_code", "M64"s}, {"spot_setup", "M65"s}})},
            {"Centroid CNC12 Plasma (M61/M62)",
             with(codes("M61", "M62", "G31", "", "", "M30"),
                  {{"use_probe", false}, {"spot_code", "M64"s}, {"spot_setup", ""s}}),
             CNC12_PLASMA_DIALECT},
            {"Generic", codes("M3", "M5", "G38.2", "", "", "M2")},
        };
    }();
    return table;
}

GCodeOptions options_for_profile(std::string_view name, const FieldValues& overrides) {
    const auto& table = PROFILES();
    const auto row = std::find_if(table.begin(), table.end(), [&](const Profile& p) { return p.name == name; });
    if (row == table.end()) {
        throw base::ValueError("Unknown controller profile: " + base::py_str_repr(name) +
                               ". Choose one of: " + profile_names() + ".");
    }
    GCodeOptions o;
    o.controller = std::string(name);
    o.dialect = row->dialect;
    // Seeded with controller, which is taken from name, so an override cannot change it.
    std::set<std::string_view> given{"controller"};
    for (const auto& [field, value] : row->fields) {
        // A row goes through set_field too, so a misspelt name in the table throws once that
        // profile is chosen.
        set_field(o, field, value);
        given.insert(field);
    }
    for (const auto& [field, value] : overrides) {
        // insert reports false for a name already present, whether from the row or an earlier
        // override: feed given as 80 and then 90 throws at the second.
        if (!given.insert(field).second) {
            throw base::ValueError("Output option " + std::string(field) + " is set by the profile " +
                                   base::py_str_repr(name) + " or given twice.");
        }
        set_field(o, field, value);
    }
    return o;
}

void check_options(const GCodeOptions& o) {
    if (o.units != "in" && o.units != "mm") {
        throw base::ValueError("Unknown output units " + base::py_str_repr(o.units) + ": use \"in\" or \"mm\".");
    }
    for (const Field& f : FIELDS) {
        if (const auto* member = std::get_if<double GCodeOptions::*>(&f.member)) {
            // get_if returned a pointer to the member pointer, hence two stars. Sign is not judged
            // here, as probe_depth is negative by default.
            const double v = o.**member;
            if (!std::isfinite(v)) {
                throw base::ValueError("Output option " + std::string(f.name) +
                                       " is not a finite number: " + base::py_repr(v) + ".");
            }
        }
    }
    // Codes are written as lines of their own; comment texts are sanitised instead.
    for (const auto& [name, code] : {std::pair{"torch_on", &o.torch_on},
                                     {"torch_off", &o.torch_off},
                                     {"probe_code", &o.probe_code},
                                     {"thc_on", &o.thc_on},
                                     {"thc_off", &o.thc_off},
                                     {"program_end", &o.program_end},
                                     {"spot_code", &o.spot_code},
                                     {"spot_setup", &o.spot_setup}}) {
        if (!printable_line(*code)) {
            throw base::ValueError("Output option " + std::string(name) + " must be one line of printable ASCII text.");
        }
    }
    for (const auto& [name, feed] :
         {std::pair{"feed", o.feed}, {"probe_feed", o.probe_feed}, {"mark_feed", o.mark_feed}}) {
        // Zero is refused along with negatives. NaN and infinity were already stopped by the loop
        // over FIELDS.
        if (!(feed > 0)) {
            throw base::ValueError("Output option " + std::string(name) +
                                   " must be a positive feed: " + base::py_repr(feed) + ".");
        }
    }
}

}  // namespace torvex::gcode

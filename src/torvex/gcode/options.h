#pragma once
// What differs between controllers and jobs: the output options of one G-code
// file and the table of controller profiles they are made from. Inside the
// options lengths are inches, feeds inches per minute and times seconds,
// whatever the output units; the writer converts when it writes.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace torvex::gcode {

// How a controller reads a program, where controllers differ in kind rather
// than in codes.
struct Dialect {
    // Who takes the torch to the plate: the writer (safe, pierce and cut
    // heights, probe, pierce dwell, each as its own line) or the controller,
    // whose torch-on code touches off and pierces by itself.
    enum class Torch { WriterHeights, ControllerTouchOff };
    // Who sets feeds and heights: the program's F words, or the material
    // profile selected at the controller (the program then writes none).
    enum class Feed { Program, MaterialProfile };
    // "; text" lines, or "(text)" with any parenthesis inside made a bracket.
    enum class Comments { Semicolon, Parentheses };

    Torch torch = Torch::WriterHeights;
    Feed feed = Feed::Program;
    Comments comments = Comments::Semicolon;

    friend bool operator==(const Dialect&, const Dialect&) = default;
};

// Every profile but one speaks the standard dialect.
inline constexpr Dialect STANDARD_DIALECT{};
inline constexpr Dialect CNC12_PLASMA_DIALECT{Dialect::Torch::ControllerTouchOff, Dialect::Feed::MaterialProfile,
                                              Dialect::Comments::Parentheses};

struct GCodeOptions {
    std::string units = "in";  // "in" (G20) or "mm" (G21)
    double feed = 92.0;
    double safe_z = 0.75;
    double pierce_height = 0.15;
    double cut_height = 0.06;
    double pierce_delay = 0.5;  // 0: no dwell
    std::string torch_on = "M3";
    std::string torch_off = "M5";
    bool use_probe = true;
    std::string probe_code = "G38.2";
    double probe_depth = -1.0;
    double probe_feed = 50.0;  // also the plunge from pierce to cut height
    std::string thc_on{};      // empty: no line
    std::string thc_off{};
    bool dwell_ms = false;  // dwells in whole milliseconds, else seconds
    std::string program_end = "M2";
    std::string controller = "grblHAL";
    double mark_feed = 150.0;
    double mark_height = 0.06;
    double mark_pierce_delay = 0.0;
    std::string mark_note = "set Powermax to MARKING current before running the marking pass";
    std::string spot_code{};  // the controller's spot cycle; empty: torch spot
    std::string spot_setup{};
    double spot_time = 0.15;
    std::string thc_mode{};     // a THC_MODES name in any case; else no mode lines
    double corner_dwell = 0.0;  // 0: no corner dwell
    double corner_deg = 60.0;
    Dialect dialect = STANDARD_DIALECT;  // set by the profile alone

    friend bool operator==(const GCodeOptions&, const GCodeOptions&) = default;
};

// A field value given by name.
using FieldValue = std::variant<std::string, double, bool>;
using FieldValues = std::vector<std::pair<std::string_view, FieldValue>>;

struct Profile {
    std::string_view name;
    FieldValues fields;  // only what the controller sets
    Dialect dialect = STANDARD_DIALECT;
};

// The controllers in the order the export lists them.
const std::vector<Profile>& PROFILES();

struct ThcMode {
    std::string_view name;  // lower case
    std::string_view comment;
    std::string_view parameter_line;
};
inline constexpr std::array<ThcMode, 4> THC_MODES{{
    {"auto", "THC AUTO - holds the target voltage of the CNC12 material profile", "G10 P523 R[[#9523 or 1] and 189]"},
    {"smartsense", "THC SMARTSENSE - samples the arc voltage on the first cut and holds it for this job",
     "G10 P523 R[[#9523 or 2] and 191]"},
    {"smartsense_every", "THC SMARTSENSE EVERY CUT - samples the arc voltage at the start of every cut",
     "G10 P523 R[#9523 or 66]"},
    {"manual", "THC MANUAL - height control stays off unless switched on at the controller",
     "G10 P523 R[#9523 and 188]"},
}};

// Codes a torch-off trace must never hold (besides the probe moves).
inline constexpr std::array<std::string_view, 8> TORCH_CODES{"M3", "M4", "M61", "M62", "M64", "M65", "M7", "M8"};

// The options of the controller `name` (exact, case included) with the job's
// own values added. Throws ValueError "Unknown controller profile: ..." for an
// unknown name, and a ValueError naming the field for an override of a field
// the profile sets, of `controller`, of no field, or of the wrong type.
GCodeOptions options_for_profile(std::string_view name, const FieldValues& overrides = {});

// Refuses (ValueError) units other than "in" and "mm", a length, feed or time
// that is not finite, a feed that is not positive, and a code that is not one
// line of printable text.
void check_options(const GCodeOptions& o);

}  // namespace torvex::gcode

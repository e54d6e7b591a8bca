#pragma once
// The program's settings store, how values are kept in it (as text: booleans
// "true" and "false", numbers read back strictly), and one reader for each key
// that several parts of the program share, with its default and range.
#include <QSettings>
#include <QString>
#include <optional>
#include <string>

namespace zorncad::platform {

// The drawing program's store: organisation "Halvane", application "Mendrel".
class Settings : public QSettings {
public:
    Settings();
};

inline QString bool_text(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// On only when the stored text is exactly "true"; `fallback` when the key is absent.
bool stored_flag(const QSettings& settings, const QString& key, bool fallback);

// The stored whole number; `fallback` when the key is absent or does not hold
// a whole number (a damaged setting must not keep a dialog from opening).
int stored_int(const QSettings& settings, const QString& key, int fallback);

// The stored number; `fallback` when the key is absent. A value that does not
// read as a number is a ValueError naming the key: a command must not go on
// with a width or step the user never set.
double stored_number(const QSettings& settings, const QString& key, double fallback);

// The stored number when it reads as a finite number; nothing when the key is
// absent or holds anything else. For values a dialog only starts from: a
// damaged entry gives way to the dialog's default.
std::optional<double> stored_real(const QSettings& settings, const QString& key);

// The stored number; `fallback` when the key is absent or does not hold a
// finite number. For the values a dialog remembers: a damaged one must not
// keep the dialog from opening, nor put NaN into a field.
double stored_float(const QSettings& settings, const QString& key, double fallback);

// "kerf": the torch kerf width in inches, set by the Kerf Width command and
// read by the kerf preview and the hole tool; KERF_DEFAULT when absent.
inline constexpr double KERF_DEFAULT = 0.06;
// The range the Kerf Width command offers, inches.
inline constexpr double KERF_MIN = 0.001;
inline constexpr double KERF_MAX = 1.0;
double kerf_width(const QSettings& settings);
void set_kerf_width(QSettings& settings, double inches);

// "nudge": the arrow-key nudge distance in inches.
inline constexpr double NUDGE_DEFAULT = 0.0625;

// The cut-side colours the canvas paints contours with: "color_inside",
// "color_outside" and "color_online", as "#rrggbb" texts.
struct CutSideColour {
    const char* side;  // "inside", "outside" or "online"
    const char* key;
    const char* fallback;
};
inline constexpr CutSideColour CUT_SIDE_COLOURS[] = {
    {"inside", "color_inside", "#ff3b3b"},
    {"outside", "color_outside", "#3f8cff"},
    {"online", "color_online", "#33dd66"},
};
// The stored colour text of one side; its fallback when absent or not a colour.
QString cut_side_colour(const QSettings& settings, const CutSideColour& side);

// The table tiling dialog's last choices: the lengths in inches under tl_w,
// tl_h, tl_sw, tl_bd, tl_bs and tl_gap, the splice switch under tl_sp (on only
// for the exact text "true"). Unreadable numbers read as their defaults.
struct TileChoices {
    double max_w = 46.0;
    double max_h = 94.0;
    bool splice = true;
    double splice_w = 2.5;
    double bolt_d = 0.25;
    double bolt_space = 4.0;
    double gap = 1.0;
};
TileChoices tile_choices(const QSettings& settings);
void set_tile_choices(QSettings& settings, const TileChoices& c);

// The Set Hole Sizes dialog's last choices: the size text as typed (hs_size),
// the index into the hole tool's modes (hs_mode) and the correction in inches
// (hs_corr). Unreadable numbers read as their defaults.
struct HoleSizeChoices {
    QString size = QStringLiteral("1/2");
    int mode = 0;
    double corr = 0.0;
};
HoleSizeChoices hole_size_choices(const QSettings& settings);
void set_hole_size_choices(QSettings& settings, const HoleSizeChoices& c);

// "units": the display unit of new drawings, "in" when absent.
std::string new_drawing_units(const QSettings& settings);

// The DXF export's choices, which the hand-off to the sibling program uses too:
// "exp_units" (the drawing's unit when absent), "exp_ver" ("R2000") and
// "exp_sides" (cut sides as layers unless stored as anything but "true").
QString export_units(const QSettings& settings, const std::string& drawing_units);
QString export_version(const QSettings& settings);
bool export_cut_sides(const QSettings& settings);

}  // namespace zorncad::platform

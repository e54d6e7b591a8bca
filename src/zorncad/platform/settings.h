#pragma once
// The program's settings store, how values are kept in it (as text: booleans
// "true" and "false", numbers read back strictly), and one reader for each key
// that several parts of the program share, with its default and range.
#include <QSettings>
#include <QString>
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

// "kerf": the torch kerf width in inches, set by the Kerf Width command and
// read by the kerf preview and the hole tool; KERF_DEFAULT when absent.
inline constexpr double KERF_DEFAULT = 0.06;
// The range the Kerf Width command offers, inches.
inline constexpr double KERF_MIN = 0.001;
inline constexpr double KERF_MAX = 1.0;
double kerf_width(const QSettings& settings);
void set_kerf_width(QSettings& settings, double inches);

// "units": the display unit of new drawings, "in" when absent.
std::string new_drawing_units(const QSettings& settings);

// The DXF export's choices, which the hand-off to the sibling program uses too:
// "exp_units" (the drawing's unit when absent), "exp_ver" ("R2000") and
// "exp_sides" (cut sides as layers unless stored as anything but "true").
QString export_units(const QSettings& settings, const std::string& drawing_units);
QString export_version(const QSettings& settings);
bool export_cut_sides(const QSettings& settings);

}  // namespace zorncad::platform

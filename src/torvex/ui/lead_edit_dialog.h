#pragma once
// The per-cut lead editor: lead mode, lead-in and lead-out lengths (inches)
// and the straight lead's angle (degrees) for one cut or several at once, or
// back to the automatic choice. It changes nothing itself: the opener reads
// result_value() after an accepted run.
#include <QDialog>
#include <QString>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <nlohmann/json.hpp>

#include "base/pt.h"
#include "torvex/leads/overrides.h"
#include "torvex/toolpaths/cut_path.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

namespace torvex::ui {

struct ModeLabel {
    std::string_view value;  // one of the engine's lead modes
    std::string_view label;
};
inline constexpr std::array<ModeLabel, 5> MODE_LABELS{{{"auto", "Auto (AI picks)"},
                                                       {"arc", "Arc"},
                                                       {"straight", "Straight"},
                                                       {"center", "Centre pierce (holes)"},
                                                       {"none", "No lead"}}};

// (lead-in, lead-out) of a planned cut in inches, 3 decimals: an arc lead-in
// as its radius, a lead-in of zero length as 0.15; (0.15, 0.06) without a cut.
std::pair<double, double> current_lengths(const toolpaths::CutPath* path);

class LeadEditDialog : public QDialog {
    Q_OBJECT
public:
    // current_path: the planned cut, if known; override: the cut's stored
    // override (null or empty: none); clicked: where the user clicked the
    // cut; max_hole_lead: the longest lead that fits the hole, inches.
    LeadEditDialog(QWidget* parent, const QString& title, bool is_hole,
                   const toolpaths::CutPath* current_path = nullptr, const leads::Override& override = nullptr,
                   std::optional<base::Pt> clicked = std::nullopt, std::optional<double> max_hole_lead = std::nullopt);

    // Nothing after a cancel; {"reset": true} after Reset to AI; else the
    // override record: mode, source, use_click, keep_entry, and the lengths
    // and angle the mode uses.
    const std::optional<leads::Override>& result_value() const { return result_; }

    QComboBox* mode;
    QDoubleSpinBox* lin;
    QDoubleSpinBox* lout;
    QDoubleSpinBox* angle;
    QCheckBox* here;
    QCheckBox* keep_entry;

private:
    // Enables the boxes the selected mode uses.
    void sync();
    void ok();
    void reset();
    std::string selected_mode() const;

    std::optional<leads::Override> result_;
};

}  // namespace torvex::ui

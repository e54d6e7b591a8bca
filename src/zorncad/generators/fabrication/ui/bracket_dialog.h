#pragma once
// The shop-parts maker for flat steel: base plates, gussets, hole-pattern
// plates, straps, slotted straps and weld tabs, with bolt holes sized for the
// chosen bolt and fit, and as many copies as asked laid out in a grid.
#include "zorncad/dialogs/gen_dialog.h"

namespace zorncad::generators::fabrication::ui {

class BracketDialog : public dialogs::GenDialog {
    Q_OBJECT

public:
    explicit BracketDialog(canvas::Canvas& cv, QWidget* parent = nullptr, dialogs::BasicPrompter* asks = nullptr);

protected:
    void setup() override;
    // The rows the chosen part kind uses.
    std::optional<std::set<QString>> visible_keys(const dialogs::FormValues& v) const override;
    dialogs::Built build(const dialogs::FormValues& v) override;
};

}  // namespace zorncad::generators::fabrication::ui

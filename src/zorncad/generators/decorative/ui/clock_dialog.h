#pragma once
// The wall clock maker: a solid face with the numbers cut out or an open ring
// with them in metal, a rim, optional art, and a shaft hole sized for the movement.
#include "zorncad/dialogs/gen_dialog.h"

namespace zorncad::generators::decorative::ui {

class ClockDialog : public dialogs::GenDialog {
    Q_OBJECT

public:
    explicit ClockDialog(canvas::Canvas& cv, QWidget* parent = nullptr, dialogs::BasicPrompter* asks = nullptr);

protected:
    dialogs::Built build(const dialogs::FormValues& v) override;
};

}  // namespace zorncad::generators::decorative::ui

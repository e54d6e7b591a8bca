#pragma once
// The monogram maker: a family initial (or art in its place) in a frame, with
// the name and an Est. line cut through a band across it, one piece of metal.
#include "zorncad/dialogs/gen_dialog.h"

namespace zorncad::generators::decorative::ui {

class MonogramDialog : public dialogs::GenDialog {
    Q_OBJECT

public:
    explicit MonogramDialog(canvas::Canvas& cv, QWidget* parent = nullptr, dialogs::BasicPrompter* asks = nullptr);

protected:
    // Every row but the frame width for the split letter, which has no frame.
    std::optional<std::set<QString>> visible_keys(const dialogs::FormValues& v) const override;
    dialogs::Built build(const dialogs::FormValues& v) override;
};

}  // namespace zorncad::generators::decorative::ui

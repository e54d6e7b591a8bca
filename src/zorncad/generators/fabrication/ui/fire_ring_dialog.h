#pragma once
// The fire pit ring maker: a strip with a repeated scene between solid bands
// and air holes along the bottom, cut in as many pieces as the table takes,
// which the customer rolls into a ring and bolts through splice plates.
#include "zorncad/dialogs/gen_dialog.h"

namespace zorncad::generators::fabrication::ui {

class FireRingDialog : public dialogs::GenDialog {
    Q_OBJECT

public:
    explicit FireRingDialog(canvas::Canvas& cv, QWidget* parent = nullptr, dialogs::BasicPrompter* asks = nullptr);

protected:
    // Every row but the air-hole size and spacing when there are no air holes.
    std::optional<std::set<QString>> visible_keys(const dialogs::FormValues& v) const override;
    dialogs::Built build(const dialogs::FormValues& v) override;
};

}  // namespace zorncad::generators::fabrication::ui

#pragma once
// Sheet-metal layouts cut flat and then rolled or bent: a cone or reducer, a
// cylinder band, wrap templates for a pipe miter and for a branch coped onto
// a header pipe, and a square-to-round transition.
#include <string>

#include "zorncad/dialogs/gen_dialog.h"

namespace zorncad::generators::fabrication::ui {

class FlatPatternDialog : public dialogs::GenDialog {
    Q_OBJECT

public:
    explicit FlatPatternDialog(canvas::Canvas& cv, QWidget* parent = nullptr, dialogs::BasicPrompter* asks = nullptr);

protected:
    // The rows the chosen pattern uses.
    std::optional<std::set<QString>> visible_keys(const dialogs::FormValues& v) const override;
    dialogs::Built build(const dialogs::FormValues& v) override;

private:
    dialogs::Built cone(const dialogs::FormValues& v, const std::string& layer) const;
    dialogs::Built cylinder(const dialogs::FormValues& v, const std::string& layer) const;
    dialogs::Built miter(const dialogs::FormValues& v, const std::string& layer) const;
    dialogs::Built saddle(const dialogs::FormValues& v, const std::string& layer) const;
    dialogs::Built transition(const dialogs::FormValues& v, const std::string& layer) const;
};

}  // namespace zorncad::generators::fabrication::ui

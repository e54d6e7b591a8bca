#pragma once
// The Prompter of the running program: modal Qt dialogs parented to a window,
// the option dialogs of DXF export, print, text and text on a path included.
#include "zorncad/dialogs/basic_widget_prompter.h"

namespace zorncad::window {

class WidgetPrompter : public dialogs::WidgetAsks<dialogs::Prompter> {
public:
    using WidgetAsks::WidgetAsks;

    std::optional<dialogs::ExportChoices> export_options(canvas::Canvas& cv, bool has_sel) override;
    std::optional<dialogs::PrintChoices> print_options(canvas::Canvas& cv, bool has_sel) override;
    std::optional<dialogs::TextChoice> text_params(canvas::Canvas& cv,
                                                   const std::optional<geom::Record>& params) override;
    std::optional<dialogs::TextOnPathChoice> text_on_path(canvas::Canvas& cv, const geom::EntityPtr& guide) override;
};

}  // namespace zorncad::window

#include "zorncad/cam/ui/lead_editor_check.h"

#include <stdexcept>
#include <utility>

#include "torvex/ui/lead_edit_dialog.h"

namespace zorncad::cam::ui {

void check_lead_editor() {
    if (torvex::ui::current_lengths(nullptr) != std::pair{0.15, 0.06})
        throw std::runtime_error("the lead editor's default lengths are wrong");
}

}  // namespace zorncad::cam::ui

#include "zorncad/generators/signs/ui/hole_note.h"

namespace zorncad::generators::signs::ui {

QString unplaced_holes_note(const SignSpec& spec, int plates) {
    const std::size_t left_out = unplaced_holes(spec).size() * static_cast<std::size_t>(plates);
    if (left_out == 0) return {};
    return QStringLiteral("%1 mounting hole(s) left out: no room for them inside the plate's edge.").arg(left_out);
}

}  // namespace zorncad::generators::signs::ui

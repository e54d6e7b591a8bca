#pragma once
// Hole: places round holes that come out at an exact finished size once the
// torch has cut them, one per click, until Enter or Escape.
#include <memory>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

// The two ways of getting the exact size; the position is the `mode` number of
// exact_hole: 0 marks the circle for the cutting program to cut inside it,
// 1 draws the torch path itself, shrunk by the kerf.
extern const std::vector<std::string> HOLE_MODES;

// Circle that cuts a hole of exactly `finished_d` (inches). With d =
// finished_d + correction: mode 1 gives radius max(0.001, (d - kerf) / 2) cut
// "online"; any other mode radius d / 2 cut "inside". ValueError when d is
// not greater than 0: there is no such hole.
std::shared_ptr<geom::Circle> exact_hole(Pt center, double finished_d, int mode, double kerf, double correction,
                                         const std::string& layer);

class HoleTool : public Tool {
public:
    explicit HoleTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // No reference point: holes are placed independently.
    std::optional<Pt> anchor() const override { return std::nullopt; }
    // A size (decimal or fraction, display unit) above 0 becomes the finished size.
    bool on_text(const std::string& s) override;
    // The hole for centre p from the options and the "kerf" setting; null when
    // the finished size plus the correction is not above 0.
    geom::EntityPtr make(Pt p) const;
    void on_point(Pt p) override;
    void paint(QPainter& qp) override;
    void paint_screen(QPainter& qp) override;
};

}  // namespace zorncad::tools

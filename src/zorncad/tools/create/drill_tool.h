#pragma once
// Drill Mark: places centred torch spots on the DRILL layer at the finished
// drill size, one per click, until Enter or Escape.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class DrillMarkTool : public Tool {
public:
    explicit DrillMarkTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // No reference point: marks are placed independently.
    std::optional<Pt> anchor() const override { return std::nullopt; }
    // A size (decimal or fraction, display unit) above 0 becomes the drill size.
    bool on_text(const std::string& s) override;
    // The mark at p on the "DRILL" layer, whatever the current layer.
    geom::EntityPtr make(Pt p) const;
    void on_point(Pt p) override;
    void paint(QPainter& qp) override;
    void paint_screen(QPainter& qp) override;

private:
    // The size in the display unit, with the inch fraction in inch drawings
    // (the separator before it given).
    std::string size_text(const std::string& before_fraction, const std::string& after_fraction) const;
};

}  // namespace zorncad::tools

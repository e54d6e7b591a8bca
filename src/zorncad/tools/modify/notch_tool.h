#pragma once
// Notch: each click on the edge of a closed shape cuts notches there (square,
// V, round-bottomed U or half-round, singly or in a row), one undo step per
// click, until Enter. Hovering shows the notch outlines a click would cut. A
// part's outline is notched into the part, a hole's outward into the metal.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "geom/regions/regions.h"
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class NotchTool : public Tool {
public:
    explicit NotchTool(canvas::Canvas& cv);

    std::string prompt() const override;
    std::optional<Pt> anchor() const override { return std::nullopt; }
    // The closed shape (not a text) within 14 pixels of p, or null.
    geom::EntityPtr target(Pt p);
    // "inside" for a shape cut as a hole, else "outside".
    std::string side(const geom::Entity& e);
    void on_point(Pt p) override;
    // The notch outlines at the cursor.
    void paint(QPainter& qp) override;
    // The notch type and size at the cursor.
    void paint_screen(QPainter& qp) override;

private:
    // The option values as the notch geometry takes them.
    struct Args {
        std::string kind;
        double w, d;
        int count;
        double pitch;
    };
    Args args() const;
    // target(cur), found once per cursor point, zoom, drawing and layer
    // switches: both paint hooks ask for it on every repaint.
    geom::EntityPtr target_at_cursor();
    // The shape's own area, made once per shape while the cursor stays on it.
    const std::optional<geom::Region>& area_of(const geom::EntityPtr& e);

    std::pair<geom::EntityPtr, std::optional<geom::Region>> area_;
    struct TargetKey {
        double x, y, scale;
        std::uint64_t doc_version;
        std::string layer_switches;
        friend bool operator==(const TargetKey&, const TargetKey&) = default;
    };
    std::optional<TargetKey> target_key_;
    geom::EntityPtr target_;
};

}  // namespace zorncad::tools

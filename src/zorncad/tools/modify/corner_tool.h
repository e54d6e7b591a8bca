#pragma once
// The shared flow of the Fillet and Chamfer tools: a click on a polyline
// treats every corner of it at once (in place, same id); a click on a line and
// then on a second line brings the two to their corner and joins them. The
// size (radius or distance, inches) is the tool's one option; a number typed
// while the tool runs sets it.
#include <optional>
#include <utility>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class CornerTool : public Tool {
public:
    std::string prompt() const override;
    // No reference point: a bare typed number is the size, never a distance.
    std::optional<Pt> anchor() const override { return std::nullopt; }
    // A number the size accepts becomes the size (display unit); the pending line stays.
    bool on_text(const std::string& s) override;
    void on_point(Pt p) override;

protected:
    // The lines of a two-line corner, shortened or lengthened, and what joins
    // them (null for a sharp corner).
    struct Joined {
        geom::MutableEntityPtr line1;
        geom::MutableEntityPtr line2;
        geom::EntityPtr joint;
    };
    // How the tool names and bounds its size.
    struct Words {
        std::string size;         // "Radius"
        std::string all_corners;  // "round all corners"
        std::string refusal;      // the message when two lines cannot be joined
        bool zero_allowed;        // a size of 0 is accepted
    };

    CornerTool(canvas::Canvas& cv, std::string NAME, OptionRow size_row, Words words);

    // Every corner of p treated with size v; p itself when nothing can be.
    virtual std::shared_ptr<const geom::Poly> corners(const std::shared_ptr<const geom::Poly>& p, double v) const = 0;
    // The two lines brought to their corner with size v; nothing when they cannot be.
    virtual std::optional<Joined> join(const geom::Line& l1, Pt pick1, const geom::Line& l2, Pt pick2,
                                       double v) const = 0;

private:
    double size() const;
    void second_pick(const geom::EntityPtr& e, Pt p);

    const Words words_;
    // The line picked first and where.
    std::optional<std::pair<geom::EntityPtr, Pt>> first_;
};

}  // namespace zorncad::tools

#pragma once
// Offset: pick an object, then click the side; a closed shape grows (click
// outside) or shrinks (click inside), an open one gets a parallel curve on the
// clicked side of its local direction. The offset is added as one undo step
// beside the picked object, and the tool waits for the next object.
#include <QFuture>
#include <QFutureWatcher>
#include <QPainterPath>
#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "geos/prepared.h"
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class OffsetTool : public Tool {
public:
    explicit OffsetTool(canvas::Canvas& cv);
    ~OffsetTool() override;

    // The picked object; null while picking.
    geom::EntityPtr ent;

    std::string prompt() const override;
    std::optional<Pt> anchor() const override { return std::nullopt; }
    // A number above 0 becomes the distance (display unit).
    bool on_text(const std::string& s) override;
    // The offset of ent towards world point `side`; nothing is changed.
    std::vector<geom::EntityPtr> result(Pt side);
    void on_point(Pt p) override;
    // The offset a click at the cursor would add, dashed, once it is made:
    // both offsets are made off the GUI thread as soon as the object is
    // picked, since a text of thousands of letters takes seconds, and the
    // canvas repaints when each is ready.
    void paint(QPainter& qp) override;
    void paint_screen(QPainter&) override {}

private:
    // The two offsets of one entity for one distance and corner style, and
    // what tells a click's side: moving the cursor only chooses between them.
    // One offset as the worker made it, or why it could not be made.
    struct Made {
        std::vector<geom::EntityPtr> ents;
        std::exception_ptr error;
    };
    struct Sides {
        // A job not yet started is dropped when its options are replaced.
        ~Sides() {
            for (QFuture<Made>& job : jobs) job.cancel();
        }
        geom::EntityPtr ent;
        double dist = 0.0;
        std::string join;
        std::optional<geos::PreparedGeometry> region;  // closed: the shape's area
        std::vector<geom::Seg> segs;                   // open: its path
        // [grown or left, shrunk or right]: being made, then taken.
        std::array<QFuture<Made>, 2> jobs;
        std::array<QFutureWatcher<Made>, 2> watchers;  // repaint the canvas when a job ends
        std::array<std::optional<std::vector<geom::EntityPtr>>, 2> results;
        std::array<std::optional<QPainterPath>, 2> paths;
    };
    Sides& sides();
    // 0 for the +d offset at side, 1 for the -d one.
    int side_index(const Sides& s, Pt side) const;
    // The offset of one side, waiting for its job when it is still running.
    const std::vector<geom::EntityPtr>& offset(Sides& s, int index);

    std::unique_ptr<Sides> sides_;
};

}  // namespace zorncad::tools

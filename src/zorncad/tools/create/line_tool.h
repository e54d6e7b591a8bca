#pragma once
// Line: a chain of separate Line entities, each added as its end is picked.
// Typed C closes the chain back to its first point, U takes back its own last
// segment.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class LineTool : public Tool {
public:
    explicit LineTool(canvas::Canvas& cv);

    std::string prompt() const override;
    void on_point(Pt p) override;
    bool on_text(const std::string& s) override;
    void paint(QPainter& qp) override;

private:
    // Ids of the segments this tool added, in order: "U" removes exactly the
    // last of them, whatever else happened to the drawing meanwhile.
    std::vector<std::string> added_;
};

}  // namespace zorncad::tools

#pragma once
// A painter's state saved for a scope: save() now, restore() on every way
// out, errors included (a save left open makes the painter complain as it
// ends, and leaves its transform to whatever paints next).
#include <QPainter>

namespace zorncad::files {

class SavedState {
public:
    explicit SavedState(QPainter& qp) : qp_(qp) { qp_.save(); }
    ~SavedState() { qp_.restore(); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    QPainter& qp_;
};

}  // namespace zorncad::files

#pragma once
// The live picture a dialog shows of the entities it is about to produce:
// fitted and centred, closed contours filled even-odd and outlined, open ones
// stroked, world Y up, a one-line caption along the bottom edge. A design
// too large to paint at once that comes without its picture is drawn on a
// worker, the preview saying so meanwhile; newer shapes abandon that drawing.
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <vector>

#include "geom/entities/entity_fwd.h"

namespace base {
class Progress;
}

namespace zorncad::dialogs {

// True when a Preview paints `ents` in a moment; a design of more segments
// than this is better drawn ahead, with preview_picture, beside the GUI thread.
// An arc counts as ARC_PAINT_WEIGHT straight segments: the painter flattens
// its curves into about as many lines (a few thousand circles take a second).
inline constexpr std::size_t PAINT_AT_ONCE_SEGMENTS = 20'000;
inline constexpr std::size_t ARC_PAINT_WEIGHT = 16;
bool paints_at_once(const std::vector<geom::EntityPtr>& ents);
// Shapes a Preview no longer shows, more than this many, are freed on a worker.
inline constexpr std::size_t LET_GO_ON_WORKER_FROM = 2'000;

// The picture a Preview of `size` (in device-independent pixels, `ratio`
// device pixels each) shows of `ents`, the caption aside. Touches no widget,
// so a worker thread may make it, from entities no other thread uses meanwhile.
QImage preview_picture(const std::vector<geom::EntityPtr>& ents, QSize size, qreal ratio);

class Preview : public QWidget {
    Q_OBJECT

public:
    explicit Preview(QWidget* parent = nullptr);
    ~Preview() override;

    std::vector<geom::EntityPtr> ents;  // what is painted; only paths() is read
    QString info;                       // the caption
    QImage drawn;  // when set, the picture of `ents` drawn ahead, painted in their place

    // Replaces the three fields and schedules a repaint; `ahead` is the
    // picture preview_picture made of `new_ents`, or none. The shapes shown
    // before are let go beside the GUI thread when they are many.
    void set_ents(std::vector<geom::EntityPtr> new_ents, const QString& new_info = QString(), QImage ahead = {});
    // True while the picture of `ents` is drawn on a worker.
    bool drawing() const { return drawing_ != nullptr; }
    // A line across the top of the picture, such as that it is out of date
    // and being worked out again; empty for none.
    void set_note(const QString& text);
    const QString& note() const { return note_; }

protected:
    void paintEvent(QPaintEvent* ev) override;

private:
    // Draws `ents` on a worker at the present size; the picture becomes `drawn`.
    void draw_ahead();

    std::shared_ptr<base::Progress> drawing_;  // of the drawing under way, if any
    bool wants_drawing_ = false;               // `ents` do not paint at once and have no picture yet
    QString note_;
};

}  // namespace zorncad::dialogs

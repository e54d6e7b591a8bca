#pragma once
// The live picture a dialog shows of the entities it is about to produce:
// fitted and centred, closed contours filled even-odd and outlined, open ones
// stroked, world Y up, a one-line caption along the bottom edge.
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <vector>

#include "geom/entities/entity.h"

namespace zorncad::dialogs {

// True when a Preview paints `ents` in a moment; a design of more segments
// than this is better drawn ahead, with preview_picture, beside the GUI thread.
inline constexpr std::size_t PAINT_AT_ONCE_SEGMENTS = 20'000;
bool paints_at_once(const std::vector<geom::EntityPtr>& ents);

// The picture a Preview of `size` (in device-independent pixels, `ratio`
// device pixels each) shows of `ents`, the caption aside. Touches no widget,
// so a worker thread may make it, from entities no other thread uses meanwhile.
QImage preview_picture(const std::vector<geom::EntityPtr>& ents, QSize size, qreal ratio);

class Preview : public QWidget {
    Q_OBJECT

public:
    explicit Preview(QWidget* parent = nullptr);

    std::vector<geom::EntityPtr> ents;  // what is painted; only paths() is read
    QString info;                       // the caption
    QImage drawn;  // when set, the picture of `ents` drawn ahead, painted in their place

    // Replaces the three fields and schedules a repaint; `ahead` is the
    // picture preview_picture made of `new_ents`, or none.
    void set_ents(std::vector<geom::EntityPtr> new_ents, const QString& new_info = QString(), QImage ahead = {});

protected:
    void paintEvent(QPaintEvent* ev) override;
};

}  // namespace zorncad::dialogs

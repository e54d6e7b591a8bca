#pragma once
// The live picture a dialog shows of the entities it is about to produce:
// fitted and centred, closed contours filled even-odd and outlined, open ones
// stroked, world Y up, a one-line caption along the bottom edge.
#include <QString>
#include <QWidget>
#include <vector>

#include "geom/entities/entity.h"

namespace zorncad::dialogs {

class Preview : public QWidget {
    Q_OBJECT

public:
    explicit Preview(QWidget* parent = nullptr);

    std::vector<geom::EntityPtr> ents;  // what is painted; only paths() is read
    QString info;                       // the caption

    // Replaces both fields and schedules a repaint.
    void set_ents(std::vector<geom::EntityPtr> new_ents, const QString& new_info = QString());

protected:
    void paintEvent(QPaintEvent* ev) override;
};

}  // namespace zorncad::dialogs

#include "zorncad/icons/icons.h"

#include "zorncad/icons/primitives.h"
#include "zorncad/icons/recipes.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace zorncad::icons {

namespace {

// Every icon handed out, by key; filled lazily and kept until the process ends.
QHash<QString, QIcon>& _cache() {
    static QHash<QString, QIcon> cache;
    return cache;
}

// The stand-in for a key without a drawing: its first two characters, upper-cased.
void draw_lettered(QPainter& p, const QString& key) {
    qsizetype end = 0;
    for (int letter = 0; letter < 2 && end < key.size(); ++letter) {
        const bool surrogate_pair = key.at(end).isHighSurrogate() && end + 1 < key.size();
        end += surrogate_pair ? 2 : 1;
    }
    detail::caption(p, key.left(end).toUpper(), 10);
}

}  // namespace

void detail::draw_picture(QPainter& p, const QString& n) {
    const bool drawn = draw_drawing_tool_icon(p, n) || draw_editing_icon(p, n) || draw_command_icon(p, n) ||
                       draw_shape_icon(p, n) || draw_layout_icon(p, n) || draw_shop_icon(p, n) ||
                       draw_fabrication_icon(p, n);
    if (!drawn) {
        draw_lettered(p, n);
    }
}

QIcon icon(const QString& name) {
    const auto cached = _cache().constFind(name);
    if (cached != _cache().constEnd()) {
        return *cached;
    }
    QIcon result;
    for (const int size : {24, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(size / 24.0, size / 24.0);
            detail::draw_picture(painter, name);
        }  // the painter must end before the pixmap is handed over
        result.addPixmap(pixmap);
    }
    _cache().insert(name, result);
    return result;
}

}  // namespace zorncad::icons

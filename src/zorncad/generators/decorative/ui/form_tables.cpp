#include "zorncad/generators/decorative/ui/form_tables.h"

#include "zorncad/generators/clipart/clipart_table.h"

namespace zorncad::generators::decorative::ui {

QStringList clipart_names() {
    QStringList out;
    for (const clipart::ClipartEntry& entry : clipart::CLIPART)
        out << QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
    return out;
}

}  // namespace zorncad::generators::decorative::ui

/*
 * Copies the clip-art table's names into Qt strings, passing each length explicitly so that no
 * terminating zero is needed.
 */
#include "zorncad/generators/common/ui/form_tables.h"

#include "zorncad/generators/common/clipart/clipart_table.h"

namespace zorncad::generators::common::ui {

QStringList clipart_names() {
    QStringList out;
    for (const common::clipart::ClipartEntry& entry : common::clipart::CLIPART)
        out << QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
    return out;
}

}  // namespace zorncad::generators::common::ui

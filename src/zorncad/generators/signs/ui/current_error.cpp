/*
 * Rethrows the exception being handled to learn its type, then returns its message or a fixed text
 * for types outside std::exception.
 */
#include "zorncad/generators/signs/ui/current_error.h"

#include <exception>

namespace zorncad::generators::signs::ui {

QString current_error() {
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unexpected error");
    }
}

}  // namespace zorncad::generators::signs::ui

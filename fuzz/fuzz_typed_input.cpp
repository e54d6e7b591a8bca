// Any bytes typed or pasted into the command line while a tool runs: points
// (absolute, relative, polar, a distance along the cursor direction), numbers and
// shop lengths. Text that is not one of them gives nothing; a value read is finite.
#include <QApplication>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/tools/parse_len.h"
#include "zorncad/tools/tool.h"

namespace {

zorncad::canvas::Canvas* canvas = nullptr;

void check_finite(double v) {
    if (!std::isfinite(v)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(*argc, *argv);
    static zorncad::document::Document doc;
    static zorncad::canvas::Canvas view(doc);
    view.last_point = zorncad::geom::Pt{1.0, 2.0};  // relative and distance forms need an anchor
    canvas = &view;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto p = canvas->parse_point(text)) {
        check_finite(p->x);
        check_finite(p->y);
    }
    if (const auto v = zorncad::tools::Tool::num(text)) check_finite(*v);
    if (const auto v = zorncad::tools::parse_len(text)) check_finite(*v);
    return 0;
}

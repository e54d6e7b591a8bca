// Any bytes as a design from the online library: the gzip framing itself, and
// the packed content as a native drawing, a DXF or an SVG. Refusals are
// exceptions with a message; nothing may crash, hang or unpack without bound.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "zorncad/annotate/annotation_reader.h"
#include "zorncad/online/design_packing.h"
#include "zorncad/online/gzip_bytes.h"
#include "zorncad/text/text_build.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    zorncad::annotate::install_annotation_reader();
    zorncad::text::install_text_builder();
    return 0;
}

// The first byte picks the kind (its value modulo 3) and, with its bit 2 set,
// takes the rest as the stored gzip bytes themselves: a small input then
// unpacks to a large design, as a crafted download would.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    try {
        (void)zorncad::online::gzip_decompress(bytes, 1 << 20);
    } catch (const std::exception&) {
    }
    static const char* const kinds[] = {"zorncad", "dxf", "svg"};
    const bool stored = (data[0] & 4) != 0;
    try {
        (void)zorncad::online::unpack(stored ? bytes : zorncad::online::gzip_compress(bytes),
                                      QString::fromLatin1(kinds[data[0] % 3]));
    } catch (const std::exception&) {
    }
    return 0;
}

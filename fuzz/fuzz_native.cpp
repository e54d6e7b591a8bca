// Any bytes as a native drawing file. What the loader refuses it refuses with
// "Not a valid drawing"; what it accepts the program must be able to use and save,
// and the saved file must open again.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/errors.h"
#include "fuzz/scratch_file.h"
#include "zorncad/annotate/annotation_reader.h"
#include "zorncad/document/document.h"
#include "zorncad/files/native_file.h"
#include "zorncad/text/text_build.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);  // text entities lay out glyphs through Qt
    zorncad::annotate::install_annotation_reader();
    zorncad::text::install_text_builder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::scratch_file(data, size, ".zorncad");
    zorncad::files::NativeContent content;
    try {
        content = zorncad::files::load_native(path);
    } catch (const base::ValueError&) {
        return 0;
    }
    zorncad::document::Document doc;
    const auto& d = content.data;
    if (d.contains("units")) doc.units = d["units"].get<std::string>();
    if (d.contains("sheet")) doc.sheet = {d["sheet"][0].get<double>(), d["sheet"][1].get<double>()};
    doc.layers = content.layers;
    if (d.contains("current_layer")) doc.current_layer = d["current_layer"].get<std::string>();
    doc.entities = std::move(content.entities);
    for (const auto& e : doc.entities) {
        (void)e->bbox();
        (void)e->paths();
    }
    zorncad::files::save_native(path, doc);
    (void)zorncad::files::load_native(path);  // a refusal here escapes: the saved file must open
    return 0;
}

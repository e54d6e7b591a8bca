#pragma once
// The one application object of a benchmark program that makes widgets, on
// the offscreen platform, made the first time it is asked for; the text
// builder installed with it when `with_texts` is set (the first call decides).
#include <QApplication>
#include <memory>
#include <string>

#include "zorncad/text/text_build.h"

inline void ensure_offscreen_app(const char* program, bool with_texts = false) {
    static std::unique_ptr<QApplication> app = [program, with_texts] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static std::string name = program;
        static int argc = 1;
        static char* argv[] = {name.data(), nullptr};
        auto made = std::make_unique<QApplication>(argc, argv);
        if (with_texts) zorncad::text::install_text_builder();
        return made;
    }();
}

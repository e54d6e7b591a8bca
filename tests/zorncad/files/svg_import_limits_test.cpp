// Outside SVG files within bounded memory: one element too long to hold is refused
// before it is held, whatever the rest of the file.
#include <string>

#include <QFile>
#include <gtest/gtest.h>

#include "support/peak_memory.h"
#include "svg/document.h"
#include "svg/errors.h"
#include "zorncad/files/svg_import.h"
#include "svg_test_files.h"

namespace zorncad::files {
namespace {

// A file of one path whose data runs to `megabytes` MB of short line-tos.
QString write_one_path(const char* name, int megabytes) {
    const QString path = testing::scratch_path(QString::fromUtf8(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><path d="M0 0)");
    const QByteArray megabyte = QByteArray(" l1 1").repeated(200'000);
    for (int i = 0; i < megabytes; ++i) f.write(megabyte);
    f.write("\"/></svg>");
    return path;
}

TEST(SvgImportLimits, OneHugePathIsRefusedWithinBoundedMemory) {
    const QString path = write_one_path("huge_path.svg", 40);
    const test_support::PeakMemory peak;
    try {
        import_svg_counted(path);
        ADD_FAILURE() << "a path of 40 MB was imported";
    } catch (const svg::SvgError& e) {
        EXPECT_STREQ(e.what(), "SVG file is too large to read: one element or text in it is longer than 32 MiB.");
    }
    // The XML reader holds the longest token it may (32 MiB) as UTF-16 and
    // grows it by doubling: a few times that, where reading it whole took 370 MB.
    EXPECT_LT(peak.growth(), 256 << 20);
    QFile::remove(path);
}

TEST(SvgImportLimits, WhatTheReadingKeepsStaysWithinItsBudget) {
    const auto rects = [](int n) {
        std::string body;
        for (int i = 0; i < n; ++i) body += "<rect x=\"" + std::to_string(i) + "\" width=\"1\" height=\"1\"/>";
        return body;
    };
    std::string long_path = "<path d=\"M0 0";
    for (int i = 0; i < 200'000; ++i) long_path += " l1 1";
    long_path += "\"/>";
    std::string copies = "<defs><path id=\"p\" d=\"M0 0";
    for (int i = 0; i < 2'000; ++i) copies += " l1 1";
    copies += "\"/></defs>";
    for (int i = 0; i < 200; ++i) copies += "<use href=\"#p\"/>";
    struct Case {
        const char* name;
        std::string body;
        std::uint64_t budget;
    };
    const std::vector<Case> cases = {
        {"an element tree", rects(20'000), 1 << 20},
        {"the segments of a path", long_path, 16 << 20},
        {"copies drawn by <use>", copies, 32 << 20},
    };
    for (const Case& c : cases) {
        const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\">" + c.body + "</svg>";
        EXPECT_NO_THROW(svg::parse_bytes(text)) << c.name;
        try {
            svg::parse_bytes(text, 96.0, svg::ProgressShare(), c.budget);
            ADD_FAILURE() << c.name << " was read past its budget";
        } catch (const svg::SvgError& e) {
            EXPECT_EQ(std::string(e.what()), "SVG file is too large to read: it needs more than " +
                                                 std::to_string(c.budget >> 20) + " MiB of memory.")
                << c.name;
        }
    }
}

}  // namespace
}  // namespace zorncad::files

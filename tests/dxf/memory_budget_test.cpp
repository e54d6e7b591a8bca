// A few kilobytes of DXF can describe millions of vertices: the reader refuses
// a file before what it holds passes its memory budget, in both reads, and
// what it hands on instead of keeping costs it nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "dxf/error.h"
#include "dxf/reader.h"
#include "support/peak_memory.h"

namespace {

using namespace dxf;

constexpr std::size_t BUDGET = std::size_t{4} << 20;

ReadOptions within_budget(std::function<void(const Document&, const Entity&)> model_space = {}) {
    ReadOptions options;
    options.model_space = std::move(model_space);
    options.memory_budget = BUDGET;
    return options;
}

std::string repeated(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

std::string entities(const std::string& body) {
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

std::string blocks(const std::string& body) {
    return "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nBIG\n10\n0\n20\n0\n" + body + "0\nENDBLK\n0\nENDSEC\n" +
           entities("0\nINSERT\n2\nBIG\n10\n0\n20\n0\n");
}

// Each file takes tens of MiB to read whole and is a few MiB of text.
TEST(MemoryBudget, FilesThatWouldPassItAreRefusedBeforeTheyAllocate) {
    constexpr int MANY = 200'000;
    struct Case {
        const char* name;
        std::string text;
    };
    std::string variables = "0\nSECTION\n2\nHEADER\n";
    for (int i = 0; i < MANY; ++i) variables += "9\n$V" + std::to_string(i) + "\n70\n1\n";
    std::string layers = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
    for (int i = 0; i < MANY; ++i) layers += "0\nLAYER\n2\nL" + std::to_string(i) + "\n";
    const std::vector<Case> cases = {
        {"a header of many variables", variables + "0\nENDSEC\n" + entities("")},
        {"a table of many layers", layers + "0\nENDTAB\n0\nENDSEC\n" + entities("")},
        {"one polyline of many vertices", entities("0\nLWPOLYLINE\n90\n200000\n" + repeated("10\n1\n20\n2\n", MANY))},
        {"one old-style polyline of many vertex records",
         entities("0\nPOLYLINE\n66\n1\n" + repeated("0\nVERTEX\n10\n1\n20\n2\n", MANY) + "0\nSEQEND\n")},
        {"one vertex record of many tags",
         entities("0\nPOLYLINE\n66\n1\n0\nVERTEX\n" + repeated("10\n1\n", MANY) + "0\nSEQEND\n")},
        {"one spline of many knots", entities("0\nSPLINE\n71\n1\n" + repeated("40\n0\n", 2 * MANY))},
        {"a block of many lines", blocks(repeated("0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n", MANY / 2))},
        {"a reference of many attributes",
         entities("0\nINSERT\n2\nB\n66\n1\n" + repeated("0\nATTRIB\n10\n0\n20\n0\n1\nvalue\n", MANY) + "0\nSEQEND\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool strict : {true, false}) {
            const zorncad::test_support::PeakMemory peak;
            try {
                if (strict) read_text(c.text, within_budget());
                else recover_text(c.text, within_budget());
                ADD_FAILURE() << "read past the budget";
            } catch (const LimitError& e) {
                EXPECT_TRUE(std::string(e.what()).starts_with(
                    "The DXF file needs more than 4 MiB of memory to read; the limit was reached at line "))
                    << e.what();
            }
            EXPECT_LT(peak.growth(), static_cast<long long>(2 * BUDGET));
        }
        // Within the default budget the same file reads.
        EXPECT_NO_THROW(recover_text(c.text));
    }
}

// Entities handed to the caller as they are read are not the reader's to
// keep: a model space of any size streams through a small budget.
TEST(MemoryBudget, WhatIsHandedOnIsNotCounted) {
    const std::string lines = entities(repeated("0\nLINE\n8\nCUT\n10\n0\n20\n0\n11\n1\n21\n1\n", 100'000));
    std::size_t handed = 0;
    const Document streamed = read_text(lines, within_budget([&](const Document&, const Entity&) { ++handed; }));
    EXPECT_EQ(handed, 100'000u);
    EXPECT_TRUE(streamed.modelspace().empty());
    EXPECT_THROW(read_text(lines, within_budget()), LimitError);
    EXPECT_EQ(read_text(lines).modelspace().size(), 100'000u);
}

// The text of a file is given back as the reader passes it, in every section:
// a long section it skips or copies from is never held whole.
TEST(MemoryBudget, TheTextOfLongSectionsIsNotHeld) {
    constexpr int MANY = 2'000'000;  // 40 MB of text in the long section
    const std::string tail = entities("0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n");
    struct Case {
        const char* name;
        std::string head;
    };
    const std::vector<Case> cases = {
        {"objects", "0\nSECTION\n2\nOBJECTS\n" + repeated("0\nXRECORD\n1\nsome data\n", MANY) + "0\nENDSEC\n"},
        {"header", "0\nSECTION\n2\nHEADER\n" + repeated("9\n$USERI1\n70\n12345\n", MANY) + "0\nENDSEC\n"},
        {"tables", "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n" +
                       repeated("0\nLTYPE\n2\nDASHED\n49\n0.5\n", MANY) + "0\nENDTAB\n0\nENDSEC\n"},
    };
    const auto path = std::string(MENDREL_TEST_TMP) + "/long_section.dxf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(path, std::ios::binary);
            out << c.head << tail;
        }
        const zorncad::test_support::PeakMemory peak;
        EXPECT_EQ(read_file(path).modelspace().size(), 1u);
        EXPECT_LT(peak.growth(), 16ll << 20);
    }
    std::remove(path.c_str());
}

}  // namespace

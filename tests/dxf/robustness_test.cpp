// Damaged files never crash the reader, the block expansion or the flattening:
// every failure is a DxfError.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "dxf/blocks.h"
#include "dxf/error.h"
#include "dxf/flatten.h"
#include "dxf/reader.h"
#include "python_oracle.h"

namespace {

using namespace dxf;

// Binary mode keeps carriage returns and odd bytes as they are on disk, so the cuts and line
// offsets below fall on real file positions. A file that cannot be opened comes back as an empty
// string, which the test's ASSERT_FALSE catches.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Reads, expands and flattens everything; only DxfError may come out.
void exercise(const std::string& text) {
    try {
        // The strict read is tried for its failures alone: its result is dropped, and a refusal
        // does not stop the recovering read that follows.
        read_text(text);
    } catch (const DxfError&) {
    }
    Document doc;
    try {
        doc = recover_text(text).document;
    } catch (const DxfError&) {
        return;
    }
    // One budget serves the whole modelspace, so nested or repeated blocks draw on a shared
    // allowance instead of a fresh one per entity.
    ExpansionBudget budget(200'000);
    const auto visit = [](const Entity& e) {
        if (!is_curve_type(e)) return;
        // Caught here so that one entity that fails to flatten does not end the walk decompose is
        // making. An exception of another type passes through and fails the test.
        try {
            flatten_entity(e, 0.01, 200'000);
        } catch (const DxfError&) {
        }
    };
    for (const Entity& e : doc.modelspace()) {
        try {
            decompose(doc, {e}, visit, budget, 16);
        } catch (const DxfError&) {
        }
    }
}

TEST(Robustness, TruncatedAndCorruptedFixtures) {
    const std::vector<std::string> garbage = {"",       "nan",         "-inf",     "1e308", "-1e308",
                                              "ZZ",     "99999999999", "-5",       "0",     "SECTION",
                                              "ENDSEC", "EOF",         "\xFF\xFE", "  7  ", "2147483647"};
    std::mt19937 rng(12345);
    for (const char* name : {"blocks.dxf", "curves.dxf", "legacy_text.dxf"}) {
        SCOPED_TRACE(name);
        const std::string text = slurp(dxf_test::fixture(name));
        ASSERT_FALSE(text.empty());
        // Gives at most 97 cuts, starting with the empty text: 9700 bytes step by 101, from 0 to
        // 9696. The + 1 keeps the step above zero for tiny files.
        for (std::size_t cut = 0; cut < text.size(); cut += text.size() / 97 + 1) exercise(text.substr(0, cut));
        std::vector<std::size_t> line_starts{0};
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') line_starts.push_back(i + 1);
        for (int round = 0; round < 300; ++round) {
            // The last entry is left out because it follows the final newline. A start chosen here
            // therefore has a newline after it, and find cannot return npos.
            const std::size_t line = rng() % (line_starts.size() - 1);
            const std::size_t start = line_starts[line];
            const std::size_t end = text.find('\n', start);
            std::string damaged = text;
            // The newline itself stays, so the file keeps its number of lines and only one value
            // or group code changes.
            damaged.replace(start, end - start, garbage[rng() % garbage.size()]);
            exercise(damaged);
        }
    }
}

}  // namespace

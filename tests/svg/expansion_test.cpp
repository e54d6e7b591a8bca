/*
 * Compares two routes over the same SVG text, which have to agree on the number of elements and of
 * path segments. One parses the whole document and adds up the segments of its elements. The other
 * reads the text into a node tree and counts from the nodes, ahead of any drawing. Only totals are
 * compared, so a failure names the case but not the element that differs.
 */
#include <string>
#include <vector>

#include <QBuffer>
#include <gtest/gtest.h>

#include "svg/document.h"
#include "svg/expansion.h"
#include "test_documents.h"

namespace svg {
namespace {

using testing::use_chain;
using testing::wrap;

// The count made before the drawing must never fall short of the drawing, or a
// fan-out could slip past the limits; for these files it is exact.
TEST(Expansion, CountMatchesWhatTheWalkDraws) {
    struct Case {
        const char* name;
        std::string body;
    };
    // In the fan-out case #a is drawn 2 * 2 * 3 = 12 times: two uses of #c, each with two of #b,
    // each with three of #a. In the chain case the use of #g0 has MAX_USE_DEPTH + 3 groups ahead
    // of it, while the one of #g5 has MAX_USE_DEPTH - 2 and so reaches the missing last target.
    const std::vector<Case> cases = {
        {"plain shapes", R"(<rect width="5" height="5" rx="1"/><circle r="2"/><path d="M0 0h1v1h-1z M5 5l1 1"/>
                            <polygon points="0,0 1,0 1,1"/><line x2="4"/><text>skipped</text>)"},
        {"fan-out through groups",
         R"(<defs><path id="a" d="M0 0h1v1z"/><g id="b"><use href="#a"/><use href="#a" x="2"/><use href="#a" x="4"/></g>
            <g id="c"><use href="#b"/><use href="#b" y="2"/></g></defs><use href="#c"/><use href="#c" x="9"/>)"},
        {"symbols and nested svg",
         R"(<symbol id="s" viewBox="0 0 2 2"><circle cx="1" cy="1" r="1"/><rect width="1" height="1"/></symbol>
            <use href="#s" width="10" height="10"/><use href="#s" x="20" width="10" height="10"/>
            <svg x="50" width="20" height="20"><use href="#s"/><path d="M0 0h3"/></svg>)"},
        {"hidden, foreign and switched content",
         R"(<g style="display:none"><rect width="1" height="1"/></g><use href="#h"/>
            <rect id="h" display="none" width="1" height="1"/>
            <switch><g requiredExtensions="x"><rect width="1" height="1"/></g><path d="M0 0h1h1h1"/><rect/></switch)"
         R"(><x:meta xmlns:x="urn:x"><rect width="1" height="1"/></x:meta>)"},
        {"circular references", R"(<g id="loop"><path d="M0 0h1"/><use href="#loop"/></g><use id="me" href="#me"/>)"},
        {"a use chain deeper than the walk follows",
         use_chain(MAX_USE_DEPTH + 3, R"(<use href="#g0"/><use href="#g5" x="3"/>)")},
    };
    for (const Case& c : cases) {
        const std::string text = wrap(c.body);
        const Document doc = parse_bytes(text);
        std::uint64_t segments = 0;
        for (const Element& e : doc.elements)
            for (const Subpath& sp : e.path.subpaths) segments += sp.segments.size();

        // QBuffer keeps a pointer to the array, so bytes must outlive file.
        QByteArray bytes = QByteArray::fromStdString(text);
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        // One budget serves both the reading and the count.
        MemoryBudget budget;
        const std::vector<Node> nodes = read_tree(file, budget, ProgressShare());
        std::vector<std::optional<Path>> own_paths;
        const Expansion count = count_expansion(nodes, IdIndex(nodes), own_paths, budget, ProgressShare());
        EXPECT_EQ(count.elements, doc.elements.size()) << c.name;
        EXPECT_EQ(count.segments, segments) << c.name;
    }
}

}  // namespace
}  // namespace svg

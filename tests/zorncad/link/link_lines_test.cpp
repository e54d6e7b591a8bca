// The hand-off line protocol: parsing, buffering per connection, limits.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "zorncad/link/link_lines.h"

namespace zorncad::link {
namespace {

using Kind = LinkCommand::Kind;

TEST(LinkLines, ParsesOpenAndShowLines) {
    struct Case {
        const char* line;
        std::optional<LinkCommand> want;
    };
    // An empty `want` means the line is refused. The keyword may be in any case, but a tab cannot
    // stand for the space after it, and SHOW takes no argument. One or two quotes around the path
    // are stripped, while a quote inside it stays.
    const std::vector<Case> cases = {
        {"OPEN /a/b.dxf", LinkCommand{Kind::Open, "/a/b.dxf"}},
        {"open /a/b.dxf", LinkCommand{Kind::Open, "/a/b.dxf"}},
        {"oPeN /with space/b.dxf", LinkCommand{Kind::Open, "/with space/b.dxf"}},
        {"OPEN   \"/q/x y.svg\"", LinkCommand{Kind::Open, "/q/x y.svg"}},
        {"OPEN \"\"/q/x\"y.svg\"\"", LinkCommand{Kind::Open, "/q/x\"y.svg"}},
        {"  show  ", LinkCommand{Kind::Show, {}}},
        {"OPEN", std::nullopt},
        {"OPEN ", std::nullopt},
        {"OPEN\t/a.dxf", std::nullopt},
        {"SHOW now", std::nullopt},
        {"", std::nullopt},
        {"DELETE /x", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_link_line(QString::fromUtf8(c.line)), c.want) << c.line;
}

TEST(LinkLines, ActsOnlyOnCompleteLines) {
    LinkLineReader r;
    EXPECT_TRUE(r.feed("OPEN /tmp/par").empty());
    EXPECT_TRUE(r.feed("t one.dxf").empty());
    // The line feed completes the path begun in the two earlier pieces, and the carriage return
    // before it stays out of the path. The trailing `SHO` is held until the last call brings `W`
    // and a line feed.
    const auto got = r.feed("\r\nSHOW\nOPEN /b.svg\nSHO");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (LinkCommand{Kind::Open, "/tmp/part one.dxf"}));
    EXPECT_EQ(got[1].kind, Kind::Show);
    EXPECT_EQ(got[2], (LinkCommand{Kind::Open, "/b.svg"}));
    EXPECT_EQ(r.feed("W\n").size(), 1u);
}

TEST(LinkLines, KeepsUtf8SplitBetweenDeliveriesAndDropsInvalidBytes) {
    LinkLineReader r;
    const QByteArray line = QStringLiteral("OPEN /t\u00e9st.dxf\n").toUtf8();
    // The letter is C3 A9 in UTF-8, so the first piece ends in C3. Decoding each piece by itself
    // would spoil it; the bytes have to be kept until the line is whole.
    const qsizetype cut = line.indexOf('\xc3') + 1;  // inside the two-byte letter
    EXPECT_TRUE(r.feed(line.left(cut)).empty());
    const auto got = r.feed(line.mid(cut));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, QStringLiteral("/t\u00e9st.dxf"));
    const auto bad = r.feed(QByteArray("OPEN /a\xff\xfe.dxf\n"));
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].path, QStringLiteral("/a.dxf"));
}

TEST(LinkLines, DropsOverlongLinesUpToTheirLineFeed) {
    LinkLineReader r;
    const QByteArray chunk(16 * 1024, 'x');
    EXPECT_TRUE(r.feed("OPEN /").empty());
    // Five chunks of 16 KiB make 80 KiB without a line feed, past the limit. The reader has to
    // remember that it is inside a dropped line: `tail.dxf` still belongs to it, and SHOW is the
    // first line that counts again.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(r.feed(chunk).empty());
    const auto got = r.feed("tail.dxf\nSHOW\n");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, Kind::Show);
    // A line right at the limit still counts.
    const QByteArray at_limit = "OPEN /" + QByteArray(LINK_LINE_LIMIT - 6, 'y');
    // `OPEN /` is 6 bytes, so this line is exactly LINK_LINE_LIMIT long, its line feed not
    // counted.
    EXPECT_EQ(r.feed(at_limit + "\n").size(), 1u);
}

TEST(LinkLines, OtherLineBoundariesSplitACompleteLine) {
    LinkLineReader r;
    // The line feed at the end completes the text; the carriage return and U+2028 then split it
    // into three commands, SHOW in the middle.
    const auto got = r.feed(QStringLiteral("OPEN /a.dxf\rSHOW\u2028OPEN /b.dxf\n").toUtf8());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].path, QStringLiteral("/a.dxf"));
    EXPECT_EQ(got[2].path, QStringLiteral("/b.dxf"));
}

TEST(LinkLines, SendersNeverSendLineBreaks) {
    EXPECT_EQ(open_line(QStringLiteral("/x/a b.dxf")), QByteArray("OPEN /x/a b.dxf\n"));
    // A path holding a break could reach the reader as two lines, so the sender gives back no line
    // at all.
    for (const char* bad : {"/x/a\nb.dxf", "/x/a\rb.dxf", "/x/a\u2029b.dxf", "/x/a\x0b.dxf"})
        EXPECT_FALSE(open_line(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(show_line(), QByteArray("SHOW\n"));
}

TEST(LinkLines, OpensOnlyExistingDrawingFilesAndSaysWhyNot) {
    const QString dir = QStringLiteral(MENDREL_TEST_TMP "/link");
    QDir().mkpath(dir + "/folder.dxf");
    for (const char* name : {"a.DXF", "b.zorncad", "c.svg", "d.txt"}) {
        QFile f(dir + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // An empty second value means the file may be opened. The files hold no bytes, so the decision
    // rests on path, suffix and file type: folder.dxf has a drawing's suffix but is a folder, and
    // is refused like d.txt.
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {dir + "/a.DXF", std::nullopt},
        {dir + "/b.zorncad", std::nullopt},
        {dir + "/c.svg", std::nullopt},
        {dir + "/d.txt", "Not a drawing file (.zorncad, .dxf or .svg): " + dir + "/d.txt"},
        {dir + "/folder.dxf", "Not a drawing file (.zorncad, .dxf or .svg): " + dir + "/folder.dxf"},
        {dir + "/missing.dxf", "File not found: " + dir + "/missing.dxf"},
        {"relative/a.DXF", QStringLiteral("Not an absolute path: relative/a.DXF")},
    };
    for (const auto& [path, refusal] : cases) EXPECT_EQ(refuse_to_open(path), refusal) << path.toStdString();
}

}  // namespace
}  // namespace zorncad::link

// multipart/form-data bodies: exact bytes, boundaries, and a reading by
// Python's own MIME parser.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "net/multipart.h"

namespace {

// multipart_body takes its boundary from the caller, so its output can be compared with bytes
// written out by hand; multipart_form makes a fresh boundary and returns it with the body, since
// the content type must name the same one. The tests with fresh boundaries therefore check size
// and form, or leave the reading to another program.
TEST(Multipart, FieldsThenFilesByteForByte) {
    // The literal is split after \x9f because the e that follows is a hex digit and would join the
    // escape. The file content gives its length, 5, because it contains a zero byte that would
    // otherwise end it.
    const QByteArray body = net::multipart_body(
        "b0", {{"name", "Stra\xc3\x9f" "e sign"}, {"w", "12.0"}},
        {{"file", "design.zorncad.gz", "application/gzip", QByteArray("\x1f\x8b\x00\r\n", 5)},
         {"thumb", "thumb.png", "image/png", ""}});
    const QByteArray expected =
        "--b0\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nStra\xc3\x9f" "e sign\r\n"
        "--b0\r\nContent-Disposition: form-data; name=\"w\"\r\n\r\n12.0\r\n"
        "--b0\r\nContent-Disposition: form-data; name=\"file\"; filename=\"design.zorncad.gz\"\r\n"
        "Content-Type: application/gzip\r\n\r\n" + QByteArray("\x1f\x8b\x00\r\n", 5) + "\r\n"
        "--b0\r\nContent-Disposition: form-data; name=\"thumb\"; filename=\"thumb.png\"\r\n"
        "Content-Type: image/png\r\n\r\n\r\n"
        "--b0--\r\n";
    EXPECT_EQ(body, expected);
}

TEST(Multipart, EmptyFormIsTheClosingLineAlone) {
    const net::MultipartBody form = net::multipart_form({}, {});
    // Two dashes, 32 boundary digits, two dashes and the line break make 38.
    EXPECT_EQ(form.body.size(), 38);
    EXPECT_EQ(form.body, "--" + form.boundary + "--\r\n");
    EXPECT_EQ(form.content_type(), "multipart/form-data; boundary=" + form.boundary);
}

TEST(Multipart, EveryBoundaryIsFreshLowerCaseHex) {
    QSet<QByteArray> seen;
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    for (int i = 0; i < 50; ++i) {
        const QByteArray b = net::new_boundary();
        EXPECT_TRUE(hex.match(QString::fromLatin1(b)).hasMatch()) << b.constData();
        // Without its dashes a UUID has 8 and then 4 digits before the version digit, which puts
        // it at index 12.
        EXPECT_EQ(b[12], '4') << "version 4 UUID";
        seen.insert(b);
    }
    EXPECT_EQ(seen.size(), 50);
}

// Python's email package reads the body as a web server would.
TEST(Multipart, PythonMimeParserReadsEveryPart) {
    // The file holds a line break followed by two dashes, as a boundary line would begin; a reader
    // must not end the part there.
    const net::MultipartBody form =
        net::multipart_form({{"name", "Caf\xc3\xa9"}, {"share", "1"}},
                            {{"file", "design.zorncad.gz", "application/gzip", QByteArray("\x1f\x8b\r\n--x", 7)}});
    // The form carries no header of its own, so the script puts the content type in front before
    // parsing. Contents are printed as hex to keep line breaks and non-ASCII bytes out of the
    // comparison.
    const char* script =
        "import sys, email.parser, email.policy\n"
        "ct = sys.argv[1]\n"
        "raw = sys.stdin.buffer.read()\n"
        "msg = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(\n"
        "    b'Content-Type: ' + ct.encode() + b'\\r\\n\\r\\n' + raw)\n"
        "for p in msg.iter_parts():\n"
        "    data = p.get_payload(decode=True)\n"
        "    print(p.get_param('name', header='content-disposition'), p.get_filename(), data.hex())\n";
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QString::fromUtf8(script), QString::fromLatin1(form.content_type())});
    ASSERT_TRUE(py.waitForStarted());
    py.write(form.body);
    // The script reads its input to the end, so it would not finish while this channel is open.
    py.closeWriteChannel();
    ASSERT_TRUE(py.waitForFinished(20000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
    // Fields have no file name, hence None; 436166c3a9 is "Caf" followed by the two UTF-8 bytes of
    // the accented e.
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()),
              QStringLiteral("name None 436166c3a9\nshare None 31\nfile design.zorncad.gz 1f8b0d0a2d2d78\n"));
}

}  // namespace

// Packing designs for upload and reading stored ones back: native files, DXF
// written by ezdxf, SVG, and bytes that must be refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/progress.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "support/peak_memory.h"
#include "zorncad/online/design_packing.h"
#include "zorncad/online/gzip_bytes.h"

namespace zorncad::online {
namespace {

using geom::Pt;

geom::Box box_of(const std::vector<geom::EntityPtr>& ents) { return geom::entities_bbox(ents); }

// A temporary location of the test's own: test programs run side by side,
// and the leftovers check must see only this test's files.
class DesignPacking : public ::testing::Test {
protected:
    DesignPacking() : saved_(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(own_.path())); }
    ~DesignPacking() override { qputenv("TMPDIR", saved_); }

private:
    QTemporaryDir own_;
    QByteArray saved_;
};

QStringList leftovers() {
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("mendrel-pack-*"), QStringLiteral("mendrel-design-*")},
                   QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray gz_text(const char* text) { return gzip_compress(QByteArray(text)); }

TEST_F(DesignPacking, PackedDesignStartsAtTheOriginAndReadsBack) {
    auto ring = std::make_shared<geom::Circle>(Pt{12, 6.5}, 1.5, "ART");
    ring->cut = "inside";
    ring->lead = geom::Record{{"length", 0.25}};
    auto edge = std::make_shared<geom::Line>(Pt{10, 8}, Pt{14, 8});
    // A line to infinity has no finite box: it is left out, not allowed to
    // turn the whole design into NaN.
    auto wild = std::make_shared<geom::Line>(Pt{0, 0}, Pt{std::numeric_limits<double>::infinity(), 0});
    const DesignPayload payload = pack({ring, wild, edge}, QString());
    EXPECT_DOUBLE_EQ(payload.w, 4.0);
    EXPECT_DOUBLE_EQ(payload.h, 3.0);
    EXPECT_FALSE(QImage::fromData(payload.png, "PNG").isNull());
    ASSERT_GE(payload.gz.size(), 2);
    EXPECT_EQ(static_cast<unsigned char>(payload.gz[0]), 0x1f);

    const std::vector<geom::EntityPtr> back = unpack(payload.gz, QStringLiteral("zorncad")).entities;
    ASSERT_EQ(back.size(), 2u);
    const geom::Box box = box_of(back);
    EXPECT_NEAR(box.x0, 0.0, 1e-9);
    EXPECT_NEAR(box.y0, 0.0, 1e-9);
    EXPECT_NEAR(box.x1, 4.0, 1e-9);
    EXPECT_NEAR(box.y1, 3.0, 1e-9);
    EXPECT_EQ(back[0]->cut, "inside");
    EXPECT_EQ(back[0]->layer, "ART");
    ASSERT_TRUE(back[0]->lead.has_value());
    EXPECT_EQ((*back[0]->lead)["length"], 0.25);
    EXPECT_NE(back[0]->id, ring->id);

    // The name only names the temporary files.
    EXPECT_EQ(gzip_decompress(pack({ring, edge}, QStringLiteral("design")).gz),
              gzip_decompress(pack({ring, edge}, QString()).gz));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

TEST_F(DesignPacking, EmptyDesignPacksToNothingAtAll) {
    const DesignPayload payload = pack({}, QStringLiteral("Empty"));
    EXPECT_EQ(payload.w, 0.0);
    EXPECT_EQ(payload.h, 0.0);
    EXPECT_TRUE(payload.png.isEmpty());
    EXPECT_TRUE(unpack(payload.gz, QStringLiteral("zorncad")).entities.empty());
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(DesignPacking, NativeFilesAreReadUnmovedAndUnknownRecordsCounted) {
    const UnpackedDesign design = unpack(
        gz_text(R"({"units": "mm", "entities": [
            {"t": "line", "layer": "CUT", "p0": [5, 1], "p1": [9, 1]},
            {"t": "hologram", "layer": "CUT"},
            {"t": "circle", "layer": "CUT", "c": [7, 3], "r": 1}]})"),
        QStringLiteral("anything"));
    const std::vector<geom::EntityPtr>& ents = design.entities;
    EXPECT_EQ(design.unread, 1u);
    ASSERT_EQ(ents.size(), 2u);
    EXPECT_EQ(ents[0]->type(), geom::EntityType::Line);
    EXPECT_EQ(ents[1]->type(), geom::EntityType::Circle);
    EXPECT_DOUBLE_EQ(box_of(ents).x0, 5.0);
    EXPECT_TRUE(unpack(gz_text(R"({"units": "in"})"), QStringLiteral("zorncad")).entities.empty());
    // A byte-order mark before the text is passed over, as it always was for designs.
    EXPECT_EQ(unpack(gz_text("\xEF\xBB\xBF{\"entities\": [{\"t\": \"circle\", \"c\": [0, 0], \"r\": 1}]}"),
                     QStringLiteral("zorncad"))
                  .entities.size(),
              1u);
}

TEST_F(DesignPacking, BadStoredBytesAreRefusedWithAMessage) {
    const QByteArray whole = gz_text(R"({"entities": []})");
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"not gzip", QByteArray("PK\x03\x04 zip file")},
        {"cut short", whole.left(whole.size() - 6)},
        {"corrupt", [&] {
             QByteArray b = whole;
             b[12] = static_cast<char>(b[12] ^ 0x55);
             return b;
         }()},
        {"not UTF-8", gzip_compress(QByteArray("{\"entities\": [\"\xff\xfe\"]}"))},
        {"not JSON", gz_text("entities: []")},
        {"top level a list", gz_text("[1, 2]")},
        {"entities not a list", gz_text(R"({"entities": {"t": "line"}})")},
        {"record not a mapping", gz_text(R"({"entities": [42]})")},
    };
    for (const auto& [what, bytes] : cases) {
        try {
            unpack(bytes, QStringLiteral("zorncad"));
            ADD_FAILURE() << what << ": no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()).count('\n'), 0) << what;
            EXPECT_GT(std::strlen(e.what()), 10u) << what;
        }
    }
}

TEST_F(DesignPacking, GzipBombStopsAtTheCap) {
    // Blanks read as JSON until the cap: the unpacking stops there, not the reader.
    const QByteArray bomb = gzip_compress(QByteArray(UNPACK_CAP + 1024, ' '));
    EXPECT_LT(bomb.size(), 2 * 1024 * 1024);
    try {
        unpack(bomb, QStringLiteral("zorncad"));
        ADD_FAILURE() << "no error";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "The design file unpacks to more than 256 MiB.");
    }
    EXPECT_EQ(gzip_decompress(gzip_compress("abc"), 3), "abc");
    EXPECT_THROW(gzip_decompress(gzip_compress("abcd"), 3), base::ValueError);
}

// Empty records are three bytes of text each and took about fifty as a tree:
// a design of 250 MiB of them in a gzip of 250 KiB crashed the program. They
// are counted as they are unpacked and read, never held, and a design with
// nothing readable is an error.
TEST_F(DesignPacking, RecordsThatCannotBeReadAreCountedNotHeld) {
    constexpr int EMPTY_RECORDS = 8'000'000;
    const QByteArray gz = gzip_compress("{\"entities\": [" + QByteArray("{},").repeated(EMPTY_RECORDS) +
                                        R"({"t": "circle", "layer": "CUT", "c": [7, 3], "r": 1}]})");
    EXPECT_LT(gz.size(), 64 * 1024);
    const test_support::PeakMemory peak;
    const UnpackedDesign design = unpack(gz, QStringLiteral("zorncad"));
    EXPECT_LT(peak.growth(), 32 << 20);
    ASSERT_EQ(design.entities.size(), 1u);
    EXPECT_EQ(design.unread, static_cast<std::size_t>(EMPTY_RECORDS));
    try {
        unpack(gz_text(R"({"entities": [{}, {"t": "hologram"}]})"), QStringLiteral("zorncad"));
        ADD_FAILURE() << "a design of nothing readable was read";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "None of the design's 2 objects could be read.");
    }
}

// A DXF file as a real CAD program writes it (ezdxf, R2010).
QByteArray ezdxf_file(const QString& folder) {
    const QString path = folder + QStringLiteral("/art.dxf");
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import ezdxf, sys\n"
                             "doc = ezdxf.new('R2010')\n"
                             "doc.header['$INSUNITS'] = 1\n"
                             "msp = doc.modelspace()\n"
                             "msp.add_line((-2, 1), (6, 1))\n"
                             "msp.add_lwpolyline([(0, 1), (0, 3), (1, 3)])\n"
                             "doc.saveas(sys.argv[1])\n"),
              path});
    EXPECT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(DesignPacking, DxfAndSvgAreImportedAndMovedToTheOrigin) {
    QTemporaryDir folder;
    const QByteArray dxf = gzip_compress(ezdxf_file(folder.path()));
    const std::vector<geom::EntityPtr> from_dxf = unpack(dxf, QStringLiteral("dxf")).entities;
    ASSERT_EQ(from_dxf.size(), 2u);
    const geom::Box box = box_of(from_dxf);
    EXPECT_NEAR(box.x0, 0.0, 1e-9);
    EXPECT_NEAR(box.x1, 8.0, 1e-9);
    EXPECT_NEAR(box.y0, 0.0, 1e-9);
    EXPECT_NEAR(box.y1, 2.0, 1e-9);
    // The kind is compared exactly: "DXF" is read as a native drawing and fails.
    EXPECT_THROW(unpack(dxf, QStringLiteral("DXF")), base::ValueError);

    const std::vector<geom::EntityPtr> from_svg = unpack(
        gz_text(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)"
                R"(<rect x="96" y="10" width="96" height="48"/></svg>)"),
        QStringLiteral("svg"))
            .entities;
    ASSERT_EQ(from_svg.size(), 1u);
    EXPECT_NEAR(box_of(from_svg).x0, 0.0, 1e-9);
    EXPECT_NEAR(box_of(from_svg).x1, 1.0, 1e-9);
    EXPECT_NEAR(box_of(from_svg).y1, 0.5, 1e-9);

    EXPECT_TRUE(
        unpack(gz_text("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), QStringLiteral("svg")).entities.empty());
    EXPECT_ANY_THROW(unpack(gz_text("<svg><unclosed"), QStringLiteral("svg")));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

// A design of kind "dxf" or "svg" goes to an importer that takes many times its
// size while it reads: a gzip of a few hundred KiB unpacked to a 238 MiB SVG
// path or a ten-million-vertex polyline and took gigabytes. Such designs are
// held to a far smaller size than native ones, and a DXF design to a tenth of
// what opening a DXF file may make; each refusal is one line.
TEST_F(DesignPacking, DxfAndSvgDesignsAreRefusedBeforeTheyTakeHundredsOfMegabytes) {
    const auto dxf = [](const QByteArray& body) {
        return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
    };
    const auto polyline = [&](int vertices) {
        return dxf("0\nLWPOLYLINE\n90\n" + QByteArray::number(vertices) + "\n" +
                   QByteArray("10\n1\n20\n2\n").repeated(vertices));
    };
    struct Case {
        const char* name;
        QByteArray gz;
        QString kind;
        const char* error;  // the refusal's start
    };
    const std::vector<Case> cases = {
        {"an SVG path past the size of a design",
         gzip_compress("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0" +
                       QByteArray(" L1 1").repeated(8'000'000) + "\"/></svg>"),
         QStringLiteral("svg"), "The design file unpacks to more than 32 MiB."},
        {"a DXF polyline past the size of a design", gzip_compress(polyline(4'000'000)), QStringLiteral("dxf"),
         "The design file unpacks to more than 32 MiB."},
        {"a DXF polyline past the reader's budget for a design", gzip_compress(polyline(2'500'000)),
         QStringLiteral("dxf"), "The DXF file needs more than 64 MiB of memory to read"},
        {"DXF lines past what a design may make",
         gzip_compress(dxf(QByteArray("0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n").repeated(1'000'000))),
         QStringLiteral("dxf"), "The design is too large to read whole: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.gz.size(), 1 << 20);
        const test_support::PeakMemory peak;
        try {
            unpack(c.gz, c.kind);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_TRUE(std::string_view(e.what()).starts_with(c.error)) << e.what();
            EXPECT_EQ(QString::fromUtf8(e.what()).count('\n'), 0);
        }
        EXPECT_LT(peak.growth(), 256 << 20);
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

// A read whose progress is cancelled stops at its next piece, whatever the
// kind, and leaves no temporary file.
TEST_F(DesignPacking, ACancelledReadStopsWithCancelled) {
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {gz_text(R"({"entities": [{"t": "circle", "layer": "CUT", "c": [7, 3], "r": 1}]})"), QStringLiteral("zorncad")},
        {gz_text(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="9" height="9"/></svg>)"),
         QStringLiteral("svg")},
        {gz_text("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n"),
         QStringLiteral("dxf")},
    };
    for (const auto& [gz, kind] : cases) {
        base::Progress progress;
        EXPECT_EQ(unpack(gz, kind, &progress).entities.size(), 1u) << kind.toStdString();
        progress.cancel();
        EXPECT_THROW(unpack(gz, kind, &progress), base::Cancelled) << kind.toStdString();
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

}  // namespace
}  // namespace zorncad::online

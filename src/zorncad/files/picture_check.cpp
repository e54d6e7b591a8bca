#include "zorncad/files/picture_check.h"

#include <cstdint>

namespace zorncad::files {

namespace {

const std::string CUT_SHORT = "its data ends before the picture does";
const std::string BROKEN = "its structure is broken";

using Bytes = QByteArrayView;

std::uint8_t at(Bytes b, qsizetype i) { return static_cast<std::uint8_t>(b[i]); }
std::uint32_t be16(Bytes b, qsizetype i) { return (std::uint32_t(at(b, i)) << 8) | at(b, i + 1); }
std::uint32_t be32(Bytes b, qsizetype i) { return (be16(b, i) << 16) | be16(b, i + 2); }
std::uint32_t le32(Bytes b, qsizetype i) {
    return std::uint32_t(at(b, i)) | (std::uint32_t(at(b, i + 1)) << 8) | (std::uint32_t(at(b, i + 2)) << 16) |
           (std::uint32_t(at(b, i + 3)) << 24);
}

bool starts_with(Bytes b, std::string_view magic) {
    return b.size() >= qsizetype(magic.size()) && Bytes(b.data(), qsizetype(magic.size())) == Bytes(magic.data(), qsizetype(magic.size()));
}

// From the start of entropy-coded data: the offset of the marker that ends it,
// or -1 when the data runs to the end (byte stuffing and restart markers belong to it).
qsizetype end_of_scan(Bytes b, qsizetype pos) {
    for (; pos + 1 < b.size(); ++pos) {
        if (at(b, pos) != 0xFF) continue;
        const std::uint8_t next = at(b, pos + 1);
        if (next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7)) return pos;
    }
    return -1;
}

// Segments from SOI to EOI, each of its announced length, scans to their next marker.
std::optional<std::string> jpeg_damage(Bytes b) {
    qsizetype pos = 2;
    while (true) {
        if (pos >= b.size()) return CUT_SHORT;
        if (at(b, pos) != 0xFF) return BROKEN;
        while (pos < b.size() && at(b, pos) == 0xFF) ++pos;  // fill bytes
        if (pos >= b.size()) return CUT_SHORT;
        const std::uint8_t marker = at(b, pos++);
        if (marker == 0xD9) return std::nullopt;  // end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (pos + 2 > b.size()) return CUT_SHORT;
        const qsizetype length = be16(b, pos);
        if (length < 2) return BROKEN;
        if (pos + length > b.size()) return CUT_SHORT;
        pos += length;
        if (marker == 0xDA) {
            pos = end_of_scan(b, pos);
            if (pos < 0) return CUT_SHORT;
        }
    }
}

// Chunks after the signature, each of its announced length, up to IEND.
std::optional<std::string> png_damage(Bytes b) {
    qsizetype pos = 8;
    while (true) {
        if (pos + 8 > b.size()) return CUT_SHORT;
        const qint64 length = be32(b, pos);
        const Bytes type(b.data() + pos + 4, 4);
        if (qint64(pos) + 12 + length > b.size()) return CUT_SHORT;
        if (type == Bytes("IEND", 4)) return std::nullopt;
        pos += 12 + static_cast<qsizetype>(length);
    }
}

// Sub-blocks from `pos`, each a size byte and its data, up to the empty one:
// the offset after it, or -1 when the data ends first.
qsizetype after_sub_blocks(Bytes b, qsizetype pos) {
    while (pos < b.size()) {
        const std::uint8_t size = at(b, pos);
        pos += 1 + size;
        if (size == 0) return pos;
    }
    return -1;
}

qsizetype colour_table_bytes(std::uint8_t flags) { return (flags & 0x80) ? 3 * (qsizetype(2) << (flags & 0x07)) : 0; }

// The blocks after the screen descriptor and its colour table, up to the trailer.
std::optional<std::string> gif_damage(Bytes b) {
    if (b.size() < 13) return CUT_SHORT;
    qsizetype pos = 13 + colour_table_bytes(at(b, 10));
    while (true) {
        if (pos >= b.size()) return CUT_SHORT;
        const std::uint8_t block = at(b, pos);
        if (block == 0x3B) return std::nullopt;  // trailer
        if (block == 0x21) {                     // extension: label, then sub-blocks
            pos = after_sub_blocks(b, pos + 2);
        } else if (block == 0x2C) {  // image: descriptor, colour table, code size, sub-blocks
            if (pos + 10 > b.size()) return CUT_SHORT;
            pos = after_sub_blocks(b, pos + 10 + colour_table_bytes(at(b, pos + 9)) + 1);
        } else {
            return BROKEN;
        }
        if (pos < 0) return CUT_SHORT;
    }
}

// A file shorter than the size its header announces (0 announces nothing).
std::optional<std::string> shorter_than(Bytes b, qint64 announced) {
    if (announced > b.size()) return CUT_SHORT;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> picture_damage(QByteArrayView bytes) {
    if (starts_with(bytes, "\xFF\xD8\xFF")) return jpeg_damage(bytes);
    if (starts_with(bytes, "\x89PNG\r\n\x1A\n")) return png_damage(bytes);
    if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return gif_damage(bytes);
    if (starts_with(bytes, "BM") && bytes.size() >= 6) return shorter_than(bytes, le32(bytes, 2));
    if (starts_with(bytes, "RIFF") && bytes.size() >= 12 && Bytes(bytes.data() + 8, 4) == Bytes("WEBP", 4))
        return shorter_than(bytes, qint64(le32(bytes, 4)) + 8);
    return std::nullopt;
}

void check_picture_whole(QByteArrayView bytes) {
    if (const std::optional<std::string> why = picture_damage(bytes))
        throw DamagedPicture("The picture is damaged: " + *why + ".");
}

}  // namespace zorncad::files

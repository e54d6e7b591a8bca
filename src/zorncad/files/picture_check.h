#pragma once
// Whether a picture file holds the whole picture. The decoders make do with
// a damaged file: a JPEG cut short decodes as its top part over a grey
// remainder, which a trace would turn into outlines of the grey. So every
// reader of pictures looks at the file's own structure before it decodes.
#include <QByteArrayView>
#include <optional>
#include <string>

#include "base/errors.h"

namespace zorncad::files {

// The error of a picture whose file is damaged.
class DamagedPicture : public base::ValueError {
public:
    using base::ValueError::ValueError;
};

// Why the picture file in `bytes` is damaged ("its data ends before the
// picture does", ...), or nothing when its structure is whole. JPEG, PNG,
// GIF, BMP and WebP are checked; other kinds are left to their decoders.
std::optional<std::string> picture_damage(QByteArrayView bytes);

// Throws DamagedPicture "The picture is damaged: <why>." when picture_damage finds a fault.
void check_picture_whole(QByteArrayView bytes);

}  // namespace zorncad::files

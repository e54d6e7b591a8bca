#pragma once
// Text from bytes that other programs wrote, where a broken sequence must not
// hide the rest.
#include <QByteArray>
#include <QString>

namespace zorncad::platform {

// The bytes read as UTF-8, with every byte sequence that is not valid UTF-8
// left out (not replaced); NUL characters go as well.
QString decode_dropping_invalid(const QByteArray& bytes);

}  // namespace zorncad::platform

/*
 * Decodes in two steps: invalid sequences become NUL, then every NUL is removed, genuine ones
 * included.
 */
#include "zorncad/platform/utf8_text.h"

#include <QStringDecoder>

namespace zorncad::platform {

QString decode_dropping_invalid(const QByteArray& bytes) {
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInvalidToNull);
    QString text = decode(bytes);
    text.remove(QChar(0));
    return text;
}

}  // namespace zorncad::platform

#pragma once
// multipart/form-data bodies (RFC 7578), written whole in memory: the text
// fields first, in their order, then the file parts, in theirs. Names, file
// names and content types go out unchanged (no quoting, no escaping), so the
// caller passes only plain names.
#include <QByteArray>
#include <vector>

namespace net {

struct FormField {
    QByteArray name;
    QByteArray value;  // UTF-8 text
};

struct FormFile {
    QByteArray name;
    QByteArray file_name;
    QByteArray content_type;
    QByteArray content;
};

struct MultipartBody {
    QByteArray boundary;
    QByteArray body;
    // "multipart/form-data; boundary=" and the boundary.
    QByteArray content_type() const;
};

// The 32 lower-case hexadecimal digits of a new random (version 4) UUID.
QByteArray new_boundary();

// The body for this boundary: each part opened by "--boundary" CR LF, its
// header lines, an empty line, its content and CR LF; closed by
// "--boundary--" CR LF. With no parts only the closing line is written.
QByteArray multipart_body(const QByteArray& boundary, const std::vector<FormField>& fields,
                          const std::vector<FormFile>& files);

// The body under a fresh boundary.
MultipartBody multipart_form(const std::vector<FormField>& fields, const std::vector<FormFile>& files);

}  // namespace net

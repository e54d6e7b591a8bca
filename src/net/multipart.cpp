/*
 * Joins form fields and files into one multipart/form-data body held in a single QByteArray.
 * multipart_form draws a boundary, has multipart_body write the parts around it and returns both
 * together, so the content type announces the same boundary that the body uses.
 */
#include "net/multipart.h"

#include <QUuid>

namespace net {

namespace {

constexpr char CRLF[] = "\r\n";

// Leaves the header line open, without a CR LF, because a file part still appends its filename to
// it.
void open_part(QByteArray& out, const QByteArray& boundary, const QByteArray& name) {
    out += "--" + boundary + CRLF;
    out += "Content-Disposition: form-data; name=\"" + name + '"';
}

}  // namespace

QByteArray MultipartBody::content_type() const { return "multipart/form-data; boundary=" + boundary; }

QByteArray new_boundary() { return QUuid::createUuid().toByteArray(QUuid::Id128); }

QByteArray multipart_body(const QByteArray& boundary, const std::vector<FormField>& fields,
                          const std::vector<FormFile>& files) {
    // The constants round up the fixed text of each piece (a field needs 49 bytes besides its
    // boundary, name and value, a file 78), so the appends below fit the reserved block.
    qsizetype size = 8 + boundary.size();
    for (const FormField& f : fields) size += 64 + boundary.size() + f.name.size() + f.value.size();
    for (const FormFile& f : files)
        size += 96 + boundary.size() + f.name.size() + f.file_name.size() + f.content_type.size() + f.content.size();
    QByteArray out;
    out.reserve(size);
    for (const FormField& f : fields) {
        open_part(out, boundary, f.name);
        out += CRLF;
        out += CRLF;
        out += f.value + CRLF;
    }
    for (const FormFile& f : files) {
        open_part(out, boundary, f.name);
        out += "; filename=\"" + f.file_name + '"' + CRLF;
        out += "Content-Type: " + f.content_type + CRLF;
        out += CRLF;
        out += f.content + CRLF;
    }
    out += "--" + boundary + "--" + CRLF;
    return out;
}

MultipartBody multipart_form(const std::vector<FormField>& fields, const std::vector<FormFile>& files) {
    QByteArray boundary = new_boundary();
    QByteArray body = multipart_body(boundary, fields, files);
    return {std::move(boundary), std::move(body)};
}

}  // namespace net

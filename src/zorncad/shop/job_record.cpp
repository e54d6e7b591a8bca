/*
 * Reads and writes the job record in a drawing's meta and derives texts, dates and file names from
 * it. Values pass through job_text, which turns a missing or oddly typed entry into an empty text,
 * so the date and file name code needs no type checks of its own. The path helpers at the end work
 * on the text alone, except the last one, which asks the file system.
 */
#include "zorncad/shop/job_record.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "zorncad/document/document.h"

namespace zorncad::shop {

geom::Record job_record_of(const document::Document& doc) {
    if (!doc.meta->is_object()) return geom::Record::object();
    const auto it = doc.meta->find("job");
    return it != doc.meta->end() && it->is_object() ? *it : geom::Record::object();
}

void store_job_record(document::Document& doc, const geom::Record& record) {
    // Indexing a JSON array, text or number by key throws, so such a meta is replaced first.
    if (!doc.meta->is_object()) doc.meta = nlohmann::ordered_json::object();
    (*doc.meta)["job"] = record;
    doc.modified = true;
}

QString job_text(const geom::Record& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end()) return QString();
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number() || it->is_boolean()) return QString::fromStdString(it->dump());
    return QString();
}

QDate job_due_date(const geom::Record& record, const QDate& today) {
    const QString text = job_text(record, "due");
    for (const QString& form : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyyMMdd")}) {
        // The whole text must match and name a real day: "2025-02-30" fails both forms and gets
        // the default.
        const QDate date = QDate::fromString(text, form);
        if (date.isValid()) return date;
    }
    return today.addDays(7);
}

QStringList job_files(const geom::Record& record) {
    QStringList paths;
    const auto it = record.find("files");
    if (it == record.end() || !it->is_array()) return paths;
    for (const auto& path : *it)
        if (path.is_string() && !path.get<std::string>().empty())
            paths << QString::fromStdString(path.get<std::string>());
    return paths;
}

QString job_updated_text(const QDateTime& when) { return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm")); }

QString work_order_file_name(const geom::Record& record) {
    QString name = job_text(record, "job");
    if (name.isEmpty()) name = job_text(record, "customer");
    if (name.isEmpty()) name = QStringLiteral("work order");
    QString kept;
    for (const QChar c : name)
        if (c.isLetterOrNumber() || QStringLiteral(" -_#").contains(c)) kept += c;
    return QStringLiteral("Work Order - ") + kept.trimmed() + QStringLiteral(".pdf");
}

QString file_name_of(const QString& path) {
    // lastIndexOf gives -1 when a separator is absent, so a bare name starts at 0 and comes back
    // whole; in a mixed path the later separator wins.
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

QString extension_of(const QString& path) {
    const QString name = file_name_of(path);
    qsizetype start = 0;
    while (start < name.size() && name.at(start) == QLatin1Char('.')) ++start;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "Plate.v2.DXF" gives ".dxf"; for ".dxf" start is 1 and dot is 0, so there is no extension.
    return dot > start ? name.mid(dot).toLower() : QString();
}

bool customer_file_opens_safely(const QString& path) {
    static const QStringList kinds{".dxf", ".svg", ".zorncad", ".png", ".jpg", ".jpeg", ".pdf"};
    const QString target = QFileInfo(path).canonicalFilePath();  // links followed; empty when nothing is there
    if (target.isEmpty()) return false;
    // Type and extension are taken from the resolved target, so a link "photo.png" to "run.sh" is
    // judged as ".sh". The error code overload answers false instead of throwing.
    std::error_code error;
    // Not a folder, device or pipe: the desktop would start a browser or block on them.
    return std::filesystem::is_regular_file(QFile::encodeName(target).toStdString(), error) &&
           kinds.contains(extension_of(target));
}

}  // namespace zorncad::shop

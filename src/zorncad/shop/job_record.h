#pragma once
// The customer job record kept with a drawing, in its meta under "job":
// customer, contact, job, material, quantity, finish, price, deposit, the
// customer's files, due date, status, notes and when it was last stored.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>

#include "geom/entities/entity_record_fields.h"

namespace zorncad::document {
class Document;
}

namespace zorncad::shop {

struct JobField {
    const char* key;
    const char* label;
};

// The record's one-line text fields, in form and record order.
inline constexpr std::array<JobField, 10> JOB_FIELDS{{
    {"customer", "Customer"},
    {"phone", "Phone"},
    {"email", "Email"},
    {"job", "Job name / #"},
    {"material", "Material"},
    {"thickness", "Thickness"},
    {"qty", "Quantity"},
    {"finish", "Finish / coating"},
    {"price", "Quoted price"},
    {"deposit", "Deposit paid"},
}};

// The job states in order; the first is the default.
inline constexpr std::array<const char*, 6> JOB_STATUS{
    "Quoted", "Approved", "Cutting", "Cleanup / coating", "Ready for pickup", "Delivered / paid"};

// A copy of the drawing's record; an empty object when there is none or the
// meta is not an object.
geom::Record job_record_of(const document::Document& doc);

// Puts `record` whole into the drawing's meta under "job" (a meta that is
// not an object becomes one) and marks the drawing modified.
void store_job_record(document::Document& doc, const geom::Record& record);

// A record value as the form shows it: texts as stored, numbers and
// booleans as their JSON text, anything else (missing, null, lists) empty.
QString job_text(const geom::Record& record, const char* key);

// The stored due date (YYYY-MM-DD or YYYYMMDD); `today` + 7 days when it is
// missing or not a date.
QDate job_due_date(const geom::Record& record, const QDate& today);

// The stored customer file paths that are texts, in order.
QStringList job_files(const geom::Record& record);

// "YYYY-MM-DDTHH:MM", local time, no seconds.
QString job_updated_text(const QDateTime& when);

// "Work Order - <name>.pdf": the name is the job, else the customer, else
// "work order", keeping only letters, digits, blanks, "-", "_" and "#", trimmed.
QString work_order_file_name(const geom::Record& record);

// The last component of a path, after the last slash or backslash.
QString file_name_of(const QString& path);

// The lower-cased extension from the last dot of the file name on; dots that
// begin the name start none (".dxf" has no extension).
QString extension_of(const QString& path);

// Whether a customer file may be handed to the desktop without asking: an
// existing regular file (links followed) of a listed document or picture type.
bool customer_file_opens_safely(const QString& path);

}  // namespace zorncad::shop

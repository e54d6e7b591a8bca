/*
 * Shows one job record as a form and turns the form back into a record. The constructor fills the
 * widgets from the drawing's record; from then on the widgets hold the state, and data() reads
 * them afresh on each call. Save only closes the dialog as accepted, while importing and printing
 * call store() themselves. File paths travel in the UserRole data of the list entries, not in
 * their visible text.
 */
#include "zorncad/shop/ui/job_sheet_dialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/common/customer_art.h"
#include "zorncad/platform/folders.h"
#include "zorncad/platform/settings.h"
#include "zorncad/shop/company.h"
#include "zorncad/shop/job_record.h"
#include "zorncad/shop/work_order_pdf.h"

namespace zorncad::shop::ui {
namespace {

const QString FILES_TITLE = QStringLiteral("Customer files");
// A layer that an imported file brings: coloured as CUT, shown, unlocked, exported.
const document::Layer IMPORTED_LAYER{"#ffb23f", true, false, true};

// The file name without its folder and last extension; dots that begin the
// name start no extension.
QString drawing_name(const std::string& path) {
    // The extension includes its dot, so cutting its length is enough: "/jobs/gate.v2.dxf" gives
    // "gate.v2.dxf", 11 characters less 4, which leaves "gate.v2".
    const QString name = file_name_of(QString::fromStdString(path));
    return name.left(name.size() - extension_of(name).size());
}

QPushButton* button(const QString& text, JobSheetDialog* target, void (JobSheetDialog::*slot)()) {
    auto* b = new QPushButton(text);
    QObject::connect(b, &QPushButton::clicked, target, slot);
    return b;
}

}  // namespace

JobSheetDialog::JobSheetDialog(canvas::Canvas& canvas, dialogs::Prompter& prompter, QWidget* parent)
    : QDialog(parent), cv(canvas), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Customer Job Sheet"));
    resize(560, 640);
    auto* form = new QFormLayout(this);
    const geom::Record record = job_record_of(cv.doc);
    for (const JobField& field : JOB_FIELDS) {
        auto* edit = new QLineEdit(job_text(record, field.key));
        // data() looks these up with at(), which throws for a key that is not in the map, so both
        // loops have to run over JOB_FIELDS.
        ed[field.key] = edit;
        form->addRow(QString::fromLatin1(field.label), edit);
    }
    // A record without a job name gets the drawing's file name as a proposal; a drawing without a
    // path leaves it empty. JOB_FIELDS must keep its "job" key: operator[] would otherwise insert
    // a null pointer that is used at once.
    if (ed["job"]->text().isEmpty() && cv.doc.path) ed["job"]->setText(drawing_name(*cv.doc.path));
    due = new QDateEdit(job_due_date(record, QDate::currentDate()));
    due->setCalendarPopup(true);
    form->addRow(QStringLiteral("Due date"), due);
    status = new QComboBox;
    for (const char* state : JOB_STATUS) status->addItem(QString::fromLatin1(state));
    // findText gives -1 for a status that is not in JOB_STATUS; max turns that into 0, so the
    // first state is shown and data() will report it.
    status->setCurrentIndex(std::max(0, status->findText(job_text(record, "status"))));
    form->addRow(QStringLiteral("Status"), status);
    notes = new QPlainTextEdit(job_text(record, "notes"));
    notes->setPlaceholderText(
        QStringLiteral("Customer wants\u2026, pickup or delivery, mounting hardware, colors\u2026"));
    form->addRow(QStringLiteral("Notes"), notes);
    // files_row() creates `files`, which add_file_item() writes to, so this row comes before the
    // loop.
    form->addRow(QStringLiteral("Customer files"), files_row());
    for (const QString& path : job_files(record)) add_file_item(path);

    auto* print_row = new QHBoxLayout;
    print_row->addWidget(button(QStringLiteral("Print work order PDF\u2026"), this, &JobSheetDialog::print_pdf));
    print_row->addStretch();
    form->addRow(print_row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QWidget* JobSheetDialog::files_row() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    files = new QListWidget;
    files->setMaximumHeight(96);
    column->addWidget(files);
    auto* row = new QHBoxLayout;
    row->addWidget(button(QStringLiteral("Add customer file\u2026"), this, &JobSheetDialog::add_files));
    row->addWidget(button(QStringLiteral("Remove"), this, &JobSheetDialog::remove_file));
    row->addWidget(button(QStringLiteral("Import into drawing"), this, &JobSheetDialog::import_file));
    row->addWidget(button(QStringLiteral("Open"), this, &JobSheetDialog::open_file));
    column->addLayout(row);
    return box;
}

// Builds on an empty object, so the result holds just the keys set here and nothing carried over
// from the record the form was opened with. The one-line fields are trimmed, the notes stay as
// typed.
geom::Record JobSheetDialog::data() const {
    geom::Record d = geom::Record::object();
    for (const JobField& field : JOB_FIELDS) d[field.key] = ed.at(field.key)->text().trimmed().toStdString();
    nlohmann::ordered_json paths = nlohmann::ordered_json::array();
    // The path comes from UserRole because the visible text is only the file name, with a mark in
    // front if the file was missing.
    for (int row = 0; row < files->count(); ++row)
        paths.push_back(files->item(row)->data(Qt::UserRole).toString().toStdString());
    d["files"] = paths;
    d["due"] = due->date().toString(Qt::ISODate).toStdString();
    d["status"] = status->currentText().toStdString();
    d["notes"] = notes->toPlainText().toStdString();
    d["updated"] = job_updated_text(QDateTime::currentDateTime()).toStdString();
    return d;
}

void JobSheetDialog::store() { store_job_record(cv.doc, data()); }

// Existence is checked once, here; a file that appears or vanishes later does not change its
// entry. A missing file keeps its full path, so storing the job does not lose the reference.
void JobSheetDialog::add_file_item(const QString& path) {
    const QString name = file_name_of(path);
    auto* item = new QListWidgetItem(QFileInfo::exists(path) ? name : QStringLiteral("\u26a0 missing: ") + name);
    item->setData(Qt::UserRole, path);
    item->setToolTip(path);
    files->addItem(item);
}

void JobSheetDialog::add_files() {
    platform::Settings s;
    const QStringList picked =
        prompter_.open_files(FILES_TITLE, s.value(QStringLiteral("cust_dir"), QString()).toString(),
                             QStringLiteral("Customer files (*.dxf *.svg *.zorncad *.png *.jpg *.jpeg *.pdf);;"
                                            "All files (*.*)"));
    if (picked.isEmpty()) return;
    s.setValue(QStringLiteral("cust_dir"), QFileInfo(picked.front()).path());
    // Paths are compared as exact text with the entries present before the loop: with /a/x.dxf
    // listed, picking /a/x.dxf and /a/y.dxf adds only the second.
    QStringList listed;
    for (int row = 0; row < files->count(); ++row) listed << files->item(row)->data(Qt::UserRole).toString();
    for (const QString& path : picked)
        if (!listed.contains(path)) add_file_item(path);
}

void JobSheetDialog::remove_file() {
    // takeItem() gives the entry up without freeing it, so it is deleted here. The file on disk is
    // not touched.
    if (QListWidgetItem* item = files->currentItem()) delete files->takeItem(files->row(item));
}

// Loads and copies before it changes the drawing, so an unreadable file leads to a warning with
// the drawing and `imported` unchanged. A file without entities leaves the dialog open and stores
// nothing.
void JobSheetDialog::import_file() {
    const QListWidgetItem* item = files->currentItem();
    if (!item) {
        prompter_.warning(FILES_TITLE, QStringLiteral("Pick a DXF or SVG in the list first."));
        return;
    }
    const QString path = item->data(Qt::UserRole).toString();
    if (!QStringList{".dxf", ".svg", ".zorncad"}.contains(extension_of(path))) {
        prompter_.warning(FILES_TITLE, QStringLiteral("Only DXF, SVG or Mendrel files can be imported. For a photo, "
                                                      "use Image Trace or Photo Dot Portrait."));
        return;
    }
    try {
        std::vector<geom::EntityPtr> copies;
        for (const geom::EntityPtr& e : *generators::common::load_customer_entities(path.toStdString()))
            copies.push_back(e->copy());
        if (copies.empty()) return;
        // Layers the drawing already has keep their own colour and flags; only unknown names are
        // added, so every copy lands on a layer that exists.
        for (const geom::EntityPtr& e : copies)
            if (!cv.doc.layers.contains(e->layer)) cv.doc.layers.set(e->layer, IMPORTED_LAYER);
        // If store() throws, `imported` is still empty and the opener has nothing to place.
        // accept() comes last because the opener reads `imported` once the dialog is closed.
        store();
        imported = std::move(copies);
        accept();
    } catch (const std::exception& e) {
        prompter_.warning(FILES_TITLE,
                          QStringLiteral("Couldn't import that file:\n") + QString::fromStdString(e.what()));
    }
}

void JobSheetDialog::open_file() {
    const QListWidgetItem* item = files->currentItem();
    if (!item) return;
    const QString path = item->data(Qt::UserRole).toString();
    if (!customer_file_opens_safely(path) &&
        !prompter_.confirm(FILES_TITLE, QStringLiteral("'%1' is not a drawing, picture or PDF file that exists here. "
                                                       "Open it anyway?")
                                            .arg(path)))
        return;
    prompter_.open_file_externally(path);
}

// One record `d` feeds both the proposed file name and the PDF. The drawing gets its record only
// after the PDF is written, so a cancelled question or a failed write leaves it as it was. store()
// calls data() again, so the stored "updated" time can be a little later than the one in `d`.
void JobSheetDialog::print_pdf() {
    const geom::Record d = data();
    const QString proposal =
        QDir(platform::writable_dir(QStringLiteral("Work Orders"))).filePath(work_order_file_name(d));
    const QString path =
        prompter_.save_file(QStringLiteral("Save work order"), proposal, QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    try {
        const LengthDisplay display{cv.doc.units, cv.ufac(), [this](double v) { return cv.fmt(v); }};
        write_work_order_pdf(path, d, read_company(platform::Settings()), cv.doc.export_entities(), display,
                             cv.cut_kerf);
    } catch (const std::exception& e) {
        prompter_.warning(QStringLiteral("Work order"),
                          QStringLiteral("Couldn't write the PDF:\n") + QString::fromStdString(e.what()));
        return;
    }
    store();
    prompter_.open_file_externally(path);
}

}  // namespace zorncad::shop::ui

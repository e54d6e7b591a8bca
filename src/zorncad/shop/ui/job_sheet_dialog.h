#pragma once
// "Customer Job Sheet": edits the job record kept in the drawing, keeps the
// customer's files with it, imports one of them into the drawing and prints
// the work order.
#include <QDialog>
#include <map>
#include <string>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "geom/entities/entity_record_fields.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::shop::ui {

class JobSheetDialog : public QDialog {
    Q_OBJECT

public:
    // The form starts from the drawing's record.
    JobSheetDialog(canvas::Canvas& cv, dialogs::Prompter& prompter, QWidget* parent = nullptr);

    canvas::Canvas& cv;
    std::map<std::string, QLineEdit*> ed;  // by JOB_FIELDS key
    QDateEdit* due = nullptr;
    QComboBox* status = nullptr;
    QPlainTextEdit* notes = nullptr;
    QListWidget* files = nullptr;  // UserRole: the file's full path
    // Copies of a customer file's entities, for the opener to place once an
    // import has closed the dialog; empty otherwise.
    std::vector<geom::EntityPtr> imported;

    // A new record from the form, "updated" now.
    geom::Record data() const;
    // Puts data() into the drawing and marks it modified.
    void store();
    // Appends an entry for `path`, marked when nothing exists there.
    void add_file_item(const QString& path);
    void add_files();
    void remove_file();
    // Imports the current entry's drawing file: stores the form and closes
    // the dialog accepted, leaving the copies in `imported`.
    void import_file();
    // Opens the current entry with the desktop; anything but an existing
    // regular file of a listed kind is opened only after a question.
    void open_file();
    // Asks for a path, writes the work order, stores the form and opens the PDF.
    void print_pdf();

private:
    QWidget* files_row();

    dialogs::Prompter& prompter_;
};

}  // namespace zorncad::shop::ui

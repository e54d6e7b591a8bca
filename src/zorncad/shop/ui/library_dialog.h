#pragma once
// The part library: lists the saved parts, narrows them by a search text,
// previews the current one with its size, deletes a part after a question and
// opens the folder. The caller inserts `ents` after an accepted run.
#include <QDialog>
#include <vector>

#include "geom/entities/entity_fwd.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Preview;
class Prompter;
}  // namespace zorncad::dialogs

namespace zorncad::shop::ui {

class LibraryDialog : public QDialog {
    Q_OBJECT

public:
    LibraryDialog(canvas::Canvas& cv, QString folder, dialogs::Prompter& prompter, QWidget* parent = nullptr);

    canvas::Canvas& cv;
    const QString folder;
    QLineEdit* search = nullptr;
    QListWidget* list = nullptr;  // item text: part name; UserRole: the file's path
    dialogs::Preview* prev = nullptr;
    // The current part's entities; empty when no part is current or it cannot be read.
    std::vector<geom::EntityPtr> ents;

    // Rebuilds the list for the search text and makes its first row current.
    void fill();
    // Loads and shows `item`'s part; nothing for no item.
    void show_item(QListWidgetItem* item);
    // Removes the current part after a question, then refills.
    void delete_part();
    void open_folder();

private:
    dialogs::Prompter& prompter_;
};

}  // namespace zorncad::shop::ui

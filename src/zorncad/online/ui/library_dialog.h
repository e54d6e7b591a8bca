#pragma once
// The library browser window: the account's own designs or the shared
// library, narrowed by category and search text, shown as an icon list with
// thumbnails loaded in the background, a preview and the details of the
// current design, and the buttons that upload, edit, share and delete.
// It ends accepted only when a loaded design is inserted; `ents` then holds
// fresh copies and `picked_name` the design's name.
#include <QDialog>
#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "geom/entities/entity.h"
#include "zorncad/online/ui/library_host.h"
#include "zorncad/online/ui/thumbnail_loader.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace zorncad::dialogs {
class Preview;
}

Q_DECLARE_METATYPE(zorncad::online::Json)

namespace zorncad::online::ui {

class LibraryDialog : public QDialog {
    Q_OBJECT

public:
    // Lists the own designs at once (a failure is shown before the window is).
    explicit LibraryDialog(LibraryHost host);
    ~LibraryDialog() override;

    std::vector<geom::EntityPtr> ents;  // the design shown; after insertion, the copies to place
    QString picked_name;
    std::vector<Json> items;  // the records of the current scope, in the server's order

    QComboBox* scope;
    QComboBox* cat;
    QLineEdit* search;
    QListWidget* list;
    QPushButton* b_up;
    QPushButton* b_edit;
    QPushButton* b_del;
    QPushButton* b_ref;
    dialogs::Preview* prev;
    QLabel* details;

    // True while the own designs are listed.
    bool mine() const;
    // The record of the current list item; nothing when no item is current.
    std::optional<Json> current() const;

    // Fetches the listing of the current scope and fills the list once.
    void reload();
    // Rebuilds the list from `items` under the category and search text and
    // starts loading the missing thumbnails.
    void fill();
    // Puts a delivered picture on every item of its design.
    void set_thumb(qint64 id, const QByteArray& png);
    // Shows the design of `it` (nothing: the list was emptied).
    void show_item(QListWidgetItem* it, QListWidgetItem* previous = nullptr);
    // The design's entities, from the cache or downloaded (and then cached,
    // with a picture drawn when the cache has none). Throws on failure.
    std::vector<geom::EntityPtr> load(const Json& m);

    // Insert into drawing: accepted with copies of the loaded design; with
    // nothing loaded the window stays open.
    void accept() override;

    void upload();
    void edit();
    void delete_design();

    // The generation of the last filling and the loaders' shared state.
    int generation() const;
    const ThumbState& thumb_state() const { return *thumbs_; }

signals:
    void thumbReady(qint64 id, const QByteArray& png);

private:
    LibraryHost host_;
    std::shared_ptr<ThumbState> thumbs_ = std::make_shared<ThumbState>();

    void build();
    void show_nothing(const QString& caption);
};

// HTML escape of outside text: & < > " ' become character references.
QString html_escape(const QString& text);

}  // namespace zorncad::online::ui

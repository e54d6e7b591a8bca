#pragma once
// The library browser window: the account's own designs or the shared
// library, narrowed by category and search text, shown as an icon list with
// thumbnails loaded in the background, a preview and the details of the
// current design, and the buttons that upload, edit, share and delete.
// It ends accepted only when a loaded design is inserted; `ents` then holds
// fresh copies and `picked_name` the design's name.
//
// The window never waits: a listing is fetched and read on a background
// thread and the list is filled in short slices between events; the design
// made current is downloaded or read from the cache, and read, on a
// background thread too, while the preview tells how far its download has come.
// Choosing another design, or closing the window, stops a load under way, and
// only the newest choice is shown.
#include <QDialog>
#include <QImage>
#include <QMetaType>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/online/design_packing.h"
#include "zorncad/online/ui/background.h"
#include "zorncad/online/ui/library_host.h"
#include "zorncad/online/ui/thumbnail_loader.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace zorncad::dialogs {
class Preview;
}

Q_DECLARE_METATYPE(zorncad::online::Json)

namespace zorncad::online::ui {

// The item data role that holds the design's id (items of records without
// an integer id have none).
inline constexpr int ID_ROLE = Qt::UserRole + 1;

class LibraryDialog : public QDialog {
    Q_OBJECT

public:
    // Starts listing the own designs; a failure is shown when it arrives.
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

    // Starts fetching the listing of the current scope; the list is filled
    // once it arrives, unless a newer reload came first.
    void reload();
    // Rebuilds the list from `items` under the category and search text and,
    // once every item is in, starts loading the missing thumbnails.
    void fill();
    // True while a listing is on its way, the list is still being filled, the
    // current design is being loaded or a downloaded design's picture drawn.
    bool loading() const;
    // Puts a delivered picture on every item of its design.
    void set_thumb(qint64 id, const QImage& picture);
    // Starts loading the design of `it`, stopping a load of another design
    // under way; shows it once loaded. Nothing: the list was emptied.
    void show_item(QListWidgetItem* it, QListWidgetItem* previous = nullptr);

    // Insert into drawing: accepted with copies of the loaded design; while the
    // current design loads, once it has loaded; with nothing loaded the window
    // stays open.
    void accept() override;
    // Every way the window closes stops the design load under way.
    void done(int result) override;

    void upload();
    void edit();
    void delete_design();

    // The generation of the last filling and the loaders' shared state.
    int generation() const;
    const ThumbState& thumb_state() const { return *thumbs_; }

signals:
    void thumbReady(qint64 id, const QImage& picture);

private:
    // A filling under way: what it filters by and how far it has come.
    struct Filling {
        int gen;
        QString query;
        QString category;
        QString folder;  // the cache folder; empty when there is none
        std::size_t next = 0;
        std::vector<Json> want;
    };
    // The designs of an arrived listing, or why there are none.
    struct Listed {
        std::vector<Json> designs;
        std::optional<QString> error;
    };
    // Bytes of the design download under way and its announced size (-1: not
    // known); written by the loading thread, shown by the GUI thread.
    struct DownloadCount {
        std::atomic<qint64> received{-1};
        std::atomic<qint64> total{-1};
    };
    // What loading a design gave: the design, or why there is none; the
    // preview's picture of a design too large to paint at once; and where its
    // local picture is to be drawn (a first download with none cached).
    struct Loaded {
        UnpackedDesign design;
        std::optional<QString> error;
        QImage drawn;
        std::optional<QString> picture;
        double picture_dpi = 0.0;
    };
    // The preview's size and device pixel ratio when a load starts.
    struct PreviewSize {
        QSize size;
        qreal ratio;
    };
    // The design load under way.
    struct DesignLoad {
        int ticket;
        Json record;
        std::shared_ptr<JobStop> stop;
        std::shared_ptr<DownloadCount> count;
    };

    LibraryHost host_;
    std::shared_ptr<ThumbState> thumbs_ = std::make_shared<ThumbState>();
    int listing_ticket_ = 0;  // the number of the newest reload
    bool listing_ = false;    // the newest reload's listing has not arrived yet
    std::unique_ptr<Filling> filling_;
    int drawing_ = 0;  // pictures of downloaded designs being drawn
    int design_ticket_ = 0;  // the number of the newest design load
    std::optional<DesignLoad> design_load_;
    bool insert_when_loaded_ = false;
    QPushButton* insert_ = nullptr;
    QTimer* download_tick_ = nullptr;  // shows the download's progress while a design loads

    void build();
    void show_nothing(const QString& caption);
    static Listed fetch_listing(const ServerConfig& server, const QString& path, const net::Cancel& cancel);
    void take_listing(int ticket, Listed listed);
    void fill_slice(int gen);
    void add_item(const Json& m, Filling& run);
    void end_filling();
    void start_load(const Json& m);
    void stop_load();
    void end_wait();
    static Loaded load(const ServerConfig& server, const Json& m, PreviewSize shown, JobStop& stop,
                       DownloadCount& count);
    static QImage drawn_ahead(const std::vector<geom::EntityPtr>& ents, PreviewSize shown, JobStop& stop);
    void take_design(int ticket, const Json& m, Loaded loaded);
    void show_design(const Json& m, std::size_t unread, QImage drawn);
    void show_progress();
    void draw_picture(qint64 id, const QString& path, const std::vector<geom::EntityPtr>& loaded, double dpi);
    void take_picture(qint64 id, const QString& path, bool drawn);
};

// HTML escape of outside text: & < > " ' become character references.
QString html_escape(const QString& text);

}  // namespace zorncad::online::ui

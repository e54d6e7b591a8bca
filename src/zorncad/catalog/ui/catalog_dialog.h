#pragma once
// The design catalog window: an icon list of the catalog's designs filtered by
// category and search text, a preview with the shown design's details, insertion
// optionally resized to a width, and the catalog's maintenance and PDF. It asks
// the user only through the Prompter.
#include <QDialog>
#include <QSettings>
#include <optional>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/catalog/catalog_folder.h"
#include "zorncad/catalog/design_resize.h"
#include "zorncad/catalog/ui/thumbnail_cache.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTimer;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Preview;
class Prompter;
}  // namespace zorncad::dialogs

namespace zorncad::catalog::ui {

inline const QString ALL_CATEGORIES = QStringLiteral("All categories");
inline const QString EMPTY_CAPTION =
    QStringLiteral("Catalog is empty \u2014 select a finished design and use Save to Catalog.");

class CatalogDialog : public QDialog {
    Q_OBJECT

public:
    // `folder` empty: the catalog folder. Opens filled, the first design shown.
    CatalogDialog(canvas::Canvas& cv, dialogs::Prompter& prompter, QSettings& settings, const QString& folder = {},
                  QWidget* parent = nullptr);

    canvas::Canvas& cv;
    const QString folder;
    QComboBox* cat = nullptr;
    QLineEdit* search = nullptr;
    QListWidget* list = nullptr;
    dialogs::Preview* prev = nullptr;
    QLabel* details = nullptr;
    QCheckBox* resize_chk = nullptr;
    QDoubleSpinBox* width_box = nullptr;  // display unit
    QLabel* resize_note = nullptr;        // what a resize leaves at its size; empty when nothing
    std::vector<geom::EntityPtr> ents;    // the design shown; empty when none is loaded
    std::vector<Item> items;              // as last read by reload

    // Reads the folder again, keeps the chosen category where it still exists, refills.
    void reload();
    // Rebuilds the list from `items` under the category and search text; the
    // first entry becomes current.
    void fill();
    void show_item(QListWidgetItem* it);
    // True while list entries still wait for their thumbnails.
    bool thumbnails_pending() const;
    // The record of the current entry, or nothing.
    std::optional<Item> current() const;
    // Copies of the shown design, scaled about their lower-left corner to the
    // width box when "Resize to width" is ticked.
    std::vector<geom::EntityPtr> result_ents() const;
    // The same, with the holes cut to size that could not keep their size.
    ResizedDesign insertion() const;

    // Maintenance and output.
    void add_customer();
    void edit_info();
    void delete_current();
    void print_pdf();
    void open_folder();

private:
    void show_nothing(const QString& caption);
    // Says which holes cut to size a resize keeps at their size, and which it cannot.
    void update_resize_note();
    // Decodes the thumbnails the list still waits for, a slice at a time, so
    // the window opens at once and stays responsive on a large catalog.
    void load_thumbnails();
    dialogs::Prompter& prompter_;
    QSettings& settings_;
    QTimer* thumb_timer_ = nullptr;
    int next_thumb_row_ = 0;  // rows above it have their thumbnails
};

}  // namespace zorncad::catalog::ui

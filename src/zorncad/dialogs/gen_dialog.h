#pragma once
// The base of the form-driven generator dialogs. A subclass gives its form as
// a table of fields and a build() that turns the form's values into entities;
// the base builds the form (left), fills every field with the value last
// accepted (kept under "<prefix>_<key>") or the table's default, and shows on
// the right a live preview of what build() makes, rebuilt 400 ms after the
// last change. A subclass whose build can take long on a large drawing gives
// worker_build() instead: its preview is then worked out on a worker thread
// and the dialog accepts only once the preview matches the fields. The
// launching command runs the dialog, and when it is accepted with something
// in `result` calls save() and places `result`.
#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "geom/core/points.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/dialogs/gen_fields.h"

class QComboBox;
class QDialogButtonBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTimer;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::dialogs {

class Preview;
class PreviewWorker;
class BasicPrompter;

// What a dialog's class declares about itself.
struct FormSpec {
    QString title = QStringLiteral("Generator");
    QString prefix = QStringLiteral("gen");  // first part of every settings key
    QString ok_text = QStringLiteral("Insert");
    std::vector<Field> fields;
};

// What build() gives: the entities to preview and place, and the line under the preview.
struct Built {
    std::vector<geom::EntityPtr> ents;
    QString info;
};

class GenDialog : public QDialog {
    Q_OBJECT

public:
    // The width in pixels of the form column.
    static constexpr int WIDTH = 460;
    // The quiet time after the last change before the preview is rebuilt.
    static constexpr int REBUILD_MS = 400;

    // The bare dialog: an empty form, an empty preview, "Insert" and Cancel.
    // File and font choosers ask through `asks` (none: real dialogs).
    explicit GenDialog(canvas::Canvas& cv, QWidget* parent = nullptr, BasicPrompter* asks = nullptr);
    ~GenDialog() override;

    canvas::Canvas& cv;
    const FormSpec spec;
    // The field widgets by key: a QDoubleSpinBox (len, float), QSpinBox (int),
    // QLineEdit (text), QComboBox (choice), ArtCombo (art), QCheckBox (bool),
    // and for font and file fields the row's holder widget (see font_boxes, path_edit).
    std::map<QString, QWidget*> w;
    // What the last rebuild made (empty after a failed one) and its info text.
    std::vector<geom::EntityPtr> result;
    QString info_text;
    QFormLayout* form = nullptr;
    Preview* prev = nullptr;
    QLabel* info = nullptr;
    QDialogButtonBox* buttons = nullptr;
    QTimer* timer = nullptr;  // single shot, REBUILD_MS, runs refresh()

    // The family and style boxes of a font field; the path edit of a file field.
    std::pair<QFontComboBox*, QComboBox*> font_boxes(const QString& key) const;
    QLineEdit* path_edit(const QString& key) const;

    // The form read back: lengths in inches, file paths trimmed.
    FormValues values() const;
    // Writes every field under its settings key (lengths in inches, texts as typed).
    void save() const;
    // Rebuilds result, info_text, the preview and its size caption. A failure
    // empties the preview and says "Check the settings: " with its message.
    // A worker build is handed to the worker; its result follows.
    void refresh();
    // True while the preview is behind the fields: a rebuild waits for its
    // timer or runs on the worker.
    bool busy() const;
    // Brings the preview up to the fields: a rebuild waiting for its timer
    // runs now, and a worker build is waited for.
    void settle();
    // Shows the rows visible_keys() names and hides the others.
    void update_visible();
    // A length as display-unit text with the unit: "0.2500 in", "6.350 mm".
    QString fmt(double inches) const;

    // Settles first, so what is placed matches the values on screen.
    void accept() override;

signals:
    // A rebuild's result, or its failure, is shown.
    void refreshed();

protected:
    // What a worker build gives: the entities, made on the worker, and the
    // step that, back on the GUI thread, keeps what the dialog needs of them
    // and gives the info line.
    struct WorkerBuilt {
        std::vector<geom::EntityPtr> ents;
        std::function<QString()> take;
    };
    // Runs on a worker thread and reads only what it holds: copies taken on
    // the GUI thread.
    using WorkerBuild = std::function<WorkerBuilt()>;

    // For the subclasses, which call open_form() at the end of their constructor.
    GenDialog(canvas::Canvas& cv, FormSpec spec, QWidget* parent, BasicPrompter* asks);
    // Gives extra_buttons() the button box, runs setup(), applies the first
    // row visibility and starts the timer for the first preview.
    void open_form();

    // Hooks. The base adds no buttons, does nothing in setup, leaves every row
    // shown (nothing), builds nothing and has no worker build. A dialog with a
    // worker build gives one for any values, and build() is not called.
    virtual void extra_buttons(QDialogButtonBox& bb);
    virtual void setup();
    virtual std::optional<std::set<QString>> visible_keys(const FormValues& v) const;
    virtual Built build(const FormValues& v);
    virtual WorkerBuild worker_build(const FormValues& v);

    BasicPrompter& asks();

private:
    QWidget* make_field(const Field& f);
    QWidget* font_holder(const Field& f);
    QWidget* file_holder(const Field& f);
    QString settings_key(const QString& key) const { return spec.prefix + QLatin1Char('_') + key; }
    // Refills a font field's style box with the family's styles, keeping
    // `want` (else the style shown) when the family has it.
    void fill_styles(QComboBox& box, const QString& family, const QString& want = QString());
    void browse_font(QFontComboBox& family);
    void pick_file(QLineEdit& edit, const QString& filter);
    void changed();
    // What a worker works out of a result ahead of showing it.
    struct Ahead {
        QImage picture;                  // the preview's
        std::optional<geom::Box> box;    // of the result; nothing when it is empty
    };
    // `ahead`: worked out beside the GUI thread, or nothing.
    void show_built(Built made, std::optional<Ahead> ahead = std::nullopt);
    void show_failure(const std::exception& e);
    // The worker's share of `build` and the step that shows its result.
    std::function<std::function<void()>()> on_worker(WorkerBuild build);

    std::unique_ptr<BasicPrompter> own_asks_;
    BasicPrompter* asks_;
    std::map<QString, std::pair<QFontComboBox*, QComboBox*>> fonts_;
    std::map<QString, QLineEdit*> paths_;
    PreviewWorker* previews_ = nullptr;  // for a dialog with a worker build
    bool ready_ = false;
};

}  // namespace zorncad::dialogs

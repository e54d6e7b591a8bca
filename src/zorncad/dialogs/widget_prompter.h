#pragma once
// The Prompter of the running program: modal Qt dialogs parented to a window.
#include "zorncad/dialogs/prompter.h"

class QWidget;

namespace zorncad::dialogs {

class WidgetPrompter : public Prompter {
public:
    explicit WidgetPrompter(QWidget* parent) : parent_(parent) {}

    SaveAnswer ask_save(const QString& title, const QString& text) override;
    bool confirm(const QString& title, const QString& text) override;
    void critical(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
    QString open_file(const QString& title, const QString& dir, const QString& filter) override;
    QStringList open_files(const QString& title, const QString& dir, const QString& filter) override;
    QString open_folder(const QString& title, const QString& dir) override;
    QString save_file(const QString& title, const QString& proposal, const QString& filter) override;
    std::optional<double> get_double(const QString& title, const QString& label, double value, double lo, double hi,
                                     int decimals) override;
    std::optional<ExportChoices> export_options(canvas::Canvas& cv, bool has_sel) override;
    std::optional<PrintChoices> print_options(canvas::Canvas& cv, bool has_sel) override;
    bool run_dialog(QDialog& dialog) override;
    void show_text(const QString& title, const QString& html) override;
    void about(const QString& title, const QIcon& icon, const QString& html) override;
    void open_file_externally(const QString& path) override;
    std::optional<QString> get_text(const QString& title, const QString& label, const QString& value) override;
    std::optional<QColor> get_color(const QColor& initial, const QString& title) override;
    std::optional<QString> choose_font_family(const QString& sample, const QString& current) override;
    std::optional<TextChoice> text_params(canvas::Canvas& cv, const std::optional<geom::Record>& params) override;
    std::optional<TextOnPathChoice> text_on_path(canvas::Canvas& cv, const geom::EntityPtr& guide) override;

private:
    QWidget* parent_;
};

}  // namespace zorncad::dialogs

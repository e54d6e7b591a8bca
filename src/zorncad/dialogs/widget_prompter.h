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
    QString open_file(const QString& title, const QString& dir, const QString& filter) override;
    QString save_file(const QString& title, const QString& proposal, const QString& filter) override;
    std::optional<double> get_double(const QString& title, const QString& label, double value, double lo, double hi,
                                     int decimals) override;
    std::optional<ExportChoices> export_options(canvas::Canvas& cv, bool has_sel) override;
    std::optional<PrintChoices> print_options(canvas::Canvas& cv, bool has_sel) override;
    void show_text(const QString& title, const QString& html) override;
    void about(const QString& title, const QIcon& icon, const QString& html) override;
    bool run_dialog(QDialog& dialog) override;
    void open_file_externally(const QString& path) override;

private:
    QWidget* parent_;
};

}  // namespace zorncad::dialogs

#pragma once
// The basic questions as modal Qt boxes and choosers parented to a widget.
// WidgetAsks<Base> answers every question of BasicPrompter for a prompter
// interface Base: BasicWidgetPrompter is the whole of it, the program's
// WidgetPrompter adds the option dialogs of Prompter on top.
#include "zorncad/dialogs/prompter.h"

class QWidget;

namespace zorncad::dialogs {

template <class Base>
class WidgetAsks : public Base {
public:
    explicit WidgetAsks(QWidget* parent) : parent_(parent) {}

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
    bool run_dialog(QDialog& dialog) override;
    void show_text(const QString& title, const QString& html) override;
    void show_report(const QString& title, const QString& text, const QStringList& lines) override;
    void about(const QString& title, const QIcon& icon, const QString& html) override;
    void open_file_externally(const QString& path) override;
    std::optional<QString> get_text(const QString& title, const QString& label, const QString& value) override;
    std::optional<QColor> get_color(const QColor& initial, const QString& title) override;
    std::optional<QString> choose_font_family(const QString& sample, const QString& current) override;

protected:
    QWidget* parent_;
};

extern template class WidgetAsks<BasicPrompter>;
extern template class WidgetAsks<Prompter>;

// The prompter a dialog asks through when its opener gave it none.
using BasicWidgetPrompter = WidgetAsks<BasicPrompter>;

}  // namespace zorncad::dialogs

/*
 * Lets a window command run from start to end with nobody at the screen: no override here opens a
 * window or waits. A benchmark sets the answer fields before it starts the command, and the
 * overrides hand back copies, so an answer stays in force over repeated runs until it is replaced.
 * Message text goes the other way, into a string to be read after the command.
 */
#pragma once
// A prompter for benchmarks of the window's commands: every question answered
// at once, "no" and "cancel" unless an answer is set.
#include <QString>
#include <optional>
#include <string>

#include "zorncad/dialogs/prompter.h"

struct QuietPrompter : zorncad::dialogs::Prompter {
    using ExportChoices = zorncad::dialogs::ExportChoices;
    using PrintChoices = zorncad::dialogs::PrintChoices;

    // Discard rather than a refusal, so a question about unsaved work does not hold up the command
    // being timed.
    zorncad::dialogs::SaveAnswer ask_save(const QString&, const QString&) override {
        return zorncad::dialogs::SaveAnswer::Discard;
    }
    bool confirm(const QString&, const QString&) override { return false; }
    // The title is dropped, and a later error or warning overwrites an earlier one. Nothing here
    // empties the string: clear it before a command whose outcome is to be read from it.
    void critical(const QString&, const QString& text) override { failure = text.toStdString(); }
    void warning(const QString&, const QString& text) override { failure = text.toStdString(); }
    void information(const QString&, const QString&) override {}
    // The default null string is also what Qt's own file dialogs return on cancel.
    QString open_file(const QString&, const QString&, const QString&) override { return answer; }
    QString open_folder(const QString&, const QString&) override { return {}; }
    QString save_file(const QString&, const QString&, const QString&) override { return save_answer; }
    std::optional<double> get_double(const QString&, const QString&, double, double, double, int) override {
        return {};
    }
    std::optional<ExportChoices> export_options(zorncad::canvas::Canvas&, bool) override { return export_answer; }
    std::optional<PrintChoices> print_options(zorncad::canvas::Canvas&, bool) override { return print_answer; }
    // The dialog is neither shown nor changed, so an accepted one still holds the values it was
    // built with.
    bool run_dialog(QDialog&) override { return dialogs_ok; }
    void show_text(const QString&, const QString&) override {}
    void about(const QString&, const QIcon&, const QString&) override {}
    void open_file_externally(const QString&) override {}
    std::optional<QString> get_text(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> get_color(const QColor&, const QString&) override { return {}; }
    std::optional<QString> choose_font_family(const QString&, const QString&) override { return {}; }
    std::optional<zorncad::dialogs::TextChoice> text_params(zorncad::canvas::Canvas&,
                                                            const std::optional<zorncad::geom::Record>&) override {
        return {};
    }
    std::optional<zorncad::dialogs::TextOnPathChoice> text_on_path(zorncad::canvas::Canvas&,
                                                                   const zorncad::geom::EntityPtr&) override {
        return {};
    }

    QString answer;       // of the open dialogs
    QString save_answer;  // of the save dialogs
    std::optional<ExportChoices> export_answer;
    std::optional<PrintChoices> print_answer;
    bool dialogs_ok = false;  // every other dialog accepted as it opens
    std::string failure;      // the last box that told of one
};

#pragma once
// A scripted Prompter: answers set by the test, every question recorded.
// Strict: a question of a kind the test did not expect() fails the test, so a
// command that starts asking where it should not is caught at once (a real
// program would stop there on a modal box).
#include <QDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "zorncad/dialogs/prompter.h"

namespace zorncad::test_support {

// The kinds of question, one per Prompter call that opens a box or dialog.
enum class Ask {
    Save,
    Confirm,
    Critical,
    Warning,
    Information,
    OpenFile,
    SaveFile,
    Number,
    ExportOptions,
    PrintOptions,
    Dialog,
    Text,
    Report,
    About,
    Name,
    Color,
    FontFamily,
    TextParams,
    TextOnPath
};

struct FakePrompter : dialogs::Prompter {
    // `times` more questions of this kind may come.
    FakePrompter& expect(Ask kind, int times = 1) {
        expected_[kind] += times;
        return *this;
    }

    // Runs inside every question, as the events of a real modal box would.
    std::function<void()> while_asking;

    // Answers.
    dialogs::SaveAnswer save_answer = dialogs::SaveAnswer::Cancel;
    bool confirm_answer = false;
    QString open_answer;
    QStringList open_files_answer;     // the multi-file dialog's answer; empty: cancelled
    std::deque<QString> save_answers;  // one per save dialog; empty: cancelled
    std::optional<double> double_answer;
    std::deque<std::optional<double>> double_answers;  // one per number question, before double_answer
    std::optional<dialogs::ExportChoices> export_answer;
    std::optional<dialogs::PrintChoices> print_answer;
    std::optional<QString> name_answer;
    std::optional<QColor> color_answer;
    std::optional<QString> font_answer;
    // The text dialog's answer, from the parameters it was opened with
    // (nothing for a new text); no function: cancelled.
    std::function<std::optional<dialogs::TextChoice>(const std::optional<geom::Record>&)> text_answer;
    std::optional<dialogs::TextOnPathChoice> text_on_path_answer;
    // One per dialog a command runs, in order: works the dialog as a user
    // would and returns true to press its OK button, false for Cancel. With
    // none left the dialog is cancelled.
    std::deque<std::function<bool(QDialog&)>> dialog_answers;

    // Records.
    int save_questions = 0;
    QStringList confirms;
    QStringList confirm_titles;
    std::vector<std::pair<QString, QString>> criticals;
    std::vector<std::pair<QString, QString>> warnings;
    std::vector<std::pair<QString, QString>> informations;
    std::vector<std::pair<QString, QString>> save_dialogs;  // (title, proposal)
    std::vector<double> double_proposals;
    std::vector<std::pair<QString, QString>> double_questions;  // (title, label)
    QStringList dialog_titles;
    std::vector<bool> has_sel_given;
    QStringList opened_externally;
    std::vector<std::pair<QString, QString>> texts;        // show_text and about: (title, html)
    struct Report {
        QString title, text;
        QStringList lines;
    };
    std::vector<Report> reports;  // show_report
    std::vector<std::pair<QString, QString>> names_asked;  // get_text: (title, proposed value)
    QStringList color_titles;
    std::vector<QColor> colors_proposed;
    std::vector<std::pair<QString, QString>> fonts_asked;  // (sample, current family)
    struct FileAsked {
        QString title, dir, filter;
    };
    std::vector<FileAsked> files_asked;  // open_file
    std::vector<std::optional<geom::Record>> text_params_given;
    std::vector<geom::EntityPtr> guides_given;

    dialogs::SaveAnswer ask_save(const QString& title, const QString& text) override {
        asked(Ask::Save, title, text);
        ++save_questions;
        return save_answer;
    }
    bool confirm(const QString& title, const QString& text) override {
        asked(Ask::Confirm, title, text);
        confirms << text;
        confirm_titles << title;
        return confirm_answer;
    }
    void critical(const QString& title, const QString& text) override {
        asked(Ask::Critical, title, text);
        criticals.emplace_back(title, text);
    }
    void warning(const QString& title, const QString& text) override {
        asked(Ask::Warning, title, text);
        warnings.emplace_back(title, text);
    }
    void information(const QString& title, const QString& text) override {
        asked(Ask::Information, title, text);
        informations.emplace_back(title, text);
    }
    QString open_folder(const QString& title, const QString& dir) override {
        asked(Ask::OpenFile, title, dir);
        files_asked.push_back({title, dir, {}});
        return open_answer;
    }
    QString open_file(const QString& title, const QString& dir, const QString& filter) override {
        asked(Ask::OpenFile, title, dir);
        files_asked.push_back({title, dir, filter});
        return open_answer;
    }
    QStringList open_files(const QString& title, const QString& dir, const QString&) override {
        asked(Ask::OpenFile, title, dir);
        return open_files_answer;
    }
    QString save_file(const QString& title, const QString& proposal, const QString&) override {
        asked(Ask::SaveFile, title, proposal);
        save_dialogs.emplace_back(title, proposal);
        if (save_answers.empty()) return {};
        QString answer = save_answers.front();
        save_answers.pop_front();
        return answer;
    }
    std::optional<double> get_double(const QString& title, const QString& label, double value, double, double,
                                     int) override {
        asked(Ask::Number, title, label);
        double_proposals.push_back(value);
        double_questions.emplace_back(title, label);
        if (double_answers.empty()) return double_answer;
        const std::optional<double> answer = double_answers.front();
        double_answers.pop_front();
        return answer;
    }
    std::optional<dialogs::ExportChoices> export_options(canvas::Canvas&, bool has_sel) override {
        asked(Ask::ExportOptions, QStringLiteral("export options"), {});
        has_sel_given.push_back(has_sel);
        return export_answer;
    }
    std::optional<dialogs::PrintChoices> print_options(canvas::Canvas&, bool has_sel) override {
        asked(Ask::PrintOptions, QStringLiteral("print options"), {});
        has_sel_given.push_back(has_sel);
        return print_answer;
    }
    bool run_dialog(QDialog& dialog) override {
        asked(Ask::Dialog, dialog.windowTitle(), {});
        dialog_titles << dialog.windowTitle();
        bool ok = false;
        if (!dialog_answers.empty()) {
            const std::function<bool(QDialog&)> answer = std::move(dialog_answers.front());
            dialog_answers.pop_front();
            ok = answer(dialog);
        }
        // The button press: accept() runs whatever the dialog does on OK.
        if (ok) dialog.accept();
        else dialog.reject();
        return dialog.result() == QDialog::Accepted;
    }
    void show_text(const QString& title, const QString& html) override {
        asked(Ask::Text, title, {});
        texts.emplace_back(title, html);
    }
    void show_report(const QString& title, const QString& text, const QStringList& lines) override {
        asked(Ask::Report, title, text);
        reports.push_back({title, text, lines});
    }
    void about(const QString& title, const QIcon&, const QString& html) override {
        asked(Ask::About, title, {});
        texts.emplace_back(title, html);
    }
    void open_file_externally(const QString& path) override { opened_externally << path; }
    std::optional<QString> get_text(const QString& title, const QString& label, const QString& value) override {
        asked(Ask::Name, title, label);
        names_asked.emplace_back(title, value);
        return name_answer;
    }
    std::optional<QColor> get_color(const QColor& initial, const QString& title) override {
        asked(Ask::Color, title, {});
        color_titles << title;
        colors_proposed.push_back(initial);
        return color_answer;
    }
    std::optional<QString> choose_font_family(const QString& sample, const QString& current) override {
        asked(Ask::FontFamily, QStringLiteral("font browser"), sample);
        fonts_asked.emplace_back(sample, current);
        return font_answer;
    }
    std::optional<dialogs::TextChoice> text_params(canvas::Canvas&,
                                                   const std::optional<geom::Record>& params) override {
        asked(Ask::TextParams, QStringLiteral("text dialog"), {});
        text_params_given.push_back(params);
        if (!text_answer) return std::nullopt;
        return text_answer(params);
    }
    std::optional<dialogs::TextOnPathChoice> text_on_path(canvas::Canvas&, const geom::EntityPtr& guide) override {
        asked(Ask::TextOnPath, QStringLiteral("text on path dialog"), {});
        guides_given.push_back(guide);
        return text_on_path_answer;
    }

private:
    void asked(Ask kind, const QString& title, const QString& text) {
        int& left = expected_[kind];
        if (left > 0) --left;
        else ADD_FAILURE() << "Unexpected question: " << title.toStdString() << " / " << text.toStdString();
        if (while_asking) while_asking();
    }

    std::map<Ask, int> expected_;
};

}  // namespace zorncad::test_support

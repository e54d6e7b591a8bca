#pragma once
// A scripted Prompter: answers set by the test, every question recorded.
// Strict: a question of a kind the test did not expect() fails the test, so a
// command that starts asking where it should not is caught at once (a real
// program would stop there on a modal box).
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "zorncad/dialogs/prompter.h"

namespace zorncad::test_support {

// The kinds of question, one per Prompter call that opens a box or dialog.
enum class Ask { Save, Confirm, Critical, Warning, OpenFile, SaveFile, Number, ExportOptions, PrintOptions, Text, About };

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
    std::deque<QString> save_answers;  // one per save dialog; empty: cancelled
    std::optional<double> double_answer;
    std::optional<dialogs::ExportChoices> export_answer;
    std::optional<dialogs::PrintChoices> print_answer;

    // Records.
    int save_questions = 0;
    QStringList confirms;
    std::vector<std::pair<QString, QString>> criticals;
    std::vector<std::pair<QString, QString>> warnings;
    std::vector<std::pair<QString, QString>> save_dialogs;  // (title, proposal)
    std::vector<double> double_proposals;
    std::vector<bool> has_sel_given;
    QStringList opened_externally;
    std::vector<std::pair<QString, QString>> texts;  // show_text and about: (title, html)

    dialogs::SaveAnswer ask_save(const QString& title, const QString& text) override {
        asked(Ask::Save, title, text);
        ++save_questions;
        return save_answer;
    }
    bool confirm(const QString& title, const QString& text) override {
        asked(Ask::Confirm, title, text);
        confirms << text;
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
    QString open_file(const QString& title, const QString& dir, const QString&) override {
        asked(Ask::OpenFile, title, dir);
        return open_answer;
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
        return double_answer;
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
    void show_text(const QString& title, const QString& html) override {
        asked(Ask::Text, title, {});
        texts.emplace_back(title, html);
    }
    void about(const QString& title, const QIcon&, const QString& html) override {
        asked(Ask::About, title, {});
        texts.emplace_back(title, html);
    }
    void open_file_externally(const QString& path) override { opened_externally << path; }

private:
    void asked(Ask kind, const QString& title, const QString& text) {
        int& left = expected_[kind];
        if (left > 0)
            --left;
        else
            ADD_FAILURE() << "Unexpected question: " << title.toStdString() << " / " << text.toStdString();
        if (while_asking) while_asking();
    }

    std::map<Ask, int> expected_;
};

}  // namespace zorncad::test_support

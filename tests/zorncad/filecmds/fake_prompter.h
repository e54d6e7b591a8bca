/*
 * Stands in for the interactive dialogs so that tests of file commands run without a user. A test
 * sets the answers first, runs the command, then reads the records to see what was asked. Each
 * answer stays in force for repeated questions, except those for the save dialog, which are used
 * up from the front of a queue. With nothing set, the answers amount to a cancel, a refusal or an
 * empty value.
 */
#pragma once
// A scripted Prompter: answers set by the test, every question recorded.
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "zorncad/dialogs/prompter.h"

namespace zorncad::window {

struct FakePrompter : dialogs::Prompter {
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
    // Shared by the export and print questions, in the order they were asked.
    std::vector<bool> has_sel_given;
    QStringList opened_externally;

    dialogs::SaveAnswer ask_save(const QString&, const QString&) override {
        ++save_questions;
        return save_answer;
    }
    bool confirm(const QString&, const QString& text) override {
        confirms << text;
        return confirm_answer;
    }
    void critical(const QString& title, const QString& text) override { criticals.emplace_back(title, text); }
    void warning(const QString& title, const QString& text) override { warnings.emplace_back(title, text); }
    QString open_file(const QString&, const QString&, const QString&) override { return open_answer; }
    QString save_file(const QString& title, const QString& proposal, const QString&) override {
        save_dialogs.emplace_back(title, proposal);
        // An exhausted queue gives a null string, so a command that asks more often than scripted
        // sees a cancelled dialog. The question is recorded before this test, so it counts either
        // way.
        if (save_answers.empty()) return {};
        QString answer = save_answers.front();
        save_answers.pop_front();
        return answer;
    }
    std::optional<double> get_double(const QString&, const QString&, double value, double, double, int) override {
        // Keeps the proposed value; the scripted answer is returned as set, without a check
        // against the other arguments.
        double_proposals.push_back(value);
        return double_answer;
    }
    std::optional<dialogs::ExportChoices> export_options(canvas::Canvas&, bool has_sel) override {
        has_sel_given.push_back(has_sel);
        return export_answer;
    }
    std::optional<dialogs::PrintChoices> print_options(canvas::Canvas&, bool has_sel) override {
        has_sel_given.push_back(has_sel);
        return print_answer;
    }
    void open_file_externally(const QString& path) override { opened_externally << path; }
};

}  // namespace zorncad::window

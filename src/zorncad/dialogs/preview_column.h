#pragma once
// The parts the generator and selection dialogs share around their Preview.
#include <QString>
#include <exception>

class QDialog;
class QVBoxLayout;

namespace zorncad::dialogs {

class Preview;

// The dialog's right-hand column: a new Preview (stretched, handed back in
// `prev`) above the OK and Cancel buttons, OK reading ok_text. OK accepts
// `dialog`, Cancel rejects it. The caller adds the column to its layout.
QVBoxLayout* preview_column(QDialog& dialog, Preview*& prev, const QString& ok_text);

// What a dialog shows when its values build nothing: "Check the numbers: "
// and the error's message.
QString check_the_numbers(const std::exception& e);

}  // namespace zorncad::dialogs

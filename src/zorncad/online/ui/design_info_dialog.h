#pragma once
// The form of a design's details for the library: name, category, notes and
// the wish to share it, with the server's share state shown below when known.
#include <QDialog>
#include <QString>
#include <QStringList>

#include "zorncad/online/library_client.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zorncad::online::ui {

// Longest design name, characters.
inline constexpr int MAX_DESIGN_NAME = 80;

class DesignInfoDialog : public QDialog {
    Q_OBJECT

public:
    DesignInfoDialog(QWidget* parent, const QString& title, const QStringList& cats, const QString& name = {},
                     const QString& category = QStringLiteral("Signs"), const QString& notes = {}, bool share = false,
                     const QString& state = {});

    QLineEdit* name;
    QComboBox* cat;
    QPlainTextEdit* notes;
    QCheckBox* share;

    // "name", "category" ("Other" when empty), "notes" (each trimmed) and
    // "share" ("1" or "0"), in that order, as form fields.
    std::vector<net::FormField> values() const;

    // Save: accepted only with a name that is not blank; else the focus goes
    // to the name field and the dialog stays open.
    void accept() override;
};

}  // namespace zorncad::online::ui

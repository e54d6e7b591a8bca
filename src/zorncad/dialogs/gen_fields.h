#pragma once
// The rows of a form-driven generator dialog and the values its form gives.
// Lengths are inches in the table, in the values and in the settings store;
// the form shows them in the drawing's display unit.
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace zorncad::dialogs {

enum class FieldKind { Len, Float, Int, Text, Choice, Bool, Font, File, Art };

// One form row. Build rows with the factories below, which give each kind
// its default extras: len 0..1000 inches, float 0..1000 in steps of 0.1,
// int 0..1000, font style "Bold".
struct Field {
    QString key;    // name in the values and, after the dialog's prefix, in the settings store
    QString label;  // a check box's own text for a bool field
    FieldKind kind;
    double number = 0;  // default of len (inches), float and int
    QString text{};     // default of text, choice, art and font (family); not used by file
    bool flag = false;  // default of bool
    double lo = 0;
    double hi = 1000;
    double step = 0.1;      // float only
    QStringList choices{};  // choice: the items; art: the built-in motifs offered
    QString extra{};        // font: the default style; file: the chooser's filter
};

Field len_field(QString key, QString label, double inches, double lo = 0, double hi = 1000);
Field float_field(QString key, QString label, double value, double lo = 0, double hi = 1000, double step = 0.1);
Field int_field(QString key, QString label, int value, int lo = 0, int hi = 1000);
Field text_field(QString key, QString label, QString value);
Field choice_field(QString key, QString label, QString value, QStringList choices);
Field bool_field(QString key, QString label, bool value);
Field font_field(QString key, QString label, QString family, QString style = QStringLiteral("Bold"));
Field file_field(QString key, QString label, QString filter);
Field art_field(QString key, QString label, QStringList motifs, QString value = QStringLiteral("(none)"));

struct FontValue {
    QString family;
    QString style;  // "Regular" when the style box is empty
};

// An art value: a clipart name or "file:" and a path; nothing when none is chosen.
using ArtValue = std::optional<QString>;

// The form's values by field key. A getter asked for a key that is no field,
// or that holds another kind of value, is a KeyError naming the key.
class FormValues {
public:
    using Value = std::variant<double, int, QString, bool, FontValue, ArtValue>;

    void set(const QString& key, Value value) { values_[key] = std::move(value); }

    double number(const QString& key) const;  // len (inches) and float
    int whole(const QString& key) const;      // int
    QString text(const QString& key) const;   // text, choice and file
    bool flag(const QString& key) const;      // bool
    FontValue font(const QString& key) const;
    ArtValue art(const QString& key) const;

    std::set<QString> keys() const;

private:
    template <class T>
    const T& get(const QString& key) const;

    std::map<QString, Value> values_;
};

}  // namespace zorncad::dialogs

#include "zorncad/dialogs/gen_fields.h"

#include <utility>

#include "base/errors.h"

namespace zorncad::dialogs {

Field len_field(QString key, QString label, double inches, double lo, double hi) {
    return {
        .key = std::move(key), .label = std::move(label), .kind = FieldKind::Len, .number = inches, .lo = lo, .hi = hi};
}

Field float_field(QString key, QString label, double value, double lo, double hi, double step) {
    return {.key = std::move(key),
            .label = std::move(label),
            .kind = FieldKind::Float,
            .number = value,
            .lo = lo,
            .hi = hi,
            .step = step};
}

Field int_field(QString key, QString label, int value, int lo, int hi) {
    return {.key = std::move(key),
            .label = std::move(label),
            .kind = FieldKind::Int,
            .number = double(value),
            .lo = double(lo),
            .hi = double(hi)};
}

Field text_field(QString key, QString label, QString value) {
    return {.key = std::move(key), .label = std::move(label), .kind = FieldKind::Text, .text = std::move(value)};
}

Field choice_field(QString key, QString label, QString value, QStringList choices) {
    return {.key = std::move(key),
            .label = std::move(label),
            .kind = FieldKind::Choice,
            .text = std::move(value),
            .choices = std::move(choices)};
}

Field bool_field(QString key, QString label, bool value) {
    return {.key = std::move(key), .label = std::move(label), .kind = FieldKind::Bool, .flag = value};
}

Field font_field(QString key, QString label, QString family, QString style) {
    return {.key = std::move(key),
            .label = std::move(label),
            .kind = FieldKind::Font,
            .text = std::move(family),
            .extra = std::move(style)};
}

Field file_field(QString key, QString label, QString filter) {
    return {.key = std::move(key), .label = std::move(label), .kind = FieldKind::File, .extra = std::move(filter)};
}

Field art_field(QString key, QString label, QStringList motifs, QString value) {
    return {.key = std::move(key),
            .label = std::move(label),
            .kind = FieldKind::Art,
            .text = std::move(value),
            .choices = std::move(motifs)};
}

template <class T>
const T& FormValues::get(const QString& key) const {
    const auto found = values_.find(key);
    const T* value = found == values_.end() ? nullptr : std::get_if<T>(&found->second);
    if (value == nullptr) throw base::KeyError("No form value of that kind: '" + key.toStdString() + "'");
    return *value;
}

double FormValues::number(const QString& key) const { return get<double>(key); }
int FormValues::whole(const QString& key) const { return get<int>(key); }
QString FormValues::text(const QString& key) const { return get<QString>(key); }
bool FormValues::flag(const QString& key) const { return get<bool>(key); }
FontValue FormValues::font(const QString& key) const { return get<FontValue>(key); }
ArtValue FormValues::art(const QString& key) const { return get<ArtValue>(key); }

std::set<QString> FormValues::keys() const {
    std::set<QString> out;
    for (const auto& [key, value] : values_) out.insert(key);
    return out;
}

}  // namespace zorncad::dialogs

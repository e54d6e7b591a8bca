#include "zorncad/dialogs/art_combo.h"

#include <QFileInfo>

#include "zorncad/dialogs/prompter.h"
#include "zorncad/platform/settings.h"

namespace zorncad::dialogs {

namespace {

const QString FILE_PREFIX = QStringLiteral("file:");
constexpr int FIRST_FILE_ROW = 2;

}  // namespace

ArtCombo::ArtCombo(BasicPrompter& asks, const QStringList& motifs, const QString& current) : asks_(asks) {
    addItem(QStringLiteral("(none)"));
    addItem(CUSTOMER_ITEM);
    insertSeparator(FIRST_FILE_ROW);
    addItems(motifs);
    if (current.startsWith(FILE_PREFIX) && QFileInfo::exists(current.mid(FILE_PREFIX.size())))
        add_file(current.mid(FILE_PREFIX.size()));
    else if (const int at = current.isEmpty() ? -1 : findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
             at >= 0)
        setCurrentIndex(at);
    last_ = currentIndex();
    connect(this, &QComboBox::activated, this, &ArtCombo::picked);
}

std::optional<QString> ArtCombo::art() const {
    const QVariant path = currentData();
    if (path.isValid()) return FILE_PREFIX + path.toString();
    const QString name = currentText();
    if (name.isEmpty() || name.startsWith(QLatin1Char('(')) || name == CUSTOMER_ITEM) return std::nullopt;
    return name;
}

void ArtCombo::set_file(const QString& path) {
    add_file(path);
    last_ = currentIndex();
}

void ArtCombo::add_file(const QString& path) {
    int at = findData(path);
    if (at < 0) {
        at = FIRST_FILE_ROW;
        insertItem(at, QStringLiteral("Customer: ") + QFileInfo(path).fileName(), path);
    }
    setCurrentIndex(at);
}

void ArtCombo::picked(int index) {
    if (itemText(index) != CUSTOMER_ITEM) {
        last_ = index;
        return;
    }
    platform::Settings settings;
    const QString path = asks_.open_file(QStringLiteral("Customer art"),
                                         settings.value(CUSTOMER_DIR_KEY, QString()).toString(), CUSTOMER_FILTER);
    if (path.isEmpty()) {
        setCurrentIndex(last_);
        return;
    }
    settings.setValue(CUSTOMER_DIR_KEY, QFileInfo(path).path());
    set_file(path);
}

}  // namespace zorncad::dialogs

#pragma once
// The art picker of the generator forms: no art, a built-in clipart motif, or
// a customer's drawing file, as one art value ("file:" and a path for a file).
#include <QComboBox>
#include <QString>
#include <QStringList>
#include <optional>

namespace zorncad::dialogs {

class BasicPrompter;

// The list item that opens the file chooser (ends in the ellipsis character).
inline const QString CUSTOMER_ITEM = QStringLiteral("Customer DXF / SVG file\u2026");
inline const QString CUSTOMER_FILTER =
    QStringLiteral("Customer art (*.dxf *.svg *.zorncad);;DXF (*.dxf);;SVG (*.svg);;All files (*.*)");
// The settings key of the folder the last customer file came from.
inline const QString CUSTOMER_DIR_KEY = QStringLiteral("cust_dir");

// "(none)", CUSTOMER_ITEM, the customer files added (newest first, data: the
// path), a separator, then the built-in motifs in the order given.
class ArtCombo : public QComboBox {
    Q_OBJECT

public:
    // Selects `current`: "file:" and the path of something that exists on
    // disk, or the exact text of an item; anything else leaves "(none)".
    // The file chooser asks through `asks`.
    ArtCombo(BasicPrompter& asks, const QStringList& motifs, const QString& current = QStringLiteral("(none)"));

    // The art value of the current item; nothing for "(none)" and CUSTOMER_ITEM.
    std::optional<QString> art() const;
    // Lists the file (once) at the top of the customer files, selects it and
    // makes it the choice a cancelled chooser returns to.
    void set_file(const QString& path);

private:
    void add_file(const QString& path);
    // A chosen item settles; CUSTOMER_ITEM asks for a file, and a cancelled
    // chooser brings the last settled choice back.
    void picked(int index);

    BasicPrompter& asks_;
    int last_ = 0;
};

}  // namespace zorncad::dialogs

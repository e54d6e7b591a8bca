#pragma once
// The drill list: every drill size of the drawing and how many marks use it,
// in a table the Copy button puts on the clipboard as tab-separated text.
#include <QDialog>
#include <QString>
#include <vector>

namespace zorncad::commands::ui {

struct DrillRow {
    QString size;     // the inch fraction in inch drawings, else the decimal
    QString decimal;  // with its unit: "0.2500 in", "6.350 mm"
    int holes = 0;
};

// "Drill size\tDecimal\tHoles\n", one line per row, then "Total\t\t<total>\n".
QString drill_list_text(const std::vector<DrillRow>& rows, int total);

class DrillListDialog : public QDialog {
    Q_OBJECT

public:
    // Sized 420 wide and 140 + 30 per row (at most 10 rows) high.
    explicit DrillListDialog(std::vector<DrillRow> rows, QWidget* parent = nullptr);

    // Puts drill_list_text on the system clipboard; the Copy button runs it.
    void copy() const;

private:
    std::vector<DrillRow> rows_;
    int total_ = 0;
};

}  // namespace zorncad::commands::ui

#pragma once
// The widget style under the theme's style sheet: Fusion, with a toolbar
// overflow button that can be seen and hit. Fusion draws it as two dots on a
// 12-pixel strip, which hides the entries that do not fit behind a mark
// nobody finds.
#include <QProxyStyle>

namespace zorncad::startup {

class ThemeStyle : public QProxyStyle {
public:
    ThemeStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace zorncad::startup

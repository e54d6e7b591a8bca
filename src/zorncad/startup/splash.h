#pragma once
// The start-up screen: a fixed 560 x 300 picture with the maker, product,
// version and "Loading…", shown above every window until the main window is up.
#include <QPixmap>
#include <memory>

class QSplashScreen;

namespace zorncad::startup {

// The picture; `picture_file` (assets/mendrel.png) is drawn when it loads.
QPixmap splash_picture(const QString& picture_file);

// Shows the splash; null when it cannot be built.
std::unique_ptr<QSplashScreen> show_splash();

}  // namespace zorncad::startup

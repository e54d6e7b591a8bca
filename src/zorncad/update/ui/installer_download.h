#pragma once
// The installer download with its progress dialog and messages: the file is
// fetched on a worker thread (the window stays painted and Cancel answers at
// once), verified, confirmed with the user and started.
#include <QString>
#include <functional>
#include <memory>

#include "zorncad/update/download.h"
#include "zorncad/update/fetch.h"
#include "zorncad/update/record.h"

class QWidget;

namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::update::ui {

// The user's private download folder (created with mode 0700), or an empty
// text when it cannot be made private.
QString private_download_folder();
void default_quit();

struct InstallSeams {
    dialogs::Prompter& prompter;
    std::shared_ptr<InstallerLauncher> launcher = std::make_shared<DetachedLauncher>();
    // Where the installer goes: a folder only this user may enter.
    std::function<QString()> download_folder = private_download_folder;
    std::function<void()> quit = default_quit;  // asks the application to end
    Transport transport = {};
};

// Downloads, verifies and starts the installer of `info`, which is told to
// reopen the program named by `restart`. True when the installer started and
// the application was asked to quit; every other outcome has been told.
bool download_and_install(QWidget* parent, const UpdateInfo& info, const QString& restart, const InstallSeams& seams);

}  // namespace zorncad::update::ui

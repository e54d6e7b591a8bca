#pragma once
// When the program looks for updates and how it presents the answer: once a
// day at start-up (silently) and from the Help menu. Each check runs on a
// worker thread of its own; its answer comes back to the GUI thread, which
// shows the offer, or, only when the user asked, "up to date" or why the
// check could not be made.
#include <QDate>
#include <QObject>
#include <QSettings>
#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <optional>

#include "net/http_client.h"
#include "zorncad/update/record.h"
#include "zorncad/update/ui/installer_download.h"
#include "zorncad/update/ui/update_prompts.h"

class QThread;
class QWidget;

namespace zorncad::update::ui {

// The suite version shown in the offer, or "?" when it cannot be read.
QString zorn_update_suite();

class UpdateCheck : public QObject {
public:
    // The update check proper: the offer for the manifest address given
    // (empty: the default), or nothing; throws when it cannot tell (what()
    // says why). Runs on the worker thread.
    using Checker = std::function<std::optional<UpdateInfo>(const QString& manifest_url, const net::Cancel& cancel)>;

    struct Hooks {
        QWidget* window;
        QSettings& settings;
        InstallSeams install;                  // its prompter asks every question
        std::function<bool()> maybe_save;     // false when the user cancelled
        std::function<void()> clear_modified;  // the close that follows asks nothing more
        std::function<QDate()> today = [] { return QDate::currentDate(); };
    };

    explicit UpdateCheck(Hooks hooks);
    // What a check runs; tests put a scripted one here.
    Checker checker = default_checker();
    ~UpdateCheck() override;  // cancels running checks and waits for them

    // The once-a-day automatic check ("updates/auto", "updates/last").
    void auto_update_check();
    // Starts one check and returns at once.
    void check_for_updates(bool silent = false);
    // True while a check still waits for its answer; once false, the answers
    // of every check are queued to the GUI thread.
    bool checking() const;
    // Shows the answer of one check (GUI thread).
    void present_update(const std::optional<UpdateInfo>& info, bool silent);
    // Tells why a check the user asked for could not be made (GUI thread).
    void present_failure(const QString& reason, bool silent);

    // The real check: the update server, then the static manifest.
    static Checker default_checker();

private:
    Hooks hooks_;
    net::Cancel cancel_;
    std::list<std::unique_ptr<QThread>> running_;
};

}  // namespace zorncad::update::ui

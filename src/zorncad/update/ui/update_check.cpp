/*
 * Runs update checks in the background and turns their answers into prompts. check_for_updates
 * gives a worker thread its own copy of the checker and address, and the worker posts either a
 * result or a failure text back to this object, where present_update or present_failure takes
 * over. The automatic and the requested check share this path and differ only in the silent flag.
 * The settings carry the state between runs: whether to check, the last day, another address and
 * the skipped version.
 */
#include "zorncad/update/ui/update_check.h"

#include <QThread>
#include <algorithm>

#include "zorncad/platform/identity.h"
#include "zorncad/update/release.h"
#include "zorncad/update/version.h"

namespace zorncad::update::ui {

QString zorn_update_suite() {
    const QString version = QString::fromLatin1(SUITE_VERSION);
    return version.isEmpty() ? QStringLiteral("?") : version;
}

UpdateCheck::UpdateCheck(Hooks hooks) : hooks_(std::move(hooks)) {}

UpdateCheck::~UpdateCheck() {
    // The workers hold this object and the address of cancel_, so they must end before the members
    // go. Cancelling first keeps the wait short, and answers posted but not yet delivered are
    // dropped with the QObject.
    cancel_.cancel();
    for (const auto& thread : running_) thread->wait();
}

UpdateCheck::Checker UpdateCheck::default_checker() {
    return [](const QString& manifest_url, const net::Cancel& cancel) {
        CheckQuery query;
        query.server.current_version = QString::fromLatin1(SUITE_VERSION);
        // Only the address is stored, so the token must outlive the call; check_for_updates passes
        // the object's cancel_, which the destructor protects by waiting.
        query.server.transport.cancel = &cancel;
        if (!manifest_url.isEmpty()) query.manifest_url = manifest_url;
        // Replaces the default product of the manifest lookup only; query.server.product keeps its
        // own default.
        query.product = QStringLiteral("Mendrel");
        return check(query);
    };
}

void UpdateCheck::auto_update_check() {
    try {
        // A missing key counts as on. Otherwise only true, 1 or yes, in upper or lower case, lets
        // the check run.
        const QString on = hooks_.settings.value(QStringLiteral("updates/auto"), QStringLiteral("true")).toString().toLower();
        if (on != QLatin1String("true") && on != QLatin1String("1") && on != QLatin1String("yes")) return;
        const QString today = hooks_.today().toString(Qt::ISODate);
        if (hooks_.settings.value(QStringLiteral("updates/last"), QString()).toString() == today) return;
        // The day is stored before the check starts, so a check that fails later is not repeated
        // the same day.
        hooks_.settings.setValue(QStringLiteral("updates/last"), today);
        check_for_updates(true);
    } catch (const std::exception&) {
        // A failed automatic check tells nobody: the next start tries again.
    }
}

void UpdateCheck::check_for_updates(bool silent) {
    const QString manifest_url = hooks_.settings.value(QStringLiteral("updates/url"), QString()).toString();
    // Finished threads of earlier checks are let go here, on the GUI thread.
    running_.remove_if([](const std::unique_ptr<QThread>& t) { return t->isFinished(); });
    // The worker gets a copy, so putting another checker in place does not disturb a check already
    // running.
    const Checker run = checker;
    const net::Cancel* cancel = &cancel_;
    running_.push_back(std::unique_ptr<QThread>(QThread::create([this, run, manifest_url, cancel, silent] {
        std::optional<UpdateInfo> info;
        std::optional<QString> failure;
        try {
            info = run(manifest_url, *cancel);
        } catch (const std::exception& e) {
            failure = QString::fromStdString(e.what());
        }
        // The context object makes the answer run on this object's thread. The pointer is still
        // valid here because the destructor waits for this worker.
        QMetaObject::invokeMethod(
            this,
            [this, info, failure, silent] {
                if (failure) present_failure(*failure, silent);
                else present_update(info, silent);
            },
            Qt::QueuedConnection);
    })));
    running_.back()->start();
}

bool UpdateCheck::checking() const {
    return std::any_of(running_.begin(), running_.end(),
                       [](const std::unique_ptr<QThread>& t) { return !t->isFinished(); });
}

void UpdateCheck::present_failure(const QString& reason, bool silent) {
    if (silent) return;  // the daily check tries again tomorrow
    tell_check_failed(hooks_.install.prompter, hooks_.window,
                      QStringLiteral("Couldn't check for updates: ") + reason +
                          (reason.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")));
}

void UpdateCheck::present_update(const std::optional<UpdateInfo>& info, bool silent) {
    // No record and an empty record both mean that nothing newer is offered.
    if (!info || info->empty()) {
        if (!silent)
            tell_up_to_date(hooks_.install.prompter, hooks_.window,
                            QStringLiteral("You're up to date.\n\n") + platform::APP_NAME +
                                      QStringLiteral(" v") + platform::APP_VERSION);
        return;
    }
    const QString latest = member_text(*info, "latest");
    // A skipped version silences only the automatic check, and only for the very same text: with
    // "1.3.0" skipped, "1.4.0" is still offered, and a check the user asks for shows 1.3.0 again.
    if (silent && hooks_.settings.value(QStringLiteral("updates/skip"), QString()).toString() == latest) return;
    const QString notes = member_text(*info, "notes");
    QString text = QStringLiteral("Halvane Suite v") + latest + QStringLiteral(" is ready (you have v") +
                   zorn_update_suite() + QStringLiteral(").");
    // The JSON value is tested besides its text, so a value that truthy refuses adds no heading
    // even if member_text makes a text of it.
    if (!notes.isEmpty() && truthy(info->value("notes", nlohmann::ordered_json())))
        text += QStringLiteral("\n\nWhat's new:\n") + notes;
    switch (ask_offer(hooks_.install.prompter, hooks_.window, text,
                      QStringLiteral("Download and install it now? Mendrel will close and reopen."))) {
    case OfferAnswer::Install:
        // Saving is settled before the download: a cancel here starts nothing and leaves the
        // modified mark alone.
        if (!hooks_.maybe_save()) return;
        hooks_.clear_modified();
        download_and_install(hooks_.window, *info, QStringLiteral("cad"), hooks_.install);
        return;
    case OfferAnswer::Skip: hooks_.settings.setValue(QStringLiteral("updates/skip"), latest); return;
    case OfferAnswer::Later: return;
    }
}

}  // namespace zorncad::update::ui

#include "zorncad/launchers/online_launchers.h"

#include <QSettings>

#include "zorncad/assist/secret_store.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/online/ui/library_dialog.h"
#include "zorncad/online/ui/upload.h"

namespace zorncad::launchers {

OnlineLaunchers::OnlineLaunchers(commands::Context context, dialogs::Prompter& prompter, assist::SecretStore& secrets,
                                 QWidget* parent, Place place, std::optional<QSslConfiguration> tls)
    : context_(std::move(context)), prompter_(prompter), secrets_(secrets), parent_(parent), place_(std::move(place)),
      tls_(std::move(tls)) {}

void OnlineLaunchers::bind(commands::CommandTable& table) {
    table["do_online_library"] = commands::plain([this] { do_online_library(); });
    table["do_online_upload"] = commands::plain([this] { do_online_upload(); });
}

std::optional<online::ServerConfig> OnlineLaunchers::server() {
    QString token = secrets_.read(online::TOKEN_SECRET_NAME).value_or(QString());
    if (token.isEmpty()) {
        const std::optional<QString> given =
            prompter_.get_text(online::ui::LIBRARY_TITLE,
                               QStringLiteral("Account token of your Halvane account (kept in the keyring):"), {});
        if (!given || given->trimmed().isEmpty()) return std::nullopt;
        token = given->trimmed();
        secrets_.write(online::TOKEN_SECRET_NAME, token);
    }
    return online::ServerConfig{online::server_base(context_.settings), token, tls_};
}

void OnlineLaunchers::do_online_library() {
    if (context_.record_action) context_.record_action(actions::ActionId::OnlineLibrary);
    const std::optional<online::ServerConfig> config = server();
    if (!config) return;
    online::ui::LibraryDialog dialog({context_.canvas, prompter_, *config, context_.log, parent_});
    if (!prompter_.run_dialog(dialog) || dialog.ents.empty()) return;
    if (place_)
        place_(dialog.ents, dialog.picked_name.isEmpty() ? QStringLiteral("Library design") : dialog.picked_name);
}

void OnlineLaunchers::do_online_upload() {
    const std::vector<geom::EntityPtr> ents = online::ui::upload_entities(context_.canvas);
    if (ents.empty()) {
        context_.log_line(QStringLiteral("Nothing to upload - draw or select a design first."));
        return;
    }
    const std::optional<online::ServerConfig> config = server();
    if (!config) return;
    online::ui::upload_dialog({context_.canvas, prompter_, *config, context_.log, parent_}, ents);
}

}  // namespace zorncad::launchers

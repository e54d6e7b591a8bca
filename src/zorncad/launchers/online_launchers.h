#pragma once
// The main window's online library commands: browse the library and place
// the inserted design, and upload the selection or the drawing.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/online/library_client.h"

class QWidget;

namespace zorncad::assist {
class SecretStore;
}

namespace zorncad::launchers {

class OnlineLaunchers {
public:
    // Places entities at the view centre for the user to drop, naming them `what`.
    using Place = std::function<void(const std::vector<geom::EntityPtr>& ents, const QString& what)>;

    // The server comes from the settings (base address) and `secrets` (the
    // account token); `tls` is the trust to use, none for the system's.
    OnlineLaunchers(commands::Context context, dialogs::Prompter& prompter, assist::SecretStore& secrets,
                    QWidget* parent, Place place, std::optional<QSslConfiguration> tls = std::nullopt);

    // Adds do_online_library and do_online_upload.
    void bind(commands::CommandTable& table);

    void do_online_library();
    void do_online_upload();

private:
    commands::Context context_;
    dialogs::Prompter& prompter_;
    assist::SecretStore& secrets_;
    QWidget* parent_;
    Place place_;
    std::optional<QSslConfiguration> tls_;

    // The server with the account's token; nothing when the user gave none.
    std::optional<online::ServerConfig> server();
};

}  // namespace zorncad::launchers

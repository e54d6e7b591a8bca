#pragma once
// Where secrets (the chat-server API key, the library account token) are kept: the desktop keyring, or,
// when no keyring answers, a file in the user's configuration folder that only
// its owner may read. Secrets are never logged, shown or put in error texts.
// Used on the GUI thread.
#include <QString>
#include <optional>

namespace zorncad::assist {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The stored secret; nothing when none is stored or the store cannot be read.
    virtual std::optional<QString> read(const QString& name) = 0;
    // Stores the secret; an empty one removes it. False when it could not be kept.
    virtual bool write(const QString& name, const QString& secret) = 0;
};

// The keyring under the service `service`; its file fall-back lives in `folder`
// (created with mode 0700), one file per name, mode 0600.
class KeyringSecretStore : public SecretStore {
public:
    KeyringSecretStore(QString service, QString folder);
    std::optional<QString> read(const QString& name) override;
    bool write(const QString& name, const QString& secret) override;

private:
    QString service_;
    QString folder_;
    bool keyring_failed_ = false;  // once no keyring answered, the file is used
    std::optional<QString> read_file(const QString& name) const;
    bool write_file(const QString& name, const QString& secret);
    QString file_of(const QString& name) const;
};

// The program's store: the keyring of service "Halvane Torvane", with its
// fall-back in the user's configuration folder (Halvane/secrets).
SecretStore& default_secret_store();

}  // namespace zorncad::assist

#pragma once
// A secret store in memory, so tests never reach a real keyring.
#include <QMap>

#include "zorncad/assist/secret_store.h"

namespace zorncad::assist::test {

struct FakeSecretStore : SecretStore {
    QMap<QString, QString> kept;
    bool broken = false;  // writes fail, as with no keyring and no writable folder
    std::optional<QString> read(const QString& name) override {
        return kept.contains(name) ? std::optional<QString>(kept[name]) : std::nullopt;
    }
    bool write(const QString& name, const QString& secret) override {
        if (broken) return false;
        if (secret.isEmpty()) {
            kept.remove(name);
        } else {
            kept[name] = secret;
        }
        return true;
    }
};

}  // namespace zorncad::assist::test

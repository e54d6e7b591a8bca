/*
 * Keeps named secrets in the desktop keyring and falls back to one file per name. read and write
 * try the keyring through run_job, which makes the asynchronous keychain job look like a plain
 * call. Once keyring_failed_ is set, it stays set for the life of the store, and later calls go
 * straight to the files. A successful keyring write also deletes the file of that name, so an old
 * copy cannot turn up later through read_file.
 */
#include "zorncad/assist/secret_store.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtGlobal>
#include <qt6keychain/keychain.h>

#include "zorncad/files/save_file.h"

namespace zorncad::assist {

namespace {

// A keyring that does not answer within this time counts as none.
constexpr int KEYRING_WAIT_MS = 5000;

// Runs the job to its end (or the wait limit); true when it succeeded.
bool run_job(QKeychain::Job& job) {
    // A local event loop waits for the job, so other events of the thread are still handled
    // meanwhile, and callers can be re-entered.
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // The loop is the timer's context object, so a timeout still pending when this function
    // returns is dropped with it.
    QTimer::singleShot(KEYRING_WAIT_MS, &loop, &QEventLoop::quit);
    job.start();
    // A job may finish inside start(). quit() has no effect on a loop that is not running yet, so
    // without this test exec() would sit until the time limit.
    if (!finished) loop.exec();
    return finished && job.error() == QKeychain::NoError;
}

// A keyring that answered "no such entry" still works; any other failure
// means there is no usable keyring.
bool keyring_missing(const QKeychain::Job& job) {
    return job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound;
}

void warn_fallback(const QString& folder) {
    // Shared by the whole process, so the warning appears once however many stores or calls fall
    // back.
    static bool warned = false;
    if (warned) return;
    warned = true;
    qWarning("No desktop keyring answered: secrets are kept in %s, readable by you only.",
             qUtf8Printable(folder));
}

}  // namespace

KeyringSecretStore::KeyringSecretStore(QString service, QString folder)
    : service_(std::move(service)), folder_(std::move(folder)) {}

QString KeyringSecretStore::file_of(const QString& name) const {
    QString safe = name;
    // A slash would make the name a path into a subfolder: "chat/key" becomes the file "chat_key".
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    return folder_ + QLatin1Char('/') + safe;
}

std::optional<QString> KeyringSecretStore::read_file(const QString& name) const {
    QFile file(file_of(name));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Reads at most 65536 bytes. Trimming drops a line end left by a text editor, and a file of
    // nothing but blanks counts as no secret.
    const QString secret = QString::fromUtf8(file.read(64 * 1024)).trimmed();
    if (secret.isEmpty()) return std::nullopt;
    return secret;
}

bool KeyringSecretStore::write_file(const QString& name, const QString& secret) {
    if (secret.isEmpty()) {
        QFile::remove(file_of(name));
        return true;
    }
    if (!QDir().mkpath(folder_)) return false;
    // Applied on each write, so a folder that already existed is narrowed to its owner too.
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    files::SaveTarget file(file_of(name));
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Set before the secret is written, so its text does not enter the file under wider
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(secret.toUtf8());
    return file.commit_durably();
}

std::optional<QString> KeyringSecretStore::read(const QString& name) {
    if (!keyring_failed_) {
        QKeychain::ReadPasswordJob job(service_);
        // The job lives on the stack; a job that deleted itself after finishing would be freed
        // twice.
        job.setAutoDelete(false);
        job.setKey(name);
        if (run_job(job)) {
            const QString secret = job.textData();
            return secret.isEmpty() ? std::nullopt : std::optional<QString>(secret);
        }
        if (!keyring_missing(job)) return read_file(name);  // not in the keyring: maybe kept before
        keyring_failed_ = true;
        warn_fallback(folder_);
    }
    return read_file(name);
}

bool KeyringSecretStore::write(const QString& name, const QString& secret) {
    if (!keyring_failed_) {
        bool stored = false;
        QKeychain::Job* job = nullptr;
        QKeychain::WritePasswordJob writer(service_);
        QKeychain::DeletePasswordJob eraser(service_);
        if (secret.isEmpty()) {
            job = &eraser;
        } else {
            writer.setTextData(secret);
            job = &writer;
        }
        job->setAutoDelete(false);
        job->setKey(name);
        // Removing an entry that does not exist has already reached its goal, so it counts as
        // success.
        stored = run_job(*job) || (secret.isEmpty() && job->error() == QKeychain::EntryNotFound);
        if (stored) {
            write_file(name, QString());  // no copy left behind from a time without keyring
            return true;
        }
        keyring_failed_ = true;
        warn_fallback(folder_);
    }
    return write_file(name, secret);
}

SecretStore& default_secret_store() {
    // Built on the first call and shared by all callers, so a keyring failure seen by one holds
    // for the others too.
    static KeyringSecretStore store(
        QStringLiteral("Halvane Torvane"),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Halvane/secrets"));
    return store;
}

}  // namespace zorncad::assist
